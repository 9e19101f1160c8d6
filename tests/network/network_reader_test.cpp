// Reading a network: the values the 20-gauge reader reads, every line of
// the file-names file numbered, and what cannot be read a problem.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "input/reader.h"
#include "network/network_reader.h"
#include "support/rainfall_text.h"
#include "text/stop.h"

namespace tovrin {
namespace {

using testing::MonthValue;
using testing::rainfall_text;

MonthValue rain(int year, int month) {
  // The value is (year × 37 + month × 11) % 300, flagged 'E' only in Aprils of years divisible by
  // 3. April 1902, for example, gives 218 with 'E'.
  return {(year * 37 + month * 11) % 300, month == 4 && year % 3 == 0 ? 'E' : ' '};
}

// A record line whose year field says another year, after the first line.
std::string with_wrong_year(std::string text) {
  // This is the start of the text's third line, found after its second newline.
  const std::size_t second = text.find('\n', text.find('\n') + 1) + 1;
  // The five characters from offset 8 are replaced; the expected problem shows them to be the year
  // field of that record.
  text.replace(second + 8, 5, " 1777");
  return text;
}

TEST(NetworkReader, ReadsEachFileAsTheSessionDoes) {
  MemoryFileSystem fs;
  fs.add_directory("net");
  // EARLY runs 1890–1903, but only its years from 1899 are kept, so the window opens in 1899.
  fs.add("net/EARLY.DAT", rainfall_text("EARLY", 1890, 1903, false, rain));
  fs.add("net/WIDE.DAT", rainfall_text("WIDE", 1950, 1960, true,
                                       [](int y, int m) { return MonthValue{y * 10 + m}; }));
  fs.add("net/ODD.DAT", with_wrong_year(rainfall_text("ODD", 1920, 1925, false, rain)));
  const std::string list = "EARLY.DAT\nWIDE.DAT\nODD.DAT\n";
  fs.add("net/GAUGES.LST", list);

  const NetworkData net = read_network(fs, "net/GAUGES.LST");
  ASSERT_EQ(net.gauge_count(), 3);
  // The window runs from EARLY's first kept year to WIDE's last.
  EXPECT_EQ(net.window, YearWindow::of(1899, 1960));
  ASSERT_EQ(net.problems.size(), 1u);
  EXPECT_EQ(net.problems[0].line, 3);
  EXPECT_EQ(net.problems[0].message,
            "RAINFALL FILE net/ODD.DAT, LINE 3: YEAR 1777 FOUND WHERE 1921 IS EXPECTED - YEARS "
            "FOLLOW THE ORDER OF THE LINES");

  // The same files through the 20-gauge reader (run in the folder).
  MemoryFileSystem flat;
  // read_gauges opens the names as written, so the same files are copied to the root of a second
  // file system.
  for (const char* name : {"EARLY.DAT", "WIDE.DAT", "ODD.DAT"}) {
    flat.add(name, fs.contents(std::string("net/") + name));
  }
  auto data = std::make_unique<GaugeData>();
  YearWindow window;
  std::istringstream names(list);
  std::ostringstream report, console;
  read_gauges(*data, window, names, flat, report, console, ReadRequest{});
  EXPECT_EQ(window, net.window);
  for (int gauge = 1; gauge <= 3; ++gauge) {
    const NetworkGauge& g = net.gauge(gauge - 1);
    EXPECT_EQ(g.line, gauge);
    EXPECT_EQ(g.label, data->labels[static_cast<std::size_t>(gauge - 1)]);
    EXPECT_EQ(g.long_values, data->files[static_cast<std::size_t>(gauge - 1)].long_values);
    for (int year = 1899; year <= 1960; ++year) {
      for (int m = 1; m <= kMonths; ++m) {
        // ASSERT stops at the first mismatch instead of reporting every one of the 62 × 12 months.
        ASSERT_EQ(g.value(year, m), data->value(year_slot(year), gauge, m)) << gauge << " " << year;
        ASSERT_EQ(g.flag(year, m), data->flag(year_slot(year), gauge, m)) << gauge << " " << year;
      }
    }
  }
  EXPECT_EQ(net.gauge(0).first_year, 1899);  // 1890-1898 skipped
}

TEST(NetworkReader, NumbersEveryLineAndSkipsWhatCannotBeRead) {
  MemoryFileSystem fs;
  fs.add_directory("net");
  fs.add_directory("net/sub");
  const auto plain = [](int y, int m) { return MonthValue{y % 100 + m}; };
  fs.add("net/A.DAT", rainfall_text("A", 1950, 1951, false, plain));
  fs.add("net/sub/B.DAT", rainfall_text("B", 1950, 1951, false, plain));
  fs.add("/data/C.DAT", rainfall_text("C", 1950, 1951, false, plain));
  fs.add("net/OLD.DAT", rainfall_text("OLD", 1880, 1890, false, plain));
  fs.add("net/BACK.DAT", rainfall_text("BACK", 1960, 1950, false, plain));
  // The extra argument makes SHORT end before its header's years, which the expected problem
  // reports as an early end of file.
  fs.add("net/SHORT.DAT", rainfall_text("SHORT", 1950, 1955, false, plain, 2));
  fs.add("net/LATE.DAT", rainfall_text("LATE", 2090, 2100, false, plain));
  fs.add("net/GAUGES.LST",
         "A.DAT\n\nsub/B.DAT\n/data/C.DAT\nA.DAT\nOLD.DAT\nBACK.DAT\nSHORT.DAT\nLATE.DAT\nNONE.DAT\n");
  const NetworkData net = read_network(fs, "net/GAUGES.LST");
  std::vector<int> lines;
  for (const NetworkGauge& g : net.gauges) lines.push_back(g.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 3, 4}));
  // Skipped files do not widen the window, so OLD's and BACK's years are left out.
  EXPECT_EQ(net.window, YearWindow::of(1950, 1951));
  std::vector<std::string> problems;
  for (const Problem& p : net.problems) problems.push_back(std::to_string(p.line) + ": " + p.message);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "5: is the file of line 1 again - skipped",
                "6: holds only years before 1899 - skipped",
                "7: holds no year (its header's last year is before its first) - skipped",
                "8: THE END OF A RAINFALL FILE WAS READ - skipped",
                "9: RAINFALL FILE net/LATE.DAT HOLDS YEARS AFTER 2098, THE LAST YEAR TOVRIN CAN "
                "STORE - skipped",
                "10: the rainfall file net/NONE.DAT cannot be found - skipped",
            }));
  // No stations file sits beside the names file here, and none is given.
  EXPECT_TRUE(net.stations_file.empty());
}

