// The exported tables say what the report and the console say.  Each golden
// session runs in memory twice, without and with an export folder: the
// console, the report and the exit status must be the same (and those of
// the case's expected files), and the tables must agree with the report
// line by line: every GROUP line, every listed outlier and the outlier
// totals, every biplot coordinate, singular value and percentage, every
// value of the patched yearly listing, and the completeness percentages of
// the console.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "completeness/completeness.h"
#include "console/tovrin.h"
#include "export/csv_reader.h"
#include "input/file_system.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;
using testing::CsvTable;
using testing::read_csv;

constexpr const char* kFolder = "xport";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool is_number(const std::string& s) {
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// One session of a golden case, run in memory.
struct Outcome {
  std::string console, report;
  int status = -1;
  MemoryFileSystem files;
};

// The case's data files: those of the folder its `data-from` names (a path
// from the top of the source tree), then its own, which win.
void add_case_files(const fs::path& dir, MemoryFileSystem& files) {
  if (fs::exists(dir / "data-from")) {
    std::string from = read_file(dir / "data-from");
    from.erase(from.find_last_not_of("\r\n") + 1);
    for (const auto& entry : fs::directory_iterator(fs::path("..") / from)) {
      if (entry.is_regular_file()) files.add(entry.path().filename().string(), read_file(entry.path()));
    }
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with(".expected") || name == "answers.txt" ||
        name == "args" || name == "status" || name == "data-from") {
      continue;
    }
    files.add(name, read_file(entry.path()));
  }
}

Outcome run_case(const fs::path& dir, const std::string& export_dir) {
  Outcome o;
  add_case_files(dir, o.files);
  std::istringstream in(read_file(dir / "answers.txt"));
  std::ostringstream out;
  RunOptions options;
  options.export_dir = export_dir;
  o.status = tovrin::run(in, out, o.files, options);
  o.console = out.str();
  o.report = o.files.contents("REPORT.TXT");
  return o;
}

// What the report says, read back.
struct Report {
  struct Grouping {
    int K = 0;
    double SSMIN = 0;
    std::vector<int> groups;
  };
  struct Listed {
    int year, gauge;
    double index, value;
  };
  std::map<std::string, std::vector<Grouping>> groupings;  // latest run of each analysis
  std::map<std::string, std::vector<std::vector<double>>> stations, rows;  // pc1, pc2
  std::map<std::string, std::vector<double>> singular_values;
  std::map<std::string, double> percentage;
  std::map<int, std::vector<Listed>> listed;  // by month, latest run
  std::vector<std::vector<int>> totals;       // each outlier-totals block
  std::map<int, std::vector<std::string>> patched_listing;  // year: one line per gauge
};

std::string month_name(int month) {
  char name[16];
  std::snprintf(name, sizeof name, "month-%02d", month);
  return name;
}

// The numbers of the `count` lines after line i that hold them (each line's
// tokens from `skip` on), skipping blank lines.
std::vector<std::string> tokens_after(const std::vector<std::string>& lines, std::size_t& i,
                                      std::size_t count, std::size_t skip) {
  std::vector<std::string> out;
  while (out.size() < count && ++i < lines.size()) {
    const std::vector<std::string> w = words(lines[i]);
    for (std::size_t k = skip; k < w.size(); ++k) out.push_back(w[k]);
  }
  return out;
}

class ReportReader {
 public:
  ReportReader(const std::string& text, int nstat) : lines_(lines_of(text)), nstat_(nstat) {}

