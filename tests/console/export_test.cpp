// The session with an export folder: the console and the report are those
// of the session without it, each task's files appear as it completes, and
// every export failure is named and ends in the report's exit status.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/tovrin.h"
#include "input/file_system.h"
#include "text/stop.h"

namespace tovrin {
namespace {

// Five gauges over 1948-1957, a few flagged values.
std::string rain_file(int first, int last, int seed, char flag_at_7 = ' ') {
  std::string text = "G7        " + std::to_string(first) + " " + std::to_string(last) + "    850.\n";
  for (int y = first; y <= last; ++y) {
    text += "G7       " + std::to_string(y) + " ";
    for (int k = 1; k <= 12; ++k) {
      const int v = 10 + (k * 37 + y * 11 + seed * 53) % 90;
      std::string field = std::to_string(v);
      text += std::string(4 - field.size(), ' ') + field + (k == 7 && y % 3 == 0 ? flag_at_7 : ' ');
    }
    text += "\n";
  }
  return text;
}

struct Session {
  MemoryFileSystem files;
  std::string console;
  int status = -1;

  Session() {
    files.add("A.DAT", rain_file(1948, 1957, 1, 'E'));
    files.add("B.DAT", rain_file(1950, 1957, 2));
    files.add("C.DAT", rain_file(1948, 1957, 3, '@'));
    files.add("D.DAT", rain_file(1948, 1957, 4));
    files.add("E.DAT", rain_file(1948, 1955, 5));
    files.add("NAMES", "A.DAT\nB.DAT\nC.DAT\nD.DAT\nE.DAT\n");
  }

