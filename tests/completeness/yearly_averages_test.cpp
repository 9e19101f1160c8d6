#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "completeness/completeness.h"
#include "completeness/gauge_fixture.h"

namespace tovrin {
namespace {

using testing::Gauges;

constexpr char kHashes[] =
    " # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # \n";

struct AveragesRun {
  std::string report;
  YearlyAverages result;
  float mean(int month, int gauge) const { return result.monthly_means(month, gauge); }
};

AveragesRun run_averages(const Gauges& g, int first_year, int last_year, int patched) {
  AveragesRun run;
  run.result = yearly_averages(g.data(), YearWindow::of(first_year, last_year),
                               patched == 0 ? Patched::kNo : Patched::kYes);
  std::ostringstream report;
  write_yearly_listing(g.data(), run.result, report);
  run.report = report.str();
  return run;
}

// Two gauges over 1950-1952; only 1951 has every flag blank.  1950 has an
// "E" for gauge 2 in March, 1952 a "+" for gauge 1 in December.
Gauges three_years() {
  Gauges g(2);
  g.year(1950, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
      .year(1950, 2, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, "  E         ")
      .year(1951, 1, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
      .year(1951, 2, {40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150})
      .year(1952, 1, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, "           +")
      .year(1952, 2, {70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180});
  return g;
}

constexpr char kThreeYearsListing[] = R"(



 DATA FOR YEAR 1950

     1     2     3     4     5     6     7     8     9    10    11    12 
    10    20    30E   40    50    60    70    80    90   100   110   120 

 CURRENT TOTAL OF INTACT YEARS IS  0

 DATA FOR YEAR 1951

     4     5     6     7     8     9    10    11    12    13    14    15 
    40    50    60    70    80    90   100   110   120   130   140   150 

 CURRENT TOTAL OF INTACT YEARS IS  1

 DATA FOR YEAR 1952

     7     8     9    10    11    12    13    14    15    16    17    18+
    70    80    90   100   110   120   130   140   150   160   170   180 

 CURRENT TOTAL OF INTACT YEARS IS  1


  THE NUMBER OF YEARS WITH INTACT DATA IS   1


)";

TEST(YearlyAverages, OnlyTheIntactMiddleYearIsAveraged) {
  const AveragesRun run = run_averages(three_years(), 1950, 1952, 0);
  EXPECT_EQ(run.report, kThreeYearsListing);
  for (int month = 1; month <= kMonths; ++month) {
    EXPECT_EQ(run.mean(month, 1), static_cast<float>(month + 3));
    EXPECT_EQ(run.mean(month, 2), static_cast<float>(10 * (month + 3)));
    EXPECT_EQ(run.mean(month, 3), 0.0f) << "columns beyond gauge_count stay 0";
  }
  EXPECT_EQ(run.result.intact, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(run.result.intact_years, 1);
}

TEST(YearlyAverages, PatchedDataAverageEveryYearUnderTheBanner) {
  const AveragesRun run = run_averages(three_years(), 1950, 1952, 1);
  const std::string expected = std::string(kThreeYearsListing) + kHashes +
                               " # # # # # THESE DATA HAVE BEEN ROUGHLY PATCHED FOR "
                               "CLASSIFICATION # # # # # \n" +
                               kHashes + "\n\n";
  EXPECT_EQ(run.report, expected);
  for (int month = 1; month <= kMonths; ++month) {
    // (month + month+3 + month+6) / 3
    EXPECT_EQ(run.mean(month, 1), static_cast<float>(month + 3));
    EXPECT_EQ(run.mean(month, 2), static_cast<float>(10 * (month + 3)));
  }
}

TEST(YearlyAverages, UncoveredSlotListsZeroAtAndWideValuesShowAsterisks) {
  Gauges g(1);
  g.flat(1950, 1, 42).value(1950, 1, 4, 123456);
  const AveragesRun run = run_averages(g, 1949, 1950, 0);
  EXPECT_NE(run.report.find("\n     0@    0@    0@    0@    0@    0@    0@    0@    0@    0@    0@"
                            "    0@\n"),
            std::string::npos);
  EXPECT_NE(run.report.find("\n    42    42    42 *****    42 "), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("INTACT YEARS IS  0\n"), std::string::npos) << "1949 is not intact";
  EXPECT_EQ(run.mean(4, 1), 123456.0f);
}

TEST(YearlyAverages, NothingToAverageGivesNaN) {
  Gauges g(2);
  g.flat(1950, 1, 3).flat(1950, 2, 3).flag(1950, 2, 5, 'E');
  for (int first_year : {1950, 1951}) {  // no intact year; a window without years
    const AveragesRun run = run_averages(g, first_year, 1950, 0);
    EXPECT_NE(run.report.find("  THE NUMBER OF YEARS WITH INTACT DATA IS   0\n"),
              std::string::npos);
    for (int gauge = 1; gauge <= 2; ++gauge) {
      for (int month = 1; month <= kMonths; ++month) {
        EXPECT_TRUE(std::isnan(run.mean(month, gauge)));
      }
    }
  }
}

TEST(YearlyAverages, SumsAreSinglePrecisionInYearOrder) {
  // 2**24 + 1 + 1 stays 2**24 in a 32-bit running sum; exact arithmetic
  // would give 16777218 / 3 = 5592406.
  Gauges g(1);
  g.flat(1950, 1, 16777216).flat(1951, 1, 1).flat(1952, 1, 1).flag(1952, 1, 1, 'E');
  const AveragesRun run = run_averages(g, 1950, 1952, 1);
  EXPECT_EQ(run.mean(1, 1), 16777216.0f / 3.0f);
  EXPECT_NE(run.mean(1, 1), 5592406.0f);
}

}  // namespace
}  // namespace tovrin