  Report read() {
    for (i_ = 0; i_ < lines_.size(); ++i_) {
      const std::string& line = lines_[i_];
      if (line.find("STATIONS CLASSIFIED VERSUS MONTHS") != std::string::npos) start("months", 0);
      if (line == std::string(80, '-')) fresh_month_ = true;
      const std::size_t m = line.find("OUTPUT FOR MONTH");
      if (m != std::string::npos) start(month_name(std::atoi(line.c_str() + m + 16)),
                                        std::atoi(line.c_str() + m + 16));
      if (line.find("NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES") != std::string::npos) grouping();
      if (line.find("PRINCIPAL COMPONENTS FOR STATIONS") != std::string::npos) points(r_.stations);
      if (line.find("PRINCIPAL COMPONENTS FOR THE") != std::string::npos) points(r_.rows);
      if (line.find("UNORDERED LIST OF SINGULAR VALUES") != std::string::npos) singular_values();
      if (line.find("IS THE PERCENTAGE OF THE TOTAL VARIANCE") != std::string::npos) {
        r_.percentage[analysis_] = number(words(line)[0]);
      }
      if (line.size() > 13 && line.compare(11, 2, " |") == 0) listed_outlier();
      if (line.find("The total number of outliers found") != std::string::npos) totals();
      if (line.rfind(" DATA FOR YEAR", 0) == 0) listing_year();
      if (line.find("THESE DATA HAVE BEEN ROUGHLY PATCHED") != std::string::npos) {
        r_.patched_listing = listing_;
      }
      if (line.find("THE NUMBER OF YEARS WITH INTACT DATA IS") != std::string::npos) {
        last_listing_ = listing_;
      }
    }
    return r_;
  }

 private:
  // A new run of an analysis forgets what an earlier run of it said.
  void start(const std::string& name, int month) {
    if (month == 0 || fresh_month_) {
      r_.groupings.erase(name);
      if (month > 0) r_.listed.erase(month);
      if (month == 0) listing_.clear();
    }
    fresh_month_ = false;
    analysis_ = name;
    month_ = month;
  }

  void grouping() {
    Report::Grouping g;
    std::size_t j = i_ + 1;
    while (j < lines_.size() && words(lines_[j]).empty()) ++j;
    const std::vector<std::string> head = words(lines_[j]);
    g.K = std::atoi(head.at(0).c_str());
    g.SSMIN = number(head.at(1));
    while (j < lines_.size() && lines_[j].rfind(" GROUP", 0) != 0) ++j;
    for (const std::string& w : words(lines_.at(j))) {
      if (w != "GROUP") g.groups.push_back(std::atoi(w.c_str()));
    }
    r_.groupings[analysis_].push_back(g);
  }

  void points(std::map<std::string, std::vector<std::vector<double>>>& into) {
    std::vector<std::vector<double>>& list = into[analysis_];
    list.clear();
    std::size_t j = i_ + 1;
    while (j < lines_.size() && words(lines_[j]).empty()) ++j;
    for (; j < lines_.size(); ++j) {
      const std::vector<std::string> w = words(lines_[j]);
      if (w.size() != 3 && w.size() != 2) break;
      const std::size_t n = w.size();
      if (!is_number(w[n - 1]) || !is_number(w[n - 2])) break;
      list.push_back({number(w[n - 2]), number(w[n - 1])});
    }
  }

  void singular_values() {
    std::size_t j = i_;
    std::vector<double> values;
    for (const std::string& w : tokens_after(lines_, j, static_cast<std::size_t>(nstat_), 0)) {
      values.push_back(is_number(w) ? number(w) : std::nan(""));
    }
    r_.singular_values[analysis_] = values;
  }

  // A year line of the prescreen: its INDEX belongs to the rightmost mark.
  void listed_outlier() {
    Report::Listed l{std::atoi(lines_[i_].substr(0, 5).c_str()), 0,
                     number(lines_[i_].substr(5, 6)), 0};
    for (int g = 1; g <= nstat_; ++g) {
      const std::size_t line = i_ + static_cast<std::size_t>((g - 1) / 8);
      const std::size_t at = 13 + 8 * static_cast<std::size_t>((g - 1) % 8);
      if (lines_.at(line).size() > at + 7 && lines_[line][at + 7] == '*') {
        l.gauge = g;
        l.value = number(lines_[line].substr(at, 7));
      }
    }
    r_.listed[month_].push_back(l);
  }

  void totals() {
    const std::size_t label_lines = static_cast<std::size_t>((nstat_ + 9) / 10);
    std::size_t j = i_ + label_lines;
    std::vector<int> counts;
    for (const std::string& w : tokens_after(lines_, j, static_cast<std::size_t>(nstat_), 0)) {
      counts.push_back(std::atoi(w.c_str()));
    }
    r_.totals.push_back(counts);
  }

  void listing_year() {
    const int year = std::atoi(lines_[i_].c_str() + 14);
    std::vector<std::string>& rows = listing_[year];
    rows.clear();
    for (std::size_t j = i_ + 2; j < i_ + 2 + static_cast<std::size_t>(nstat_); ++j) {
      rows.push_back(lines_.at(j));
    }
  }