  // The start-up answers, then `answers`.
  void run(const std::string& answers, const std::string& export_dir = "") {
    run_raw("0\nNAMES\nlabel\nOUT\n" + answers, export_dir);
  }
  void run_raw(const std::string& input, const std::string& export_dir) {
    std::istringstream in(input);
    std::ostringstream out;
    RunOptions options;
    options.export_dir = export_dir;
    status = tovrin::run(in, out, files, options);
    console = out.str();
  }
};

const char* kScripts[] = {
    "6\n",
    "1\n\n\n6\n",
    "2\n0\n5\n0\n6\n",
    "3\n0\n0\n4\n0\n6\n",                  // a refresh between two classifications
    "2\n1\n1950\n1954\n4\n0\n1\n\n\n6\n",  // a narrower window
    "1\n\n",                                // the input ends in a pause
};

TEST(ExportSession, ConsoleAndReportAreThoseOfTheSessionWithoutExport) {
  for (const char* script : kScripts) {
    Session plain, exported;
    plain.run(script);
    exported.run(script, "results");
    EXPECT_EQ(exported.console, plain.console) << script;
    EXPECT_EQ(exported.files.contents("OUT"), plain.files.contents("OUT")) << script;
    EXPECT_EQ(exported.status, plain.status) << script;
    EXPECT_TRUE(exported.files.exists("results/gauges.csv")) << script;
    EXPECT_TRUE(exported.files.exists("results/index.html")) << script;
  }
}

// STATIONS.CSV beside the file-names file gives the export the gauges'
// names and unit; the console and the report never show it, and a table
// that cannot be used changes nothing at all.
TEST(ExportSession, StationsBesideTheNamesFileReachOnlyTheExport) {
  const std::string stations =
      "station,file,unit,name,latitude,longitude\n"
      "S1,A.DAT,0.1 mm,Alder Moor,54.5,-2.25\nS2,B.DAT,0.1 mm,Beck Side\n"
      "S3,C.DAT,0.1 mm,Cold Fell\nS4,D.DAT,0.1 mm,Dale Head\nS5,E.DAT,0.1 mm,\"Eden, Upper\"\n";
  const char* script = "2\n0\n5\n0\n6\n";
  Session plain, named, unusable;
  plain.run(script, "results");
  named.files.add("STATIONS.CSV", stations);
  named.run(script, "results");
  unusable.files.add("STATIONS.CSV", "name,unit\n\"unclosed\n");
  unusable.run(script, "results");
  for (const Session* s : {&named, &unusable}) {
    EXPECT_EQ(s->console, plain.console);
    EXPECT_EQ(s->files.contents("OUT"), plain.files.contents("OUT"));
    EXPECT_EQ(s->status, kExitOk);
  }
  const std::string gauges = named.files.contents("results/gauges.csv");
  EXPECT_NE(gauges.find(",Alder Moor,54.5,-2.25,0.1 mm\r\n"), std::string::npos) << gauges;
  EXPECT_NE(gauges.find(",\"Eden, Upper\",,,0.1 mm\r\n"), std::string::npos) << gauges;
  EXPECT_EQ(unusable.files.contents("results/gauges.csv"), plain.files.contents("results/gauges.csv"));
  const std::string page = named.files.contents("results/index.html");
  EXPECT_NE(page.find("Values are in 0.1 mm"), std::string::npos);
  EXPECT_NE(page.find("Alder Moor"), std::string::npos);
  EXPECT_NE(plain.files.contents("results/index.html").find("data units"), std::string::npos);
  EXPECT_NE(named.files.contents("results/patch.svg").find(">0.1 mm</text>"), std::string::npos);
  EXPECT_NE(named.files.contents("results/biplot-months.svg").find("Cold Fell"), std::string::npos);
  EXPECT_EQ(plain.files.contents("results/patch.svg").find("0.1 mm"), std::string::npos);
}

TEST(ExportSession, EachTaskLeavesItsFiles) {
  const struct {
    const char* answers;
    std::vector<const char*> present, absent;
  } cases[] = {
      {"6\n", {"gauges.csv"}, {"completeness.csv", "patched.csv", "biplot.csv"}},
      {"1\n\n\n6\n", {"completeness.csv", "completeness.svg"}, {"patched.csv"}},
      {"2\n0\n6\n", {"patched.csv", "patch_gauges.csv", "patch_passes.csv", "patch.svg"},
       {"completeness.csv", "biplot.csv"}},
      {"3\n0\n6\n", {"biplot.csv", "analyses.csv", "groups.csv", "biplot-months.svg"},
       {"outliers.csv", "biplot-month-01.svg"}},
      {"4\n0\n6\n", {"outliers.csv", "biplot.csv", "biplot-month-01.svg", "biplot-month-12.svg"},
       {"biplot-months.svg"}},
      {"5\n0\n6\n", {"outliers.csv", "biplot-months.svg", "biplot-month-06.svg"}, {"patched.csv"}},
      {"2\n0\n7\n0\n", {"patched.csv"}, {"biplot.csv"}},  // a choice that ends the program
  };
  for (const auto& c : cases) {
    Session s;
    s.run(c.answers, "results");
    EXPECT_EQ(s.status, kExitOk) << c.answers;
    for (const char* n : c.present) EXPECT_TRUE(s.files.exists(std::string("results/") + n)) << n;
    for (const char* n : c.absent) EXPECT_FALSE(s.files.exists(std::string("results/") + n)) << n;
  }
}

TEST(ExportSession, AFolderNameThatIsAFileStopsBeforeTheDialogue) {
  Session s;
  s.run("6\n", "A.DAT");
  EXPECT_EQ(s.status, kExitReportError);
  EXPECT_EQ(s.console, " THE EXPORT FOLDER A.DAT IS A FILE - TOVRIN STOPS\n");
  EXPECT_FALSE(s.files.exists("OUT"));
  EXPECT_EQ(s.files.contents("A.DAT"), rain_file(1948, 1957, 1, 'E'));
}

TEST(ExportSession, AFailedExportFileIsNamedTheSessionGoesOnAndTheStatusSaysSo) {
  Session plain, failing;
  plain.run("2\n0\n3\n0\n6\n");
  failing.files.fail_writes_to("patched.csv");
  failing.run("2\n0\n3\n0\n6\n", "results");
  EXPECT_EQ(failing.status, kExitReportError);
  const std::string line = " WRITING THE EXPORT FILE results/patched.csv FAILED\n";
  const std::size_t at = failing.console.find(line);
  ASSERT_NE(at, std::string::npos);
  // Apart from that line, the console is the plain session's, to its farewell.
  EXPECT_EQ(failing.console.substr(0, at) + failing.console.substr(at + line.size()),
            plain.console);
  EXPECT_EQ(failing.files.contents("OUT"), plain.files.contents("OUT"));
  EXPECT_TRUE(failing.files.exists("results/biplot-months.svg"));
}

TEST(ExportSession, TheExportNeverWritesOverTheInputsOrTheReport) {
  const struct {
    std::string folder, names, report, victim;
  } cases[] = {
      {".", "NAMES", "index.html", "index.html"},  // the report
      {"./", "NAMES", "OUT", "gauges.csv"},        // a rainfall file
      {".", "patched.csv", "OUT", "patched.csv"},  // the file-names file
  };
  for (const auto& c : cases) {
    const auto prepare = [&](Session& s) {
      s.files.add("gauges.csv", rain_file(1948, 1957, 6));
      s.files.add("NAMES", "A.DAT\nB.DAT\nC.DAT\ngauges.csv\n");
      s.files.add("patched.csv", "A.DAT\nB.DAT\nC.DAT\n");
    };
    Session plain, exported;
    prepare(plain);
    prepare(exported);
    const std::string answers = c.names + "\nlabel\n" + c.report + "\n2\n0\n6\n";
    plain.run_raw("0\n" + answers, "");
    exported.run_raw("0\n" + answers, c.folder);
    EXPECT_EQ(exported.status, kExitReportError) << c.victim;
    const std::string path = c.folder + (c.folder.back() == '/' ? "" : "/") + c.victim;
    EXPECT_NE(exported.console.find(" THE EXPORT FILE " + path +
                                    " WOULD REPLACE AN INPUT FILE OR THE REPORT - NOT WRITTEN\n"),
              std::string::npos)
        << c.victim;
    EXPECT_EQ(exported.files.contents(c.victim), plain.files.contents(c.victim)) << c.victim;
    EXPECT_EQ(exported.files.contents(c.report), plain.files.contents(c.report)) << c.victim;
  }
}

}  // namespace
}  // namespace tovrin
