// tovrin --network as the command line runs it, on networks held in memory:
// the files it writes, the same for every number of threads; each bad input
// one line on standard error while the run goes on; the exit statuses.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/options.h"
#include "input/file_system.h"
#include "support/rainfall_text.h"
#include "support/synthetic_network.h"
#include "text/stop.h"

namespace tovrin {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome run(MemoryFileSystem& files, std::vector<std::string> args,
            ProgressLine progress = ProgressLine::kNone) {
  args.insert(args.begin(), "tovrin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::istringstream in;
  std::ostringstream out, err;
  Console console(in, out, AnswerInput::kScript);
  Outcome o;
  o.status = run_program(static_cast<int>(args.size()), argv.data(), console, err, files, progress);
  o.out = out.str();
  o.err = err.str();
  return o;
}

testing::NetworkFiles synthetic_files(int gauges) {
  testing::SyntheticOptions o;
  o.gauges = gauges;
  o.first_year = 1951;
  o.years = 30;
  o.missing_share = 0.05;
  o.south = 45.0, o.north = 47.0, o.west = 5.0, o.east = 8.0;
  return testing::network_files(testing::make_synthetic_network(o));
}

// The network's files in the folder "net/", the export folder "out" made.
MemoryFileSystem network(const testing::NetworkFiles& files) {
  MemoryFileSystem fs;
  fs.add_directory("net");
  testing::add_network(fs, files, "net/");
  return fs;
}

// Every file in the folder `folder`, by name.
std::map<std::string, std::string> folder_files(const MemoryFileSystem& fs, const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : fs.file_names()) {
    if (name.starts_with(folder + "/")) files[name.substr(folder.size() + 1)] = fs.contents(name);
  }
  return files;
}

int lines_of(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(NetworkRun, WritesTheNetworksFilesAndASummary) {
  MemoryFileSystem fs = network(synthetic_files(25));
  const Outcome o = run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out",
                             "--neighbours", "6", "--threads", "3"});
  EXPECT_EQ(o.status, kExitOk) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_NE(o.out.find(" 25 gauges, 1951-1980 (30 years): 9000 monthly values, "), std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find(" Neighbours: 25 with 6, 0 with fewer, 0 without (not patched)\n"),
            std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" estimated in 25 gauges\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" Completeness: "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" Outliers: "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" Groups: 25 gauges in 2 to 8 groups\n"), std::string::npos) << o.out;
  // 30 years with 5 % of the months missing: too few complete years to test.
  EXPECT_NE(o.out.find(" Breaks: 0 gauges tested, 0 homogeneous, 0 with breaks (0 breaks); "
                       "25 not tested\n"),
            std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" Written to out: gauges.csv, completeness.csv, neighbours.csv, "
                       "patched.csv, patch_gauges.csv, outliers.csv, groups.csv, biplot.csv, "
                       "analyses.csv, breaks.csv, breaks_gauges.csv, breaks_series.csv, "
                       "map.svg, map-completeness.svg, gauges/ (25 pages), "
                       "index.html\n"),
            std::string::npos) << o.out;
  EXPECT_EQ(o.out.find('\r'), std::string::npos);  // no progress line at a pipe

  const auto files = folder_files(fs, "out");
  EXPECT_EQ(lines_of(files.at("gauges.csv")), 26);
  EXPECT_EQ(files.at("gauges.csv").substr(0, files.at("gauges.csv").find('\n') + 1),
            "gauge,file,label,name,latitude,longitude,elevation,unit,first_year,last_year,"
            "observed,quality_flagged,missing,neighbours\r\n");
  EXPECT_NE(files.at("gauges.csv").find("\r\n1,SYN0001.DAT,SYN0001,Synthetic gauge 1,"),
            std::string::npos);
  EXPECT_EQ(lines_of(files.at("neighbours.csv")), 1 + 25 * 6);
  EXPECT_EQ(lines_of(files.at("patched.csv")), 1 + 25 * 30 * 12);
  EXPECT_EQ(lines_of(files.at("patch_gauges.csv")), 26);
  EXPECT_EQ(lines_of(files.at("completeness.csv")), 1 + 25 * 30);
  EXPECT_EQ(lines_of(files.at("groups.csv")), 1 + 25 * 7);  // 8 groups down to 2
  EXPECT_EQ(lines_of(files.at("biplot.csv")), 1 + 25 + 12);
  EXPECT_EQ(lines_of(files.at("analyses.csv")), 2);
  EXPECT_TRUE(files.at("outliers.csv").starts_with(
      "gauge,label,year,month,value,neighbours_mean,distance,threshold,index,neighbours,ratio\r\n"));
  EXPECT_NE(files.at("index.html").find("</html>"), std::string::npos);
  EXPECT_NE(files.at("index.html").find("<a href=\"gauges/25.html\">"), std::string::npos);
  for (int line = 1; line <= 25; ++line) {
    EXPECT_NE(files.at("gauges/" + std::to_string(line) + ".html").find("</html>"),
              std::string::npos) << line;
  }
}