  std::vector<std::string> lines_;
  int nstat_;
  std::size_t i_ = 0;
  Report r_;
  std::string analysis_;
  int month_ = 0;
  bool fresh_month_ = false;
  std::map<int, std::vector<std::string>> listing_, last_listing_;
};

// The cases whose session reaches the tasks (the others stop at start-up).
const char* kCases[] = {
    "choice-3-stations-versus-months", "choice-4-twice", "choice-5-shifted", "colorado-demo",
    "completeness-tables", "many-gauges-and-years", "no-intact-year", "patch-then-classify",
    "patch-then-refresh", "three-gauges", "two-gauges", "year-dialogue-then-end",
    "export-session",
};

// A golden case run twice in memory, without and with an export folder.
struct Case {
  fs::path dir;
  Outcome plain, exported;
  int nstat = 0;

  explicit Case(const char* name) : dir(fs::path("golden") / name) {
    plain = run_case(dir, "");
    exported = run_case(dir, kFolder);
    nstat = static_cast<int>(table("gauges.csv").rows.size());
  }

  CsvTable table(const std::string& name) {
    const std::string path = std::string(kFolder) + "/" + name;
    if (!exported.files.exists(path)) return {};
    CsvTable t = read_csv(exported.files.contents(path));
    EXPECT_TRUE(t.well_formed) << name;
    return t;
  }
};

void ConsoleReportAndStatusAreThoseWithoutExport(Case& c) {
  const std::string status = fs::exists(c.dir / "status") ? read_file(c.dir / "status") : "0";
  EXPECT_EQ(c.plain.status, std::atoi(status.c_str()));
  EXPECT_EQ(c.plain.console, read_file(c.dir / "console.expected"));
  EXPECT_EQ(c.plain.report, read_file(c.dir / "REPORT.TXT.expected"));
  EXPECT_EQ(c.exported.console, c.plain.console);
  EXPECT_EQ(c.exported.report, c.plain.report);
  EXPECT_EQ(c.exported.status, c.plain.status);
}

void GaugesAreTheFilesTheReportLists(Case& c) {
  const CsvTable gauges = c.table("gauges.csv");
  const std::vector<std::string> lines = lines_of(c.plain.report);
  std::vector<std::string> listed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("THE GAUGE CODES ARE:") == std::string::npos) continue;
    for (std::size_t j = i + 1; j < lines.size() && listed.size() < gauges.rows.size(); ++j) {
      const std::vector<std::string> w = words(lines[j]);
      if (!w.empty()) listed.push_back(w[0]);
    }
  }
  ASSERT_EQ(listed.size(), gauges.rows.size());
  for (std::size_t r = 0; r < listed.size(); ++r) EXPECT_EQ(gauges.at(r, "file"), listed[r]);
}

void EveryGroupLineOfTheReport(Case& c) {
  const Report report = ReportReader(c.plain.report, c.nstat).read();
  const CsvTable groups = c.table("groups.csv");
  std::map<std::string, std::vector<Report::Grouping>> from_csv;
  for (std::size_t r = 0; r < groups.rows.size(); ++r) {
    auto& list = from_csv[groups.at(r, "analysis")];
    const int K = std::atoi(groups.at(r, "clusters").c_str());
    if (list.empty() || list.back().K != K) {
      list.push_back({K, number(groups.at(r, "min_sum_of_squares")), {}});
    }
    list.back().groups.push_back(std::atoi(groups.at(r, "group").c_str()));
  }
  EXPECT_EQ(from_csv.size(), report.groupings.size());
  for (const auto& [analysis, blocks] : report.groupings) {
    const auto& csv = from_csv[analysis];
    ASSERT_EQ(csv.size(), blocks.size()) << analysis;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      EXPECT_EQ(csv[k].K, blocks[k].K) << analysis;
      EXPECT_EQ(csv[k].groups, blocks[k].groups) << analysis << " K=" << blocks[k].K;
      // G15.4: four significant digits.
      EXPECT_NEAR(csv[k].SSMIN, blocks[k].SSMIN, 5e-4 * std::fabs(blocks[k].SSMIN) + 1e-9)
          << analysis << " K=" << blocks[k].K;
    }
  }
}