TEST(NetworkReader, TakesTheStationsBesideTheNamesOrAsGiven) {
  MemoryFileSystem fs;
  fs.add_directory("net");
  fs.add("net/A.DAT", rainfall_text("A", 1950, 1951, false, rain));
  fs.add("net/GAUGES.LST", "A.DAT\n");
  fs.add("net/STATIONS.CSV", "file,name,latitude,longitude\nA.DAT,Alpha,10,20\n");
  fs.add("other.csv", "file,name\nA.DAT,Other\n");
  // With no stations file given, STATIONS.CSV in the names file's folder is used.
  const NetworkData beside = read_network(fs, "net/GAUGES.LST");
  EXPECT_EQ(beside.stations_file, "net/STATIONS.CSV");
  EXPECT_EQ(beside.gauge(0).station.name, "Alpha");
  EXPECT_EQ(beside.gauge(0).station.latitude, 10.0);
  // A stations file given explicitly replaces the one beside the names. other.csv has no latitude
  // or longitude columns, so the gauge has no coordinates.
  const NetworkData given = read_network(fs, "net/GAUGES.LST", "other.csv");
  EXPECT_EQ(given.gauge(0).station.name, "Other");
  EXPECT_FALSE(given.gauge(0).station.has_coordinates());
  // An explicit stations file that is missing stops the run with the data-error status instead of
  // falling back.
  try {
    read_network(fs, "net/GAUGES.LST", "none.csv");
    ADD_FAILURE() << "no stop";
  } catch (const Stop& s) {
    EXPECT_EQ(s.status, kExitDataError);
    EXPECT_EQ(s.message, " THE STATIONS FILE none.csv DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS");
  }
}

}  // namespace
}  // namespace tovrin
