// STATIONS.CSV: the RFC 4180 rows, each row's station, the session's quiet
// reading beside the file-names file, and the unit of a data set.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "input/file_system.h"
#include "input/stations.h"

namespace tovrin {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows fields_of(const std::string& text, std::vector<int>* lines = nullptr) {
  std::istringstream in(text);
  Rows rows;
  for (const CsvRow& r : read_csv_rows(in)) {
    rows.push_back(r.fields);
    if (lines) lines->push_back(r.line);
  }
  return rows;
}

TEST(Stations, CsvRowsFollowRfc4180) {
  static const struct {
    const char* text;
    Rows rows;
  } cases[] = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"\xEF\xBB\xBF" "file,name\nX.DAT,\"NAKHICHEVAN',GMB\"\n", {{"file", "name"}, {"X.DAT", "NAKHICHEVAN',GMB"}}},
      {"a,\"say \"\"hi\"\"\",c\n", {{"a", "say \"hi\"", "c"}}},
      {"a,\"two\nlines\",c\n", {{"a", "two\nlines", "c"}}},
      {"a,,\n\n,b\n", {{"a", "", ""}, {"", "b"}}},
      {"a,\"open\n", {{"a", "open\n"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(fields_of(c.text), c.rows) << c.text;
  std::vector<int> lines;
  fields_of("h\n\"x\ny\"\n\nz\n", &lines);
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 5}));
}

TEST(Stations, EachRowGivesItsFileAStationAndSaysWhatItCannotRead) {
  std::istringstream in(
      "station,file,unit,name,latitude,longitude,elevation\n"
      "UK1,OXFORD.DAT,0.1 mm,Oxford,51.761,-1.262,63\n"
      "UK2,DURHAM.DAT,0.1 mm,\"Durham, the Observatory\",54.768,north,-999\n");
  const StationTable t = read_station_table(in, "STATIONS.CSV");
  ASSERT_EQ(t.problem, "");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].file, "OXFORD.DAT");
  EXPECT_EQ(t.rows[0].station.name, "Oxford");
  EXPECT_EQ(t.rows[0].station.unit, "0.1 mm");
  EXPECT_EQ(t.rows[0].station.latitude, 51.761);
  EXPECT_EQ(t.rows[0].station.elevation, 63.0);
  EXPECT_TRUE(t.rows[0].problems.empty());
  EXPECT_EQ(t.rows[1].station.name, "Durham, the Observatory");
  EXPECT_FALSE(t.rows[1].station.has_coordinates());  // one unreadable: neither kept
  EXPECT_FALSE(t.rows[1].station.latitude.has_value());
  EXPECT_FALSE(t.rows[1].station.elevation.has_value());  // -999: none
  EXPECT_EQ(t.rows[1].problems,
            (std::vector<std::string>{"STATIONS.CSV line 3: longitude \"north\" is not a number "
                                      "of degrees from -180 to 180"}));

  std::istringstream no_file("station,unit\nX,1 mm\n");
  EXPECT_EQ(read_station_table(no_file, "S.CSV").problem,
            "S.CSV has no column \"file\" to join its rows to the gauges - not used");
}

// The session reads the table beside its file-names file, quietly: the
// first row of a file is its station, and whatever is missing or cannot be
// used is simply unknown.
TEST(Stations, TheSessionReadsTheTableBesideItsNamesFileQuietly) {
  const std::vector<std::string> listed = {"A.DAT", "B.DAT", "C.DAT"};
  const std::string table =
      "file,name,unit\nB.DAT,Bee,1 mm\nA.DAT,Ay,1 mm\nB.DAT,Second bee,1 mm\nZ.DAT,Zed,1 mm\n";
  MemoryFileSystem files;
  files.add_directory("net");
  files.add("net/STATIONS.CSV", table);
  std::vector<StationInfo> s = read_stations_beside(files, "net/GAUGES.TXT", listed);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].name, "Ay");
  EXPECT_EQ(s[1].name, "Bee");
  EXPECT_EQ(s[2].name, "");  // no row
  EXPECT_EQ(common_unit(s), "");  // C has no unit
  EXPECT_EQ(common_unit({s[0], s[1]}), "1 mm");

  // Beside a names file in the current folder; none there; one not usable.
  files.add("STATIONS.CSV", table);
  EXPECT_EQ(read_stations_beside(files, "GAUGES.TXT", listed)[1].name, "Bee");
  for (const char* text : {"", "name,unit\nBee,1 mm\n"}) {
    files.add("STATIONS.CSV", text);
    for (const StationInfo& x : read_stations_beside(files, "GAUGES.TXT", listed)) {
      EXPECT_EQ(x.name, "");
    }
  }
  EXPECT_EQ(read_stations_beside(files, "other/GAUGES.TXT", listed).size(), 3u);
}

TEST(Stations, TheUnitOfADataSetAndAmountsInIt) {
  StationInfo tenths, whole;
  tenths.unit = "0.1 mm";
  whole.unit = "1 mm";
  EXPECT_EQ(common_unit({tenths, tenths}), "0.1 mm");
  EXPECT_EQ(common_unit({tenths, whole}), "");
  EXPECT_EQ(common_unit({}), "");
  static const struct {
    int count;
    const char* unit;
    const char* amount;
  } cases[] = {
      {100, "0.1 mm", "10 mm"},  {100, "1 mm", "100 mm"}, {100, "0.01 in", "1 in"},
      {100, "0.1 cm", "10 cm"},  {100, "0.001 in", "0.1 in"}, {3, "0.25 mm", "0.75 mm"},
      {100, "mm", ""},           {100, "", ""},           {100, "0.1", ""},
      {100, "a.1 mm", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(amount_in_unit(c.count, c.unit), c.amount) << c.unit;
}

}  // namespace
}  // namespace tovrin