// --do runs the tasks named and writes their files; the neighbours and the
// patch are found when a task needs them, the patch's files written only
// when it is asked for.  --unscaled changes the outliers only.
TEST(NetworkRun, RunsTheTasksAskedFor) {
  const testing::NetworkFiles net = synthetic_files(12);
  static const struct {
    const char* tasks;
    const char* written;
  } cases[] = {
      {"completeness", "gauges.csv, completeness.csv, map.svg, map-completeness.svg"},
      {"patch", "gauges.csv, neighbours.csv, patched.csv, patch_gauges.csv, map.svg"},
      {"outliers", "gauges.csv, neighbours.csv, outliers.csv, map.svg"},
      {"groups", "gauges.csv, neighbours.csv, groups.csv, biplot.csv, analyses.csv, map.svg"},
      {"groups,completeness",
       "gauges.csv, completeness.csv, neighbours.csv, groups.csv, biplot.csv, analyses.csv, "
       "map.svg, map-completeness.svg"},
  };
  std::map<std::string, std::string> all;
  {
    MemoryFileSystem fs = network(net);
    ASSERT_EQ(run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out"}).status,
              kExitOk);
    all = folder_files(fs, "out");
  }
  for (const auto& c : cases) {
    MemoryFileSystem fs = network(net);
    const Outcome o =
        run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out", "--do", c.tasks});
    ASSERT_EQ(o.status, kExitOk) << o.err;
    EXPECT_NE(o.out.find(std::string(" Written to out: ") + c.written +
                         ", gauges/ (12 pages), index.html\n"),
              std::string::npos)
        << c.tasks << "\n" << o.out;
    // The pages and the map show what was run; every table is the same.
    for (const auto& [name, text] : folder_files(fs, "out")) {
      if (name.ends_with(".csv") && name != "gauges.csv") {
        EXPECT_EQ(text, all.at(name)) << name;
      }
    }
  }
  MemoryFileSystem fs = network(net);
  const Outcome o = run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out",
                             "--unscaled", "--do", "outliers,groups"});
  ASSERT_EQ(o.status, kExitOk) << o.err;
  EXPECT_NE(o.out.find("(unscaled)"), std::string::npos) << o.out;
  const auto files = folder_files(fs, "out");
  EXPECT_NE(files.at("outliers.csv"), all.at("outliers.csv"));
  EXPECT_EQ(files.at("groups.csv"), all.at("groups.csv"));
}

TEST(NetworkRun, WritesTheSameFilesForEveryNumberOfThreads) {
  const testing::NetworkFiles net = synthetic_files(40);
  std::map<std::string, std::string> first;
  for (const char* threads : {"1", "2", "7"}) {
    MemoryFileSystem fs = network(net);
    const Outcome o = run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out",
                               "--threads", threads, "--radius", "150"});
    ASSERT_EQ(o.status, kExitOk) << o.err;
    const auto files = folder_files(fs, "out");
    if (first.empty()) {
      first = files;
      EXPECT_EQ(files.size(), 13u + 2u + 40u);  // the tables, two maps, the gauge pages
    } else {
      EXPECT_EQ(files, first) << threads << " threads";
    }
  }
}