void EveryBiplotCoordinateSingularValueAndPercentage(Case& c) {
  const Report report = ReportReader(c.plain.report, c.nstat).read();
  const CsvTable biplot = c.table("biplot.csv");
  std::map<std::string, std::vector<std::vector<double>>> stations, rows;
  for (std::size_t r = 0; r < biplot.rows.size(); ++r) {
    auto& into = biplot.at(r, "kind") == "station" ? stations : rows;
    into[biplot.at(r, "analysis")].push_back(
        {testing::number(biplot.at(r, "pc1")), testing::number(biplot.at(r, "pc2"))});
  }
  for (const auto* pair : {&stations, &rows}) {
    const auto& in_report = pair == &stations ? report.stations : report.rows;
    for (const auto& [analysis, points] : *pair) {
      const auto it = in_report.find(analysis);
      ASSERT_NE(it, in_report.end()) << analysis;
      ASSERT_EQ(points.size(), it->second.size()) << analysis;
      for (std::size_t k = 0; k < points.size(); ++k) {
        for (int c = 0; c < 2; ++c) {
          if (std::isnan(points[k][c])) continue;  // an empty cell; the report shows NaN
          EXPECT_NEAR(points[k][c], it->second[k][c], 0.00005 + 1e-6 * std::fabs(points[k][c]))
              << analysis << " point " << k;
        }
      }
    }
  }
  const CsvTable analyses = c.table("analyses.csv");
  for (std::size_t r = 0; r < analyses.rows.size(); ++r) {
    const std::string analysis = analyses.at(r, "analysis");
    if (analyses.at(r, "outcome") != "analysed") continue;
    const double share = testing::number(analyses.at(r, "biplot_share"));
    if (!std::isnan(share)) {
      EXPECT_NEAR(share, report.percentage.at(analysis), 0.005001) << analysis;
    }
    const std::vector<double>& w = report.singular_values.at(analysis);
    for (int k = 1; k <= c.nstat; ++k) {
      const double v = testing::number(analyses.at(r, "singular_value_" + std::to_string(k)));
      if (!std::isnan(w[k - 1])) {
        EXPECT_NEAR(v, w[k - 1], 0.005001 + 1e-6 * v) << analysis << " " << k;
      }
    }
  }
}

void EveryListedOutlierAndTheTotals(Case& c) {
  const Report report = ReportReader(c.plain.report, c.nstat).read();
  const CsvTable outliers = c.table("outliers.csv");
  if (outliers.header.empty()) {
    EXPECT_TRUE(report.listed.empty());
    return;
  }
  std::map<int, std::vector<Report::Listed>> listed;
  std::vector<int> counts(static_cast<std::size_t>(c.nstat), 0);
  for (std::size_t r = 0; r < outliers.rows.size(); ++r) {
    const int gauge = outliers.at(r, "gauge")[0] - 'A' + 1;
    ++counts[static_cast<std::size_t>(gauge - 1)];
    if (outliers.at(r, "listed") != "true") continue;
    listed[std::atoi(outliers.at(r, "month").c_str())].push_back(
        {std::atoi(outliers.at(r, "year").c_str()), gauge,
         std::nearbyint(testing::number(outliers.at(r, "index"))),
         std::nearbyint(testing::number(outliers.at(r, "value")))});
    // After a patch a value with a flag is an estimate; before, nothing is.
    const bool estimated = outliers.at(r, "status") == "estimated";
    EXPECT_TRUE(!estimated || !outliers.at(r, "flag").empty());
  }
  for (int month = 1; month <= kMonths; ++month) {
    const auto& csv = listed[month];
    const auto it = report.listed.find(month);
    const std::size_t n = it == report.listed.end() ? 0 : it->second.size();
    ASSERT_EQ(csv.size(), n) << "month " << month;
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(csv[k].year, it->second[k].year) << month;
      EXPECT_EQ(csv[k].gauge, it->second[k].gauge) << month << " " << csv[k].year;
      EXPECT_EQ(csv[k].index, it->second[k].index) << month << " " << csv[k].year;
      EXPECT_EQ(csv[k].value, it->second[k].value) << month << " " << csv[k].year;
    }
  }
  // The totals add up over the session: the last block less the one before.
  ASSERT_FALSE(report.totals.empty());
  std::vector<int> added = report.totals.back();
  if (report.totals.size() > 1) {
    const std::vector<int>& before = report.totals[report.totals.size() - 2];
    for (std::size_t g = 0; g < added.size(); ++g) added[g] -= before[g];
  }
  EXPECT_EQ(counts, added);
}

