// The GHCN-M formats: small files in each layout, written from the real
// records of the examples (import/ghcnm/make_fixtures.py), imported, read
// back through TOVRIN's reader, and compared with the golden runs' data;
// and what is refused.
#include "import/ghcnm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "import_fixture.h"

namespace tovrin {
namespace {

using namespace import_test;
namespace fs = std::filesystem;

// The files of a golden run's folder that an import writes.
std::map<std::string, std::string> imported_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& [name, text] : folder_files(dir)) {
    if (name.ends_with(".DAT") || name == "GAUGES.LST" || name == "STATIONS.CSV") {
      files[name] = text;
    }
  }
  return files;
}

TEST_F(ImportFolder, GhcnFilesGiveTheGoldenRunsData) {
  static const struct {
    std::vector<std::string> args;
    const char* golden;
  } cases[] = {
      {{"--format", "ghcnm4", "import/ghcnm/ghcnm4/USC00050848.csv",
        "import/ghcnm/ghcnm4/USC00053005.csv", "import/ghcnm/ghcnm4/USC00481675.csv"},
       "golden/ghcnm4-import"},
      {{"--format", "ghcnm2", "import/ghcnm/v2.prcp", "--stations",
        "99900001000,99900003000,99900002000"},
       "golden/ghcnm2-import"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(outdir_);
    const Outcome run = run_import(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder_files(outdir_), imported_files(c.golden)) << c.golden;
    fs::remove_all(outdir_);
  }
}

TEST(Ghcnm4, TraceQualityFlagsAndEarlyYears) {
  const ReadBack back = read_back(imported_files("golden/ghcnm4-import"), "GAUGES.LST");
  ASSERT_EQ(back.stop, "");
  ASSERT_EQ(back.data.gauge_count, 3);  // Boulder, Fort Collins, Cheyenne
  EXPECT_EQ(back.window.first_year(), 1899);  // 1897 and 1898 skipped
  EXPECT_EQ(back.window.last_year(), 1905);
  const auto at = [&](int gauge, int year, int month) {
    const int slot = year - kFirstYear + 1;
    return std::pair(back.data.value(slot, gauge, month), back.data.flag(slot, gauge, month));
  };
  EXPECT_EQ(at(1, 1899, 1), std::pair(250, ' '));   // 2.5 cm
  EXPECT_EQ(at(2, 1899, 11), std::pair(0, ' '));    // trace, -1
  EXPECT_EQ(at(2, 1900, 4), std::pair(2680, 'O'));  // quality-control flag O
  EXPECT_EQ(at(3, 1905, 12), std::pair(10, ' '));
}

TEST(Ghcnm2, StationsAskedForInTheirOrderTraceAndMissing) {
  const ReadBack back = read_back(imported_files("golden/ghcnm2-import"), "GAUGES.LST");
  ASSERT_EQ(back.stop, "");
  ASSERT_EQ(back.data.gauge_count, 3);  // Ross-on-Wye, Manston, Valley; not Oxford
  EXPECT_EQ(back.data.labels[1], " 0003000");
  const auto at = [&](int gauge, int year, int month) {
    const int slot = year - kFirstYear + 1;
    return std::pair(back.data.value(slot, gauge, month), back.data.flag(slot, gauge, month));
  };
  EXPECT_EQ(at(1, 1950, 1), std::pair(77, ' '));    // 7.7 mm
  EXPECT_EQ(at(1, 1957, 4), std::pair(0, ' '));     // trace, -8888
  EXPECT_EQ(at(2, 1953, 4), std::pair(269, ' '));
  EXPECT_EQ(at(2, 1953, 5), std::pair(0, '@'));     // -9999
  EXPECT_EQ(at(2, 1954, 1), std::pair(0, '@'));     // no line: beyond the file's last year
  EXPECT_EQ(at(3, 1957, 12), std::pair(1025, ' '));
}

// A version 4 line; `value` in columns 91-96, `qc` in column 100.
std::string v4(const char* id, const char* date, const char* value, char qc = ' ') {
  char line[128];
  std::snprintf(line, sizeof line, "%-11s,%-40s,%9s,%10s,%8s,%6s,%6s, ,%c, ,      ", id,
                "SOMEWHERE", "40.0000", "-105.0000", "1500.0", date, value, qc);
  return std::string(line) + "\n";
}

// A version 2 line of station 99900001000.
std::string v2(const char* year, const char* values) {
  return std::string("999000010000") + year + values + "\n";
}

TEST(Ghcnm, RefusesEveryWrongLine) {
  const std::string twelve = "  100  100  100  100  100  100  100  100  100  100  100  100";
  const std::string good = v4("USC00000001", "195001", "100");
  std::string no_comma = good;
  no_comma[52] = ' ';
  const struct {
    const char* format;
    std::string text;
    std::vector<std::string> err;
  } cases[] = {
      {"ghcnm4", good + good.substr(0, 90) + "\n" + no_comma,
       {"@, line 2: the line has 90 columns; in the GHCN-M version 4 layout the value ends in "
        "column 96",
        "@, line 3: column 53 is not a comma: the line is not in the GHCN-M version 4 layout"}},
      {"ghcnm4",
       v4("USC00000001", "1950-1", "100") + v4("USC00000001", "195013", "100") +
           v4("", "195001", "100") + v4("USC00000001", "195002", "1.5") +
           v4("USC00000001", "195003", "-5") + v4("USC00000001", "195004", "-9999", 'O') +
           v4("USC00000001", "195004", "7") + v4("USC00000001", "209901", "7"),
       {"@, line 1: year and month \"1950-1\" are not YYYYMM",
        "@, line 2: year and month \"195013\" are not YYYYMM",
        "@, line 3: the identifier in columns 1-11 is blank",
        "@, line 4: value \"1.5\" is not a whole number",
        "@, line 5: value -5 is negative and neither trace (-1) nor missing (-9999)",
        "@, line 7: station \"USC00000001\" year 1950 month 4 was already given on line 6",
        "@, line 8: year 2099 is after 2098, the last year TOVRIN can hold"}},
      {"ghcnm2",
       v2("1950", twelve.c_str()) + v2("1951", twelve.substr(0, 55).c_str()) +
           v2("19x2", twelve.c_str()) + v2("1953", ("   -5" + twelve.substr(5)).c_str()) +
           v2("1950", twelve.c_str()),
       {"station 99900002000 is not in @",
        "@, line 2: the line has 71 columns; the GHCN-M version 2 layout has 76",
        "@, line 3: year \"19x2\" is not a whole number",
        "@, line 4: value -5 is negative and neither trace (-8888) nor missing (-9999)",
        "@, line 5: station \"99900001000\" year 1950 month 1 was already given on line 1"}},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    import::ImportOptions options;
    options.format = c.format == std::string("ghcnm4") ? import::InputFormat::kGhcnm4
                                                       : import::InputFormat::kGhcnm2;
    if (options.format == import::InputFormat::kGhcnm2) {
      options.stations = {"99900001000", "99900002000"};
    }
    std::vector<std::string> got;
    try {
      import::plan_import({{"in", &in}}, options);
    } catch (const import::ImportError& e) {
      for (const import::Problem& p : e.problems) {
        got.push_back(p.line > 0 ? p.file + ", line " + std::to_string(p.line) + ": " + p.message
                                 : p.message);
      }
    }
    std::vector<std::string> want;
    for (std::string line : c.err) {
      const std::size_t at = line.find('@');
      if (at != std::string::npos) line.replace(at, 1, "in");
      want.push_back(line);
    }
    EXPECT_EQ(got, want) << c.text;
  }
}

}  // namespace
}  // namespace tovrin
