// tovrin --check-patch as the command line runs it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/options.h"
#include "input/file_system.h"
#include "support/rainfall_text.h"
#include "text/stop.h"

namespace tovrin {
namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome check(MemoryFileSystem& files, std::vector<std::string> args) {
  args.insert(args.begin(), "tovrin");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::istringstream in;
  std::ostringstream out, err;
  Console console(in, out, AnswerInput::kScript);
  Outcome o;
  o.status = run_program(static_cast<int>(args.size()), argv.data(), console, err, files);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// Three gauges over `years` years from 1950, B twice A.
void add_network(MemoryFileSystem& files, int years) {
  auto gauge = [&](const char* name, int factor) {
    const auto value = [factor](int y, int k) {
      return testing::MonthValue{factor * ((y * 7 + k * 13) % 50 + 5)};
    };
    files.add(name, testing::rainfall_text(name, 1950, 1950 + years - 1, false, value));
  };
  gauge("A.DAT", 1);
  gauge("B.DAT", 2);
  gauge("C.DAT", 3);
  files.add("G.TXT", "A.DAT\nB.DAT\nC.DAT\n");
}
MemoryFileSystem network(int years) {
  MemoryFileSystem files;
  add_network(files, years);
  return files;
}

TEST(CheckPatchRun, ShowsTheTableAndWritesNothing) {
  MemoryFileSystem files = network(10);
  const Outcome o = check(files, {"--check-patch", "--names", "G.TXT", "--seed", "3"});
  EXPECT_EQ(o.status, kExitOk) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_NE(o.out.find("in the years 1950-1959 (seed 3)"), std::string::npos) << o.out;
  // 5 % of 120 values is 6 a gauge, three gauges, three repeats.
  EXPECT_NE(o.out.find("\n all                54"), std::string::npos) << o.out;
  EXPECT_EQ(check(files, {"--check-patch", "--names", "G.TXT", "--seed", "3"}).out, o.out);
  EXPECT_FALSE(files.exists("REPORT.TXT"));
}

TEST(CheckPatchRun, NothingToHideAndBadInputsEndAsSaid) {
  MemoryFileSystem few = network(1);  // 12 values a gauge: 5 % hides none
  const Outcome none = check(few, {"--check-patch", "--names", "G.TXT"});
  EXPECT_EQ(none.status, kExitDataError);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err,
            " NO GAUGE HAS ENOUGH OBSERVED VALUES IN THE WINDOW TO HIDE ANY - NOTHING TO CHECK\n");

  MemoryFileSystem files = network(10);
  const Outcome missing = check(files, {"--check-patch", "--names", "NO.TXT"});
  EXPECT_EQ(missing.status, kExitDataError);
  EXPECT_EQ(missing.err,
            " THE FILE-NAMES FILE NO.TXT DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS\n");

  const Outcome outside =
      check(files, {"--check-patch", "--names", "G.TXT", "--years", "1940:1955"});
  EXPECT_EQ(outside.status, kExitConsoleError);
  EXPECT_EQ(outside.err,
            " --years 1940:1955 LIES OUTSIDE THE YEARS OF THE DATA, 1950 TO 1959 - TOVRIN STOPS\n");

  const Outcome narrowed =
      check(files, {"--check-patch", "--names", "G.TXT", "--years", "1951:1955"});
  EXPECT_EQ(narrowed.status, kExitOk) << narrowed.err;
  EXPECT_NE(narrowed.out.find("in the years 1951-1955"), std::string::npos);
}

// A file system that fails as no file system should: by throwing, when the
// file `unreadable` is opened or the name `unresolvable` resolved.
struct ThrowingFiles : MemoryFileSystem {
  std::unique_ptr<std::istream> open_read(const std::string& name, OpenFailure* why) override {
    if (name == unreadable) throw std::runtime_error("cannot open " + name);
    return MemoryFileSystem::open_read(name, why);
  }
  std::string resolve(const std::string& name) override {
    if (name == unresolvable) throw std::runtime_error("cannot resolve " + name);
    return MemoryFileSystem::resolve(name);
  }
  std::string unreadable, unresolvable;
};

// A fault inside TOVRIN ends the check as it ends a session: one line on
// the errors and the internal-error status, after whatever was shown.
TEST(CheckPatchRun, AnInternalErrorIsNamedAndEndsWithItsStatus) {
  const struct {
    const char* unreadable;
    const char* unresolvable;
    const char* what;
    bool table_shown;
  } cases[] = {
      {"B.DAT", "", "cannot open B.DAT", false},  // while reading the rainfall files
      {"", "G.TXT", "cannot resolve G.TXT", true},  // as the export protects the inputs
  };
  for (const auto& c : cases) {
    ThrowingFiles files;
    add_network(files, 10);
    files.unreadable = c.unreadable;
    files.unresolvable = c.unresolvable;
    const Outcome o = check(files, {"--check-patch", "--names", "G.TXT", "--export", "out"});
    EXPECT_EQ(o.status, kExitInternalError) << c.what;
    EXPECT_EQ(o.err, std::string(" TOVRIN STOPPED ON AN INTERNAL ERROR: ") + c.what + "\n");
    EXPECT_EQ(o.out.find("\n all ") != std::string::npos, c.table_shown) << c.what;
  }
}

// With --export: the table as CSV (the same numbers as on the screen), its
// figure and a page with its section; the input files are left alone.
TEST(CheckPatchRun, ExportsTheTableItsFigureAndAPage) {
  MemoryFileSystem files = network(10);
  const Outcome o = check(files, {"--check-patch", "--names", "G.TXT", "--export", "out"});
  ASSERT_EQ(o.status, kExitOk) << o.err;
  const std::string csv = files.contents("out/patch_skill.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "gauge,label,method,hidden,rmse,mae,bias,coverage,mean_width\r");
  EXPECT_NE(csv.find("\nall,,patch,54,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nall,,month_mean,54,"), std::string::npos);
  EXPECT_NE(csv.find("\nB,B,best_neighbour,18,0,0,0,,\r\n"), std::string::npos) << csv;
  EXPECT_NE(files.contents("out/patch_skill.svg").find("class=\"bar\""), std::string::npos);
  const std::string page = files.contents("out/index.html");
  EXPECT_NE(page.find("<section id=\"skill\">"), std::string::npos);
  EXPECT_NE(page.find("patch_skill.csv"), std::string::npos);
  // The page's gauge table ends each row with the coverage and width the
  // screen's table shows for that gauge and for all.
  std::istringstream screen(o.out);
  int rows = 0;
  for (std::string line; std::getline(screen, line);) {
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 13 || (f[0] != "all" && f[0].size() != 1)) continue;
    const std::string ending = "<td>" + f[f.size() - 2] + "</td><td>" + f.back() + "</td></tr>";
    EXPECT_NE(page.find("<td class=\"t\">" + f[0] + "</td>"), std::string::npos) << f[0];
    EXPECT_NE(page.find(ending), std::string::npos) << line;
    ++rows;
  }
  EXPECT_EQ(rows, 4);
  EXPECT_TRUE(files.exists("out/gauges.csv"));
  EXPECT_EQ(files.contents("G.TXT"), "A.DAT\nB.DAT\nC.DAT\n");

  // STATIONS.CSV names the unit of the errors; the page describes the
  // window checked, not the data's.
  files.add("STATIONS.CSV", "file,unit,name\nA.DAT,0.1 mm,Ash\nB.DAT,0.1 mm,Birch\nC.DAT,0.1 mm,Cedar\n");
  const Outcome narrowed =
      check(files, {"--check-patch", "--names", "G.TXT", "--years", "1951:1955", "--export", "out"});
  ASSERT_EQ(narrowed.status, kExitOk) << narrowed.err;
  EXPECT_EQ(narrowed.err, "");
  const std::string heading = "\n twice; errors in ";
  EXPECT_NE(o.out.find(heading + "the units of the rainfall files; "), std::string::npos) << o.out;
  EXPECT_NE(narrowed.out.find(heading + "0.1 mm; "), std::string::npos) << narrowed.out;
  const std::string narrowed_page = files.contents("out/index.html");
  EXPECT_NE(narrowed_page.find("the year window is 1951\u20131955."), std::string::npos);
  EXPECT_EQ(narrowed_page.find("the year window is 1950"), std::string::npos);
  EXPECT_NE(narrowed_page.find("Birch"), std::string::npos);
  EXPECT_EQ(narrowed_page.find("-0.0"), std::string::npos);
  EXPECT_NE(files.contents("out/patch_skill.svg").find("(0.1 mm)"), std::string::npos);
  EXPECT_NE(files.contents("out/gauges.csv").find(",1951,1955,"), std::string::npos);

  files.add("taken", "a file");
  const Outcome refused = check(files, {"--check-patch", "--names", "G.TXT", "--export", "taken"});
  EXPECT_EQ(refused.status, kExitReportError);
  EXPECT_EQ(refused.err, " THE EXPORT FOLDER taken IS A FILE - TOVRIN STOPS\n");
}

}  // namespace
}  // namespace tovrin