// Each bad input: its one line on standard error, and the run completes.
TEST(NetworkRun, EachBadInputIsOneLineAndTheRunGoesOn) {
  const testing::NetworkFiles net = synthetic_files(6);
  const std::string stations_header =
      "station,file,first_year,last_year,unit,digits,observed,flagged,missing,years_before_1899,"
      "name,latitude,longitude,elevation\n";
  auto with_stations = [&](std::vector<std::string> rows) {
    std::string text = stations_header;
    for (const std::string& r : rows) text += r + "\n";
    return text;
  };
  auto row = [](int k, const char* coordinates) {
    return "SYN000" + std::to_string(k) + ",SYN000" + std::to_string(k) +
           ".DAT,1951,1980,0.1 mm,4,0,0,0,0,G" + std::to_string(k) + "," + coordinates + ",10";
  };
  const auto value = [](int year, int month) {
    return testing::MonthValue{(year * 31 + month * 17) % 90 + 10};
  };
  static const struct Case {
    const char* what;
    std::string names_extra;                     // lines added to GAUGES.LST
    std::vector<std::pair<std::string, std::string>> files;  // added or replaced
    std::string expected;                        // on standard error
  } cases[] = {
      {"a gauge listed twice", "SYN0002.DAT\n", {},
       " gauge 7 (SYN0002.DAT, label SYN0002): is the file of line 2 again - skipped\n"},
      {"two gauges with identical series", "TWIN.DAT\n",
       {{"net/TWIN.DAT", ""}},  // the text of SYN0003.DAT, set below
       " gauge 7 (TWIN.DAT, label TWIN): has no row in net/STATIONS.CSV\n"
       " gauge 3 (SYN0003.DAT, label SYN0003): has the same value as gauge 7 (TWIN.DAT) in every "
       "month both observed - neither is the other's neighbour\n"},
      {"a gauge with too few years", "SHORT.DAT\n",
       {{"net/SHORT.DAT", testing::rainfall_text("SHORT", 1971, 1979, false, value)}},
       " gauge 7 (SHORT.DAT, label SHORT): has no row in net/STATIONS.CSV\n"
       " gauge 7 (SHORT.DAT, label SHORT): has 108 observed months in 1951-1980, fewer than the "
       "120 a neighbour must share (--min-overlap 10) - no neighbours, not patched\n"},
      {"a rainfall file that is missing", "GONE.DAT\n", {},
       " gauge 7 (GONE.DAT, label GONE): the rainfall file net/GONE.DAT cannot be found - "
       "skipped\n"},
      {"a rainfall file that cannot be read", "BAD.DAT\n",
       {{"net/BAD.DAT", "BAD        1951 1952      0.\nBAD      1951   1x\n"}},
       " gauge 7 (BAD.DAT, label BAD): UNREADABLE NUMBER IN RAINFALL FILE net/BAD.DAT, LINE 2, "
       "COLUMNS 15-18 - skipped\n"},
      {"coordinates for some gauges only", "",
       {{"net/STATIONS.CSV", ""}},  // set below: gauge 4 without coordinates
       " gauge 4 (SYN0004.DAT, label SYN0004): has no coordinates in net/STATIONS.CSV while "
       "other gauges have - no distances for it\n"},
      {"a STATIONS.CSV row for a file not listed", "",
       {{"net/STATIONS.CSV", ""}},  // set below: a row for SYN0009.DAT
       " net/STATIONS.CSV line 8: the file \"SYN0009.DAT\" is not in net/GAUGES.LST - row not "
       "used\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs = network(net);
    fs.add("net/GAUGES.LST", net.names + c.names_extra);
    for (const auto& [name, text] : c.files) fs.add(name, text);
    if (std::string(c.what) == "two gauges with identical series") {
      fs.add("net/TWIN.DAT", fs.contents("net/SYN0003.DAT"));
    } else if (std::string(c.what) == "coordinates for some gauges only") {
      fs.add("net/STATIONS.CSV",
             with_stations({row(1, "45.5,5.5"), row(2, "45.6,5.6"), row(3, "45.7,5.7"),
                            row(4, ","), row(5, "45.9,5.9"), row(6, "46.0,6.0")}));
    } else if (std::string(c.what) == "a STATIONS.CSV row for a file not listed") {
      fs.add("net/STATIONS.CSV",
             with_stations({row(1, "45.5,5.5"), row(2, "45.6,5.6"), row(3, "45.7,5.7"),
                            row(4, "45.8,5.8"), row(5, "45.9,5.9"), row(6, "46.0,6.0"),
                            row(9, "46.1,6.1")}));
    }
    const Outcome o = run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out",
                               "--quiet"});
    EXPECT_EQ(o.status, kExitOk) << c.what << "\n" << o.err;
    EXPECT_EQ(o.err, c.expected) << c.what;
    EXPECT_EQ(o.out, "") << c.what;
    EXPECT_TRUE(fs.exists("out/patched.csv")) << c.what;
  }
}

