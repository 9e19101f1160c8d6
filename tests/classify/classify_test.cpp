// Whole classifications through gog: the prescreen, the biplot report (up to
// the plots, which belong to the plot module) and the grouping.
#include "classify/classify.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classify/biplot.h"
#include "classify/work.h"
#include "classify_fixture.h"

namespace tovrin {
namespace {

using testing::blanks;
using testing::gauge_labels;
using testing::lines_of;
using testing::ValueMatrix;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const std::string kDashes = " --------------------------------------------------";

struct Outcome {
  std::string report;
  std::string console;
  std::array<int, kMaxGauges> outlier_counts{};
};

// Classifies `values` in `work` (fresh storage when none is given).
Outcome classify(CFMatrix values, int first_label, int month, Patched patched = Patched::kNo,
                 Shift shift = Shift::kNone, ClassifyWork* work = nullptr) {
  Outcome run;
  std::ostringstream report, console;
  std::unique_ptr<ClassifyWork> own = work ? nullptr : testing::new_work();
  const Analysis analysis =
      month == 0 ? Analysis::stations_versus_months() : Analysis::one_month(month);
  const Classification c =
      classify(work ? *work : *own, values, first_label, analysis, patched, shift);
  add_outlier_counts(c, run.outlier_counts);
  write_classification(c, gauge_labels(), report, console);
  run.report = report.str();
  run.console = console.str();
  return run;
}

// The report up to the title of the stations plot, and from the grouping's
// month heading (after the plots and their three empty lines) to the end.
struct Sections {
  std::string head;
  std::string tail;
  bool years_plot_titled = false;
};

Sections split(const std::string& report, const std::string& grouping_start) {
  Sections s;
  const std::string plots = "  THE BIPLOT FOR THE STATIONS " + kDashes.substr(1) + "\n";
  const std::size_t p = report.find(plots);
  const std::size_t g = report.rfind(" \n \n \n" + grouping_start);
  if (p == std::string::npos || g == std::string::npos || g < p) return s;
  s.head = report.substr(0, p + plots.size());
  s.tail = report.substr(g + 6);
  s.years_plot_titled = report.find("  THE BIPLOT FOR THE YEARS    " + kDashes.substr(1) + "\n",
                                    p) < g;
  return s;
}

// Three years, each with one gauge wet: the matrix decomposed is
// diag(4, 2, 1), whose singular vectors are the unit vectors.  The station
// scale is -sqrt(2) once the decomposition has made right_vectors(1, 1)
// negative; either sign gives the same coordinates.
TEST(Classify, DiagonalMonthWholeReport) {
  ValueMatrix values;
  values.row({4, 0, 0}).row({0, 2, 0}).row({0, 0, 1});
  const Outcome run = classify(values.view(3), 1950, 5);
  EXPECT_EQ(run.console, " The number of intact years and of stations\n      3      3\n\n");
  const std::string month = blanks(58) + " OUTPUT FOR MONTH  5\n";
  const Sections s = split(run.report, month);
  EXPECT_EQ(s.head,
            "\n\n\n"
            " The number of intact years and of stations\n"
            "      3      3\n"
            "\n"
            "\n\n"
            " Possible outliers identified by prescreening of UNSTANDARDIZED values for\n"
            "\n"
            " YEAR  INDEX GAUGE 01GAUGE 02GAUGE 03\n"
            " \n"
            "  NO OUTLIERS FOUND\n"
            " \n" +
                month +
                "\n"
                " THE TWO BIG PRINCIPAL COMPONENTS FOR STATIONS :\n"
                "\n"
                "    A           1.4142      0.0000\n"
                "    B           0.0000      1.4142\n"
                "    C           0.0000      0.0000\n"
                "\n\n"
                " THE LARGEST TWO SINGULAR VALUES ARE:\n"
                "\n"
                "        4.00        2.00\n"
                "\n\n"
                " THE UNORDERED LIST OF SINGULAR VALUES IS:\n"
                "\n"
                "      4.00      2.00      1.00\n"
                " \n \n"
                "  95.24 IS THE PERCENTAGE OF THE TOTAL VARIANCE \n"
                " EXPRESSED BY THE FIRST 2 SINGULAR VALUES IN THE BIPLOT\n"
                "\n"
                " \n" +
                month +
                " THE TWO BIG PRINCIPAL COMPONENTS FOR THE YEARS :\n"
                "\n"
                "    a           2.8284      0.0000\n"
                "    b           0.0000      1.4142\n"
                "    c           0.0000      0.0000\n" +
                month +
                "\n\n"
                " PUBLISH THE DATA USED IN COMPUTING THE BIPLOT\n"
                "\n"
                "        GAUGE 01GAUGE 02GAUGE 03\n"
                " \n"
                "             A       B       C\n"
                " \n"
                " 1950  a      4.      0.      0.\n"
                " 1951  b      0.      2.      0.\n"
                " 1952  c      0.      0.      1.\n"
                " \n"
                "\f" +
                blanks(57) + " OUTPUT FOR MONTH  5\n" + "  THE BIPLOT FOR THE STATIONS " +
                kDashes.substr(1) + "\n");
  EXPECT_TRUE(s.years_plot_titled);
  EXPECT_EQ(s.tail, month + kDashes +
                        "\n"
                        " \n"
                        "  NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES\n"
                        " \n"
                        "     2      2.500    \n"
                        " \n"
                        "  CLUSTER MEMBERSHIP OF EACH STATION\n"
                        "\n"
                        " LABEL   A  B  C\n"
                        " GROUP   2  1  1\n"
                        " \n"
                        " \n"
                        " \n" +
                        kDashes + "\n");
  for (int j = 0; j < kMaxGauges; ++j) EXPECT_EQ(run.outlier_counts[j], 0);
}

// The grouping works on the analysis matrix as it is and ranks by the distances
// from the row means, so the shift changes the biplot but not the grouping.
TEST(Classify, ShiftLeavesTheGroupingAlone) {
  ValueMatrix values;
  values.row({10, 12, 30, 31, 29}).row({50, 48, 5, 7, 6}).row({20, 25, 22, 60, 58});
  const std::string month = blanks(58) + " OUTPUT FOR MONTH  8\n";
  auto work = testing::new_work();
  const Outcome plain = classify(values.view(5), 1990, 8, Patched::kNo, Shift::kNone, work.get());
  const float spreads_plain[3] = {work->station_spreads[0], work->station_spreads[1],
                                  work->station_spreads[4]};
  const Outcome shifted =
      classify(values.view(5), 1990, 8, Patched::kNo, Shift::kAboutMean, work.get());
  EXPECT_EQ(work->station_spreads[0], spreads_plain[0]);
  EXPECT_EQ(work->station_spreads[1], spreads_plain[1]);
  EXPECT_EQ(work->station_spreads[4], spreads_plain[2]);
  const Sections a = split(plain.report, month);
  const Sections b = split(shifted.report, month);
  ASSERT_FALSE(a.tail.empty());
  EXPECT_EQ(a.tail, b.tail);
  EXPECT_NE(a.head, b.head);
}

// Stations versus months: no count, no prescreen, the outlier counts
// untouched.  A month
// without any intact year has NaN averages; it is an intact row all the
// same, and the report must come through readable to its last line.
// Averages over no intact year are not numbers: such a month is left out of
// the analysis, and with no month left the report says so.
TEST(Classify, StationsVersusMonthsLeavesOutMonthsOfNaN) {
  float averages[12 * kMaxGauges] = {};
  for (int j = 1; j <= 4; ++j) {
    for (int i = 1; i <= 12; ++i)
      averages[(j - 1) * 12 + (i - 1)] = static_cast<float>(i * j % 7 * 10);
    averages[(j - 1) * 12 + 1] = kNaN;
  }
  const Outcome run = classify(CFMatrix{averages, 12, 12, 4}, 1, 0);
  EXPECT_EQ(run.console, "");
  for (int j = 0; j < kMaxGauges; ++j) EXPECT_EQ(run.outlier_counts[j], 0);
  const std::vector<std::string> lines = lines_of(run.report);
  auto has = [&](const std::string& line) {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("    1  a     10.     20.     30.     40."));
  EXPECT_TRUE(has("    3  b     30.     60.     20.     50."));
  EXPECT_TRUE(has("   12  k     50.     30.     10.     60."));
  EXPECT_EQ(run.report.find("NaN"), std::string::npos);

  for (float& x : averages) x = kNaN;
  const Outcome none = classify(CFMatrix{averages, 12, 12, 4}, 1, 0);
  EXPECT_EQ(none.report,
            " \n  STATIONS CLASSIFIED VERSUS MONTHS (YEARS AVERAGED)  **********************\n"
            "  NO MONTHLY AVERAGES TO CLASSIFY - CANNOT COMPUTE THE BIPLOT\n \n \n" +
                kDashes + "\n");
}

// A dry month: 0 at every gauge in every year.  Every singular value is 0,
// the percentage is 0/0, and every k-means try ends with an empty cluster;
// the minimum must not be the total that the month before left in the
// within-cluster sums.
TEST(Classify, DryMonthAfterAWetOne) {
  ValueMatrix wet;
  wet.row({10, 12, 30, 31}).row({50, 48, 5, 7}).row({20, 25, 22, 60}).row({1, 2, 3, 4});
  auto work = testing::new_work();  // the same storage for both months
  classify(wet.view(4), 1990, 1, Patched::kNo, Shift::kNone, work.get());
  ValueMatrix dry;
  for (int i = 0; i < 5; ++i) dry.row({0, 0, 0, 0});
  const Outcome run = classify(dry.view(4), 1990, 2, Patched::kNo, Shift::kNone, work.get());
  const std::vector<std::string> lines = lines_of(run.report);
  auto count = [&](const std::string& line) {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
  };
  EXPECT_EQ(count("  NO OUTLIERS FOUND"), 1);
  EXPECT_EQ(count("        0.00        0.00"), 1);
  EXPECT_EQ(count("    NaN IS THE PERCENTAGE OF THE TOTAL VARIANCE "), 1);
  EXPECT_EQ(count(" IFAULT = 1 - RETURNING FROM STATEMENT 100"), 6);
  EXPECT_EQ(count("     3     0.1000E+11"), 1);
  EXPECT_EQ(count("     2     0.1000E+11"), 1);
  EXPECT_EQ(count(" GROUP   1  1  1  1"), 2);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kDashes);
}

// Fewer intact years than stations: the warning on both streams, the
// decomposition on a padded matrix, and only the real rows in the report.
// Patched data count every year as intact, but a row with a missing value
// still stays out of the analysis.
TEST(Classify, NotEnoughDataListsOnlyTheIntactRows) {
  ValueMatrix values;
  values.row({10, 20, 30, 40}).row({-999, 5, 5, 5}).row({40, 30, 20, 10});
  for (Patched state : {Patched::kNo, Patched::kYes}) {
    const Outcome run = classify(values.view(4), 1950, 6, state);
    const bool patched = state == Patched::kYes;
    const std::string count = patched ? "      3      4" : "      2      4";
    const std::string warning = patched ? " Not enough data : nyear =  3 nstat=  4"
                                        : " Not enough data : nyear =  2 nstat=  4";
    EXPECT_EQ(run.console,
              " The number of intact years and of stations\n" + count + "\n\n" + warning + "\n");
    const std::vector<std::string> lines = lines_of(run.report);
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[4], count);
    EXPECT_EQ(lines[6], warning);
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != " THE TWO BIG PRINCIPAL COMPONENTS FOR THE YEARS :") ++k;
    ASSERT_LT(k + 4, lines.size());
    EXPECT_EQ(lines[k + 2].substr(0, 5), "    a");
    EXPECT_EQ(lines[k + 3].substr(0, 5), "    b");
    EXPECT_EQ(lines[k + 4], blanks(58) + " OUTPUT FOR MONTH  6");
    while (k < lines.size() && lines[k].substr(0, 5) != " 1950") ++k;
    ASSERT_LT(k + 2, lines.size());
    EXPECT_EQ(lines[k], " 1950  a     10.     20.     30.     40.");
    EXPECT_EQ(lines[k + 1], " 1952  b     40.     30.     20.     10.");
    EXPECT_EQ(lines[k + 2], " ");
  }
}

}  // namespace
}  // namespace tovrin