void EveryValueOfThePatchedListing(Case& c) {
  const Report report = ReportReader(c.plain.report, c.nstat).read();
  const CsvTable patched = c.table("patched.csv");
  if (patched.header.empty() || report.patched_listing.empty()) return;
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> csv;  // (year, gauge)
  std::map<std::pair<int, int>, std::vector<std::pair<std::string, std::string>>> by_year_gauge;
  for (std::size_t r = 0; r < patched.rows.size(); ++r) {
    const int gauge = patched.at(r, "gauge")[0] - 'A' + 1;
    by_year_gauge[{std::atoi(patched.at(r, "year").c_str()), gauge}].push_back(
        {patched.at(r, "estimate"), patched.at(r, "flag")});
  }
  int compared = 0;
  for (const auto& [year, lines] : report.patched_listing) {
    for (int g = 1; g <= c.nstat; ++g) {
      const auto it = by_year_gauge.find({year, g});
      ASSERT_NE(it, by_year_gauge.end()) << year << " " << g;
      const std::string& line = lines[static_cast<std::size_t>(g - 1)];
      for (int m = 1; m <= kMonths; ++m) {
        const std::size_t at = 1 + 6 * static_cast<std::size_t>(m - 1);
        const std::string value = words(line.substr(at, 5)).at(0);
        const std::string flag = line[at + 5] == ' ' ? "" : std::string(1, line[at + 5]);
        EXPECT_EQ(it->second[m - 1].first, value) << year << " gauge " << g << " month " << m;
        EXPECT_EQ(it->second[m - 1].second, flag) << year << " gauge " << g << " month " << m;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

// The first completeness table of the console, for the years of the window,
// from the intact months of completeness.csv.
void CompletenessPercentagesOfTheConsole(Case& c) {
  const CsvTable table = c.table("completeness.csv");
  if (table.header.empty()) return;
  std::map<int, int> intact;  // by year, over the gauges
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    intact[std::atoi(table.at(r, "year").c_str())] +=
        std::atoi(table.at(r, "intact_months").c_str());
  }
  const std::vector<std::string> lines = lines_of(c.plain.console);
  std::size_t title = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("Percentage of Intact data in each year") != std::string::npos) title = i;
  }
  ASSERT_LT(title, lines.size());
  std::map<int, int> shown;
  for (std::size_t i = title + 3; i < title + 3 + 20 && i < lines.size(); ++i) {
    const std::vector<std::string> w = words(lines[i]);
    for (std::size_t k = 1; k < w.size(); ++k) {
      shown[std::atoi(w[0].c_str()) + static_cast<int>(k) - 1] = std::atoi(w[k].c_str());
    }
  }
  for (const auto& [year, months] : intact) {
    EXPECT_EQ(shown.at(year), intact_percentage(months, static_cast<float>(c.nstat * kMonths)))
        << year;
  }
}

// One test per case, so that each session runs once per check of it.
class CrossCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(CrossCheck, TablesSayWhatTheReportAndTheConsoleSay) {
  Case c(GetParam());
  ASSERT_TRUE(fs::exists(c.dir / "answers.txt")) << c.dir;
  const struct {
    const char* name;
    void (*check)(Case&);
  } checks[] = {
      {"console, report and status", ConsoleReportAndStatusAreThoseWithoutExport},
      {"gauges", GaugesAreTheFilesTheReportLists},
      {"groups", EveryGroupLineOfTheReport},
      {"biplots", EveryBiplotCoordinateSingularValueAndPercentage},
      {"outliers", EveryListedOutlierAndTheTotals},
      {"patched listing", EveryValueOfThePatchedListing},
      {"completeness", CompletenessPercentagesOfTheConsole},
  };
  for (const auto& check : checks) {
    SCOPED_TRACE(check.name);
    check.check(c);
  }
}

INSTANTIATE_TEST_SUITE_P(GoldenRuns, CrossCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace tovrin
