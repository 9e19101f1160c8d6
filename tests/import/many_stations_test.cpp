// Networks of any size: every station is imported and listed, with the
// name and coordinates its source gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import_fixture.h"

namespace tovrin {
namespace {

using namespace import_test;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A version 4 line as the GHCN files write it: the name right-aligned in
// double quotes.
std::string v4_line(const std::string& id, const std::string& name, const char* latitude,
                    const char* longitude, const char* elevation, int year, int month, int value) {
  char line[160];
  std::snprintf(line, sizeof line, "%-11s,%40s,%9s,%10s,%8s,%04d%02d,%6d, , ,R,099092\n",
                id.c_str(), ("\"" + name + "\"").c_str(), latitude, longitude, elevation, year,
                month, value);
  return line;
}

TEST(ManyStations, AHundredAndFiftyGhcnStationsAreAllImported) {
  constexpr int kStations = 150;
  MemoryFileSystem files;
  std::vector<std::string> args = {"--format", "ghcnm4"};
  for (int n = 1; n <= kStations; ++n) {
    const std::string id = "AR000" + std::to_string(100000 + n).substr(0);
    std::string text;
    for (int month = 1; month <= kMonths; ++month) {
      text += v4_line(id, "PLACE " + std::to_string(n) + ",X", "-29.6000", "-58.1500", "109.0",
                      1981, month, 10 * n + month);
    }
    files.add(id + ".csv", text);
    args.push_back(id + ".csv");
  }
  args.push_back("net");
  const Outcome run = run_import(files, args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nGAUGES.LST    lists 150 rainfall files\n"), std::string::npos);
  const std::vector<std::string> listed = lines_of(files.contents("net/GAUGES.LST"));
  ASSERT_EQ(listed.size(), static_cast<std::size_t>(kStations));
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
  const std::vector<std::string> table = lines_of(files.contents("net/STATIONS.CSV"));
  ASSERT_EQ(table.size(), kStations + 1u);
  EXPECT_EQ(table[1], "AR000100001," + listed[0] +
                          ",1981,1981,0.1 mm,5,12,0,0,0,\"PLACE 1,X\",-29.6000,-58.1500,109.0");
  EXPECT_EQ(table[150], "AR000100150," + listed[149] +
                            ",1981,1981,0.1 mm,5,12,0,0,0,\"PLACE 150,X\",-29.6000,-58.1500,109.0");
  // Every file reads back through TOVRIN's reader, twenty at a time.
  for (std::size_t from = 0; from < listed.size(); from += kMaxGauges) {
    std::map<std::string, std::string> some;
    std::string names;
    for (std::size_t k = from; k < std::min(listed.size(), from + kMaxGauges); ++k) {
      some[listed[k]] = files.contents("net/" + listed[k]);
      names += listed[k] + "\n";
    }
    some["N"] = names;
    const ReadBack back = read_back(some, "N");
    EXPECT_EQ(back.stop, "") << from;
    EXPECT_EQ(back.data.gauge_count, static_cast<int>(some.size() - 1)) << from;
  }
}

// Three lines of the GHCN-M version 4 file of Naxcivan (Azerbaijan), out of
// their order: the name with a comma and the coordinates come from the line
// of the latest month, not from the last line.
TEST_F(ImportFolder, TheLatestMonthNamesTheStation) {
  const Outcome run = run_import(
      {"--format", "ghcnm4", "import/ghcnm/ghcnm4-real/AJ000037936.csv", outdir_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(slurp(fs::path(outdir_) / "STATIONS.CSV"),
            "station,file,first_year,last_year,unit,digits,observed,flagged,missing,"
            "years_before_1899,name,latitude,longitude,elevation\n"
            "AJ000037936,0037936.DAT,1938,1983,0.1 mm,5,2,0,550,1,\"NAKHICHEVAN',GMB\",39.2000,"
            "45.4200,875.0\n");
}

TEST(ManyStations, NamesAndCoordinatesFromCsvColumns) {
  const struct {
    const char* what;
    std::string csv;
    std::vector<std::string> stations;  // the lines of STATIONS.CSV after the header, from "name"
    std::string err;                    // when refused
  } cases[] = {
      {"the latest year's word, blanks and codes not counted",
       "station_id,name,lat,lon,elevation,year,month,value\n"
       "055116,LONGMONT 2 E,40.17,-105.07,1510,1932,1,5\n"
       "055116,LONGMONT,40.2,-105.1,,1931,1,5\n"
       "055116,,,,NA,1933,1,5\n"
       "053005,FORT COLLINS,+40.58,-105.08,-999.9,1931,1,5\n",
       {"LONGMONT 2 E,40.17,-105.07,1510", "FORT COLLINS,40.58,-105.08,"}, ""},
      {"decimal commas in a semicolon file",
       "station;station name;latitude;longitude;altitude;year;month;value\n"
       "GB1;Oxford, Radcliffe;51,76;-1,26;63;1950;1;5,5\n",
       {"\"Oxford, Radcliffe\",51.76,-1.26,63"}, ""},
      {"a name column is the station when no other is",
       "name,year,month,value,lat\nHill,1950,1,5,10\n", {",10,,"}, ""},
      {"a latitude beyond the pole", "station,lat,year,month,value\nA,91,1950,1,5\n", {},
       "tovrin-import: in, line 2: latitude \"91\" is not a number from -90 to 90\n"},
      {"a longitude that is no number", "station,longitude,year,month,value\nA,east,1950,1,5\n",
       {}, "tovrin-import: in, line 2: longitude \"east\" is not a number from -180 to 360\n"},
      {"a name with an escape", "station,name,year,month,value\nA,\x1b[31mred,1950,1,5\n", {},
       "tovrin-import: in, line 2: name \"\\x1B[31mred\" holds a control character\n"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.add("in", c.csv);
    const Outcome run = run_import(files, {"in", "out"});
    EXPECT_EQ(run.err, c.err) << c.what;
    if (!c.err.empty()) continue;
    const std::vector<std::string> table = lines_of(files.contents("out/STATIONS.CSV"));
    ASSERT_EQ(table.size(), c.stations.size() + 1) << c.what;
    for (std::size_t k = 0; k < c.stations.size(); ++k) {
      // The columns after years_before_1899, the tenth.
      std::size_t at = 0;
      for (int commas = 0; commas < 10; ++commas) at = table[k + 1].find(',', at) + 1;
      EXPECT_EQ(table[k + 1].substr(at), c.stations[k]) << c.what;
    }
  }
}

}  // namespace
}  // namespace tovrin
