// The exporter's files: which task writes which, replacement by a later
// run, no half-written file, every failure named on the console, and the
// files the session reads or writes never touched.
#include "export/exporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/csv_reader.h"
#include "export/export_fixture.h"
#include "export/xml_reader.h"

namespace tovrin {
namespace {

using testing::ExportFixture;

// The files each task adds to out, checked after that task and again after a refresh.
const std::vector<std::string> kAfterReading = {"out/gauges.csv", "out/index.html"};
const std::vector<std::string> kAfterCompleteness = {"out/completeness.csv", "out/completeness.svg"};
const std::vector<std::string> kAfterPatch = {"out/patched.csv", "out/patch_gauges.csv",
                                              "out/patch_passes.csv", "out/patch.svg"};
const std::vector<std::string> kAfterMonths = {"out/biplot.csv", "out/analyses.csv",
                                               "out/groups.csv", "out/biplot-months.svg"};

// exporter is built from references to files and console. Members are initialised in declaration
// order, so those two must stay declared before it.
struct ExportRun {
  MemoryFileSystem files;
  std::ostringstream console;
  ExportFixture f;
  Exporter exporter{files, "out", console};

  // Each task as the session hands it over, with the page after it.
  void read() {
    // Each helper calls task_done after its task. The tests expect index.html to exist right after
    // read, so the page is written at that point.
    exporter.data_read(f.data(), f.window(), "GAUGES.TXT", "test run", {});
    exporter.task_done();
  }
  void completeness() {
    exporter.completeness(f.completeness());
    exporter.task_done();
  }
  void patch() {
    exporter.patch(f.patch(), f.data());
    exporter.task_done();
  }
  void months() {
    exporter.stations_versus_months(f.averages(), f.context(), f.data());
    exporter.task_done();
  }
  void years() {
    exporter.stations_versus_years(f.months(), f.context(), f.data());
    exporter.task_done();
  }
  void every_task() {
    read();
    completeness();
    patch();
    months();
    years();
  }
  bool has(const std::string& name) { return files.exists(name); }
  // Looks for the hidden ".name.tmp" files under out for four of the exported names. An empty
  // result means no write left a temporary behind, whether it succeeded or failed.
  std::vector<std::string> temporaries() {
    std::vector<std::string> left;
    for (const char* n : {"gauges.csv", "index.html", "patched.csv", "outliers.csv"}) {
      if (files.exists(std::string("out/.") + n + ".tmp")) left.push_back(n);
    }
    return left;
  }
};

// Each task's files appear only once that task has run. outliers.csv and the twelve per-month
// figures come from the years task alone.
TEST(Exporter, EachTaskWritesItsFilesAndThePage) {
  ExportRun r;
  r.read();
  for (const std::string& n : kAfterReading) EXPECT_TRUE(r.has(n)) << n;
  EXPECT_FALSE(r.has("out/completeness.csv"));
  r.completeness();
  for (const std::string& n : kAfterCompleteness) EXPECT_TRUE(r.has(n)) << n;
  EXPECT_FALSE(r.has("out/patched.csv"));
  r.patch();
  for (const std::string& n : kAfterPatch) EXPECT_TRUE(r.has(n)) << n;
  r.months();
  for (const std::string& n : kAfterMonths) EXPECT_TRUE(r.has(n)) << n;
  EXPECT_FALSE(r.has("out/outliers.csv"));
  EXPECT_FALSE(r.has("out/biplot-month-01.svg"));
  r.years();
  EXPECT_TRUE(r.has("out/outliers.csv"));
  for (int m = 1; m <= 12; ++m) {
    char name[32];
    // %02d gives names from out/biplot-month-01.svg to out/biplot-month-12.svg.
    std::snprintf(name, sizeof name, "out/biplot-month-%02d.svg", m);
    EXPECT_TRUE(r.has(name)) << name;
  }
  EXPECT_EQ(r.console.str(), "");
  EXPECT_FALSE(r.exporter.failed());
  EXPECT_TRUE(r.temporaries().empty());
  // biplot.csv holds both tasks' analyses: the months and each month.
  const testing::CsvTable a = testing::read_csv(r.files.contents("out/analyses.csv"));
  // 13 rows: one from the stations-versus-months task, then one per month from the years task,
  // with month 12 last.
  ASSERT_EQ(a.rows.size(), 13u);
  EXPECT_EQ(a.at(0, "analysis"), "months");
  EXPECT_EQ(a.at(12, "analysis"), "month-12");
}

// patched.csv gives each estimate the interval its gauge's calibration on
// the data as read gives it, and no other value an interval.
TEST(Exporter, EstimatedValuesCarryTheirIntervals) {
  ExportRun r;
  r.read();
  // The copy is taken before patch() rewrites the data in place. The intervals must come from the
  // values as read.
  const auto before = std::make_unique<GaugeData>(r.f.data());
  r.patch();
  auto work = std::make_unique<PatchWork>();
  const PatchIntervals intervals = patch_intervals(*before, r.f.window(), *work);
  const testing::CsvTable t = testing::read_csv(r.files.contents("out/patched.csv"));
  int with_interval = 0;
  for (std::size_t row = 0; row < t.rows.size(); ++row) {
    if (t.at(row, "status") != "estimated") {
      // Joining the two cells gives "" only when both are empty.
      EXPECT_EQ(t.at(row, "lower") + t.at(row, "upper"), "") << row;
      continue;
    }
    // The gauge column holds a letter: 'A' maps to gauge 1, 'B' to 2. std::stoi throws if month or
    // estimate is not a number, which fails the test.
    const std::optional<Interval> i = intervals.of(t.at(row, "gauge")[0] - 'A' + 1,
                                                   std::stoi(t.at(row, "month")),
                                                   std::stoi(t.at(row, "estimate")));
    ASSERT_TRUE(i.has_value()) << row;
    EXPECT_EQ(t.at(row, "lower"), std::to_string(i->lower)) << row;
    EXPECT_EQ(t.at(row, "upper"), std::to_string(i->upper)) << row;
    ++with_interval;
  }
  // Guards against a table with no estimates passing vacuously.
  EXPECT_GT(with_interval, 0);
}

TEST(Exporter, ThePageHoldsEveryFigureAndLinksEveryTable) {
  ExportRun r;
  r.every_task();
  const std::string page = r.files.contents("out/index.html");
  const testing::XmlDocument doc = testing::read_xml(page);
  EXPECT_TRUE(doc.well_formed) << doc.fault;
  for (const char* svg : {"completeness.svg", "patch.svg", "biplot-months.svg",
                          "biplot-month-01.svg", "biplot-month-12.svg"}) {
    const std::string figure = r.files.contents(std::string("out/") + svg);
    ASSERT_FALSE(figure.empty()) << svg;
    EXPECT_NE(page.find(figure), std::string::npos) << svg << " inline";
  }
  for (const char* csv : {"gauges.csv", "completeness.csv", "patched.csv", "patch_gauges.csv",
                          "patch_passes.csv", "outliers.csv", "biplot.csv", "analyses.csv",
                          "groups.csv"}) {
    // Each table must be linked by its bare name, relative to the page in the same folder.
    EXPECT_NE(page.find(std::string("href=\"") + csv + "\""), std::string::npos) << csv;
  }
  for (const char* id : {"data", "completeness", "patch", "months", "years"}) {
    EXPECT_NE(page.find(std::string("<section id=\"") + id + "\">"), std::string::npos) << id;
  }
  // Every link leads to a section of the page or a file of the folder.
  int links = 0;
  for (const testing::XmlElement* a : doc.all("a")) {
    const std::string href = a->attr("href");
    // rfind('#', 0) == 0 tests for a '#' prefix. Such in-page links must name an existing section
    // and are not counted below.
    if (href.rfind('#', 0) == 0) {
      EXPECT_NE(page.find("<section id=\"" + href.substr(1) + "\">"), std::string::npos) << href;
    } else {
      EXPECT_TRUE(r.has("out/" + href)) << href;
      ++links;
    }
  }
  // 1 + 2 + 4 + 4 + 18 = 29 file links, in section order: data, completeness, patch, months,
  // years.
  EXPECT_EQ(links, 1 + 2 + 4 + 4 + 18);  // by section; outliers.csv and groups.csv twice
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // Nothing is fetched: no source, no link or style that leaves the folder.
  for (const char* outside : {"src=", "href=\"http", "url(http", "@import"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
}

// The groups every figure and the page show are those of groups.csv's
// matched_group, whichever task ran first: a month's figure drawn before
// the stations-versus-months grouping is drawn again when it arrives.
TEST(Exporter, FiguresAndThePageShowTheMatchedGroups) {
  // Runs both orders: months before years, and years before months, where each month's figure must
  // be redrawn once the months grouping arrives.
  for (bool months_first : {true, false}) {
    ExportRun r;
    r.read();
    if (months_first) r.months();
    r.years();
    if (!months_first) r.months();
    const testing::CsvTable groups = testing::read_csv(r.files.contents("out/groups.csv"));
    int checked = 0;
    for (std::size_t row = 0; row < groups.rows.size(); ++row) {
      // Only groupings into three clusters are checked. The 13 * 6 count below expects exactly one
      // such row per analysis and gauge.
      if (groups.at(row, "clusters") != "3") continue;
      const std::string analysis = groups.at(row, "analysis");
      const std::string figure = r.files.contents("out/biplot-" + analysis + ".svg");
      const int gauge = groups.at(row, "gauge")[0] - 'A' + 1;
      const std::string mark = "data-gauge=\"" + std::to_string(gauge) + "\" data-group=\"" +
                               groups.at(row, "group") + "\" data-matched-group=\"" +
                               groups.at(row, "matched_group") + "\"";
      EXPECT_NE(figure.find(mark), std::string::npos) << analysis << " " << mark;
      if (analysis == "months") {
        // In the months analysis, matched_group must equal group.
        EXPECT_EQ(groups.at(row, "matched_group"), groups.at(row, "group"));  // the reference
      }
      ++checked;
    }
    EXPECT_EQ(checked, 13 * 6) << months_first;
    EXPECT_EQ(r.console.str(), "");
  }
}

TEST(Exporter, ThePageShowsOnlyTheTasksRunSoFar) {
  ExportRun r;
  r.read();
  r.months();
  const std::string page = r.files.contents("out/index.html");
  EXPECT_NE(page.find("<section id=\"months\">"), std::string::npos);
  for (const char* id : {"completeness", "patch", "years"}) {
    EXPECT_EQ(page.find(std::string("<section id=\"") + id + "\">"), std::string::npos) << id;
  }
}

TEST(Exporter, ALaterRunReplacesItsFilesAndARefreshDeletesNothing) {
  ExportRun r;
  r.every_task();
  const std::string before = r.files.contents("out/completeness.csv");
  // Flags SOUTH's June 1957 as 'E' between runs. The rerun completeness table must then differ and
  // show 11 for that gauge and year.
  r.f.data().flag(testing::slot(1957), 2, 6) = 'E';
  r.completeness();
  const std::string after = r.files.contents("out/completeness.csv");
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("B,SOUTH,1957,11,true"), std::string::npos);
  // Reading again rewrites the page. It must keep every later task's files and the patch section
  // already on it.
  r.read();  // a refresh
  for (const auto* list : {&kAfterCompleteness, &kAfterPatch, &kAfterMonths}) {
    for (const std::string& n : *list) EXPECT_TRUE(r.has(n)) << n;
  }
  EXPECT_NE(r.files.contents("out/index.html").find("<section id=\"patch\">"), std::string::npos);
}

TEST(Exporter, AFileThatCannotBeWrittenIsNamedAndNeverHalfWritten) {
  ExportRun r;
  r.files.fail_writes_to("patched.csv");
  r.every_task();
  // Only patched.csv fails. It is named exactly once, with a leading space and a newline.
  EXPECT_EQ(r.console.str(), " WRITING THE EXPORT FILE out/patched.csv FAILED\n");
  EXPECT_TRUE(r.exporter.failed());
  EXPECT_FALSE(r.has("out/patched.csv"));
  EXPECT_TRUE(r.temporaries().empty());
  // A failed file stops neither the task's other files nor the later tasks.
  EXPECT_TRUE(r.has("out/patch.svg")) << "the other files are still written";
  EXPECT_TRUE(r.has("out/outliers.csv")) << "and the later tasks";
}

TEST(Exporter, AFileThatFailsLaterKeepsItsLastGoodVersion) {
  ExportRun r;
  r.every_task();
  const std::string good = r.files.contents("out/index.html");
  // Only the failing write is refused. The page already on disk keeps its earlier contents.
  r.files.fail_writes_to("index.html");
  r.completeness();
  EXPECT_EQ(r.files.contents("out/index.html"), good);
  EXPECT_EQ(r.console.str(), " WRITING THE EXPORT FILE out/index.html FAILED\n");
}

TEST(Exporter, AFolderThatCannotBeCreatedIsNamedOncePerTask) {
  MemoryFileSystem files;
  // A file at the folder's path makes creating the folder fail.
  files.add("out", "a file where the folder should be");
  std::ostringstream console;
  ExportFixture f;
  Exporter exporter(files, "out", console);
  const std::string line = " THE EXPORT FOLDER out CANNOT BE CREATED\n";
  exporter.data_read(f.data(), f.window(), "GAUGES.TXT", "x", {});
  exporter.task_done();
  exporter.completeness(f.completeness());
  exporter.task_done();
  // Two tasks give two lines, one per task, not one per file.
  EXPECT_EQ(console.str(), line + line);
  exporter.task_done();  // a page on its own names the folder itself
  EXPECT_EQ(console.str(), line + line + line);
  EXPECT_TRUE(exporter.failed());
  // The file standing where the folder should be is never replaced or removed.
  EXPECT_EQ(files.contents("out"), "a file where the folder should be");
}

TEST(Exporter, NeverWritesOverAnInputFileOrTheReport) {
  const struct {
    std::string folder;
    std::vector<std::string> protect;
    std::string victim;
    // Defaults to true, so only the last case has to spell out false.
    bool refused = true;  // false: the export never comes near the file
  } cases[] = {
      {"out", {"out/gauges.csv"}, "out/gauges.csv"},
      {"out", {"./out/../out/index.html"}, "out/index.html"},  // another name of it
      {"out/", {"out/index.html"}, "out/index.html"},
      {".", {"patched.csv"}, "patched.csv"},
      // Temporaries have names of their own: a file named as one once was is
      // left alone, and nothing is refused.
      {"out", {"out/.gauges.csv.tmp"}, "out/.gauges.csv.tmp", false},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.add_directory("out");
    files.add(c.victim, "user data");
    std::ostringstream console;
    ExportFixture f;
    Exporter exporter(files, c.folder, console);
    // protect is called before any write, so the first refusal can already see the list.
    exporter.protect(c.protect);
    exporter.data_read(f.data(), f.window(), "GAUGES.TXT", "x", {});
    exporter.patch(f.patch(), f.data());
    exporter.task_done();
    EXPECT_EQ(files.contents(c.victim), "user data") << c.victim;
    EXPECT_EQ(exporter.failed(), c.refused) << c.victim;
    if (!c.refused) continue;
    // One line for each attempt (the file, and the page each time it is written).
    std::istringstream lines(console.str());
    int n = 0;
    // Counts the console lines and requires each to be the refusal message. The page and the file
    // may each be refused more than once.
    for (std::string line; std::getline(lines, line); ++n) {
      EXPECT_EQ(line.rfind(" THE EXPORT FILE ", 0), 0u) << line;
      EXPECT_NE(line.find(" WOULD REPLACE AN INPUT FILE OR THE REPORT - NOT WRITTEN"),
                std::string::npos)
          << line;
    }
    EXPECT_GE(n, 1);
  }
}

// Without an export folder the session's sink drops every result: nothing
// is written, not even into the current folder, and nothing fails.  With
// one, the same calls write the export.
TEST(ResultSink, WithoutAFolderNothingIsWritten) {
  // With the empty folder, nothing is written anywhere. With "out", the same calls write under out
  // only.
  for (const std::string folder : {"", "out"}) {
    MemoryFileSystem files;
    std::ostringstream console;
    ExportFixture f;
    const std::unique_ptr<ResultSink> sink = result_sink(files, folder, console);
    sink->protect({"GAUGES.TXT"});
    sink->data_read(f.data(), f.window(), "GAUGES.TXT", "x", {});
    sink->task_done();
    sink->completeness(f.completeness());
    sink->patch(f.patch(), f.data());
    sink->stations_versus_months(f.averages(), f.context(), f.data());
    sink->stations_versus_years(f.months(), f.context(), f.data());
    sink->task_done();
    const bool exported = !folder.empty();
    for (const char* name : {"gauges.csv", "index.html", "patched.csv", "biplot.csv"}) {
      EXPECT_FALSE(files.exists(name)) << name;
      // Also checks the root, so an empty folder joined with "/" writes nothing there.
      EXPECT_FALSE(files.exists(std::string("/") + name)) << name;
      EXPECT_EQ(files.exists(std::string("out/") + name), exported) << name;
    }
    EXPECT_EQ(console.str(), "");
    EXPECT_FALSE(sink->failed());
  }
}

TEST(Exporter, FileNamesJoinTheFolderOnce) {
  MemoryFileSystem files;
  std::ostringstream console;
  EXPECT_EQ(Exporter(files, "results", console).path("a.csv"), "results/a.csv");
  // A trailing slash on the folder is not doubled. The root "/" becomes "/a.csv", not "//a.csv".
  EXPECT_EQ(Exporter(files, "results/", console).path("a.csv"), "results/a.csv");
  EXPECT_EQ(Exporter(files, "/", console).path("a.csv"), "/a.csv");
}

}  // namespace
}  // namespace tovrin