TEST(NetworkRun, StatusesOfRunsThatCannotComplete) {
  const testing::NetworkFiles net = synthetic_files(4);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"no file-names file", {"--names", "net/NONE.LST", "--export", "out"}, kExitDataError,
       " THE FILE-NAMES FILE net/NONE.LST DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS\n"},
      {"no stations file", {"--names", "net/GAUGES.LST", "--export", "out", "--stations", "S.CSV"},
       kExitDataError, " THE STATIONS FILE S.CSV DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS\n"},
      {"nothing readable", {"--names", "net/EMPTY.LST", "--export", "out"}, kExitDataError,
       " gauge 1 (NONE.DAT, label NONE): the rainfall file net/NONE.DAT cannot be found - "
       "skipped\n NO RAINFALL FILE LISTED IN net/EMPTY.LST COULD BE READ - NOTHING TO DO\n"},
      {"years outside the data", {"--names", "net/GAUGES.LST", "--export", "out", "--years",
                                  "1940:1960"},
       kExitConsoleError,
       " --years 1940:1960 LIES OUTSIDE THE YEARS OF THE DATA, 1951 TO 1980 - TOVRIN STOPS\n"},
      {"an export folder that is a file", {"--names", "net/GAUGES.LST", "--export", "net/GAUGES.LST"},
       kExitReportError, " THE EXPORT FOLDER net/GAUGES.LST IS A FILE - TOVRIN STOPS\n"},
      {"an export file that cannot be written", {"--names", "net/GAUGES.LST", "--export", "full"},
       kExitReportError,
       " WRITING THE EXPORT FILE FAILED: full/patched.csv: No space left on device\n"},
      {"an export folder that is the input folder", {"--names", "net/GAUGES.LST", "--export", "net"},
       kExitOk, ""},
      {"no gauge to put a break into", {"--check-breaks", "--names", "net/GAUGES.LST"},
       kExitDataError,
       " NO GAUGE HAS 20 YEARS IN WHICH IT AND 3 OF ITS NEIGHBOURS OBSERVED ALL 12 MONTHS - "
       "NOTHING TO CHECK\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs = network(net);
    fs.add("net/EMPTY.LST", "NONE.DAT\n\n");
    fs.fail_writes_to("full/patched");
    std::vector<std::string> args = {"--network", "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(fs, args);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
  }
}

TEST(NetworkRun, ShowsProgressAtATerminalOnly) {
  MemoryFileSystem fs = network(synthetic_files(5));
  const Outcome shown = run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out"},
                            ProgressLine::kTerminal);
  EXPECT_EQ(shown.status, kExitOk);
  EXPECT_NE(shown.out.find("\r neighbours: 5 of 5 gauges, "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\r patch: 5 of 5 gauges, "), std::string::npos) << shown.out;
  const Outcome quiet = run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out",
                                 "--quiet"},
                            ProgressLine::kTerminal);
  EXPECT_EQ(quiet.out, "");
}

TEST(NetworkRun, CheckPatchShowsTheTableAndExportsIt) {
  MemoryFileSystem fs = network(synthetic_files(12));
  const Outcome o = run(fs, {"--network", "--check-patch", "--names", "net/GAUGES.LST",
                             "--repeats", "2", "--export", "skill"});
  EXPECT_EQ(o.status, kExitOk) << o.err;
  EXPECT_NE(o.out.find(" How far the patch is off:   2 repeat(s)"), std::string::npos) << o.out;
  // Every gauge's row of STATIONS.CSV says 0.1 mm.
  EXPECT_NE(o.out.find("\n twice; errors in 0.1 mm; "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\n   12  SYN0012 "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("\n all "), std::string::npos) << o.out;
  const auto files = folder_files(fs, "skill");
  EXPECT_EQ(lines_of(files.at("patch_skill.csv")), 1 + 13 * 3);
  EXPECT_NE(files.at("patch_skill.csv").find("\r\n12,SYN0012,patch,"), std::string::npos);
  EXPECT_TRUE(files.count("gauges.csv"));
  EXPECT_FALSE(files.count("patched.csv"));
}

// 16 gauges of 60 years, the last observed for 15 years only.
testing::NetworkFiles breaks_files() {
  testing::SyntheticOptions o;
  o.gauges = 16;
  o.first_year = 1931;
  o.years = 60;
  o.seed = 5;
  o.spans.assign(15, {1931, 1990});
  o.spans.push_back({1976, 1990});
  o.breaks = {{3, 1960, 1.35}};
  return testing::network_files(testing::make_synthetic_network(o));
}

TEST(NetworkRun, TheBreaksTaskWritesItsTablesAndItsLine) {
  const testing::NetworkFiles net = breaks_files();
  MemoryFileSystem fs = network(net);
  const Outcome o = run(fs, {"--network", "--names", "net/GAUGES.LST", "--export", "out", "--do",
                             "breaks"});
  EXPECT_EQ(o.status, kExitOk) << o.err;
  EXPECT_EQ(o.out.find(" Patch:"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" Breaks: 15 gauges tested, "), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("; 1 not tested\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(" Written to out: gauges.csv, neighbours.csv, breaks.csv, breaks_gauges.csv, "
                       "breaks_series.csv, map.svg, gauges/ (16 pages), index.html\n"),
            std::string::npos) << o.out;
  const auto files = folder_files(fs, "out");
  const std::string& breaks = files.at("breaks.csv");
  EXPECT_EQ(breaks.substr(0, breaks.find('\n') + 1),
            "gauge,label,name,year,statistic,critical,ratio_before,ratio_after,change_percent,"
            "neighbours\r\n");
  EXPECT_NE(breaks.find("\r\n4,SYN0004,Synthetic gauge 4,19"), std::string::npos) << breaks;
  const std::string& gauges = files.at("breaks_gauges.csv");
  EXPECT_EQ(lines_of(gauges), 17);
  EXPECT_NE(gauges.find("\r\n16,SYN0016,false,too_few_years,"), std::string::npos) << gauges;
  EXPECT_NE(gauges.find("\r\n1,SYN0001,true,,"), std::string::npos) << gauges;
  EXPECT_TRUE(files.count("breaks_series.csv"));

  MemoryFileSystem patch_only = network(net);
  const Outcome p = run(patch_only, {"--network", "--names", "net/GAUGES.LST", "--export", "out",
                                     "--do", "patch"});
  EXPECT_EQ(p.status, kExitOk) << p.err;
  EXPECT_EQ(p.out.find(" Breaks:"), std::string::npos) << p.out;
  EXPECT_FALSE(folder_files(patch_only, "out").count("breaks.csv"));
}

TEST(NetworkRun, CheckBreaksShowsItsTableTheSameForEveryNumberOfThreads) {
  const testing::NetworkFiles net = breaks_files();
  Outcome first;
  std::map<std::string, std::string> first_files;
  for (const char* threads : {"1", "4"}) {
    MemoryFileSystem fs = network(net);
    const Outcome o = run(fs, {"--network", "--check-breaks", "--names", "net/GAUGES.LST",
                               "--export", "skill", "--threads", threads});
    ASSERT_EQ(o.status, kExitOk) << o.err;
    const auto files = folder_files(fs, "skill");
    if (first.status < 0) {
      first = o;
      first_files = files;
      continue;
    }
    EXPECT_EQ(o.out.substr(0, o.out.find(" Written")), first.out.substr(0, first.out.find(" Written")));
    EXPECT_EQ(files, first_files);
  }
  // A quarter of the 15 gauges tested, 4, in each of 3 repeats.
  EXPECT_NE(first.out.find("into copies of 4 of the 15 gauges tested (share 0.25, seed 1)"),
            std::string::npos) << first.out;
  EXPECT_NE(first.out.find("\n  size  inserted  found  found share  found in unmodified\n"
                           "  10 %        12  "),
            std::string::npos) << first.out;
  const std::string& skill = first_files.at("break_skill.csv");
  EXPECT_EQ(skill.substr(0, skill.find('\n') + 1),
            "size_percent,inserted,found,found_share,found_in_unmodified\r\n");
  EXPECT_EQ(lines_of(skill), 4);
  EXPECT_NE(skill.find("\r\n30,12,"), std::string::npos) << skill;
  EXPECT_TRUE(first_files.count("breaks.csv"));
  EXPECT_FALSE(first_files.count("patched.csv"));
}

}  // namespace
}  // namespace tovrin
