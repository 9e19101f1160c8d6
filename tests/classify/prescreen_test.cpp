#include "classify/prescreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "classify/report.h"
#include "classify_fixture.h"

namespace tovrin {
namespace {

using testing::gauge_labels;
using testing::ValueMatrix;

TEST(CountIntactYears, MissingMeansBelowMinus900AndPatchedDataCountWhole) {
  ValueMatrix values;
  values
      .row({1, 2, 3})         // intact
      .row({-999, 2, 3})      // missing
      .row({-900, 2, 3})      // -900.0 itself is a value
      .row({1, -900.5f, 3})   // missing
      .row({4, 5, 6, -999});  // intact over the first three gauges
  EXPECT_EQ(count_intact_years(values.view(3), Patched::kNo), 3);
  EXPECT_EQ(count_intact_years(values.view(4), Patched::kNo), 2);
  EXPECT_EQ(count_intact_years(values.view(3), Patched::kYes), 5);
}

TEST(ReportIntactYears, CountOnBothStreamsAndWarningWhenFewerThanStations) {
  std::ostringstream report, console;
  write_intact_years(2, 3, report, console);
  EXPECT_EQ(report.str(),
            "\n\n\n"
            " The number of intact years and of stations\n"
            "      2      3\n"
            "\n"
            " Not enough data : nyear =  2 nstat=  3\n");
  EXPECT_EQ(console.str(),
            " The number of intact years and of stations\n"
            "      2      3\n"
            "\n"
            " Not enough data : nyear =  2 nstat=  3\n");
}

TEST(ReportIntactYears, NoWarningWithAsManyIntactYearsAsStations) {
  std::ostringstream report, console;
  write_intact_years(3, 3, report, console);
  EXPECT_EQ(report.str(), "\n\n\n The number of intact years and of stations\n      3      3\n\n");
  EXPECT_EQ(console.str(), " The number of intact years and of stations\n      3      3\n\n");
}

class ScreenOutliers : public ::testing::Test {
 protected:
  // Screens the rows, adds the flags to the outlier counts and returns the
  // listing.
  std::string screen(const ValueMatrix& values, int gauge_count, int first_label) {
    Classification c = testing::classification(Analysis::one_month(1), gauge_count);
    c.row_count = values.row_count;
    c.first_label = first_label;
    for (int j = 1; j <= gauge_count; ++j) {
      for (int i = 1; i <= values.row_count; ++i)
        c.values.push_back(values.view(gauge_count)(i, j));
    }
    c.prescreen.outliers = screen_outliers(values.view(gauge_count), first_label);
    outliers = c.prescreen.outliers;
    add_outlier_counts(c, outlier_counts);
    std::ostringstream report;
    write_outliers(c, labels_, report);
    return report.str();
  }
  Labels labels_ = gauge_labels();
  std::array<int, kMaxGauges> outlier_counts = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                                5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  std::vector<Outlier> outliers;
};

// Eight gauges: the heading and each year line end in an empty line, where
// the layouts' continuation group starts and finds nothing left to write.
TEST_F(ScreenOutliers, TwoFlaggedGaugesListTheYearTwiceWithTheMarksSoFar) {
  ValueMatrix values;
  values
      .row({1000, 1000, 2000, 1000, 1000, 1000, 1000, 0})     // gauges 3 and 8 flagged
      .row({500, 500, 500, 500, 500, 500, 500, 500})          // all equal
      .row({300, -999, -999, -999, -999, -999, -999, -999});  // one value: not screened
  EXPECT_EQ(screen(values, 8, 1950),
            "\n\n"
            " Possible outliers identified by prescreening of UNSTANDARDIZED values for\n"
            "\n"
            " YEAR  INDEX GAUGE 01GAUGE 02GAUGE 03GAUGE 04GAUGE 05GAUGE 06GAUGE 07GAUGE 08\n"
            "\n"
            " \n"
            " 1950    7. |  1000.   1000.   2000.*  1000.   1000.   1000.   1000.      0. \n"
            "\n"
            " 1950    7. |  1000.   1000.   2000.*  1000.   1000.   1000.   1000.      0.*\n"
            "\n");
  const int expected[kMaxGauges] = {5, 5, 6, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  for (int j = 0; j < kMaxGauges; ++j)
    EXPECT_EQ(outlier_counts[j], expected[j]) << "gauge " << j + 1;

  // What the listing shows, as values: the distance is the one from the
  // mean of the other seven values, the threshold twice the year's spread.
  ASSERT_EQ(outliers.size(), 2u);
  const Outlier& wet = outliers[0];
  EXPECT_EQ(wet.row, 1);
  EXPECT_EQ(wet.year, 1950);
  EXPECT_EQ(wet.gauge, 3);
  EXPECT_EQ(wet.value, 2000.0f);
  EXPECT_FLOAT_EQ(wet.others_mean, 6000.0f / 7.0f);
  EXPECT_FLOAT_EQ(wet.distance, 8000.0f / 7.0f);
  EXPECT_FLOAT_EQ(wet.threshold, 2.0f * std::sqrt(2000000.0f / 7.0f));
  EXPECT_FLOAT_EQ(wet.index, 100.0f * (wet.distance - wet.threshold) / wet.threshold);
  EXPECT_TRUE(wet.listed);
  EXPECT_EQ(outliers[1].gauge, 8);
  EXPECT_FLOAT_EQ(outliers[1].others_mean, 8000.0f / 7.0f);
}

TEST_F(ScreenOutliers, MoreThanEightGaugesContinueOnLinesOfThirteenBlanks) {
  ValueMatrix values;
  values.row({1000, 1000, 2000, 1000, 1000, 1000, 1000, 1000, 0, 1000});
  EXPECT_EQ(screen(values, 10, 1960),
            "\n\n"
            " Possible outliers identified by prescreening of UNSTANDARDIZED values for\n"
            "\n"
            " YEAR  INDEX GAUGE 01GAUGE 02GAUGE 03GAUGE 04GAUGE 05GAUGE 06GAUGE 07GAUGE 08\n"
            "             GAUGE 09GAUGE 10\n"
            " \n"
            " 1960   18. |  1000.   1000.   2000.*  1000.   1000.   1000.   1000.   1000. \n"
            "                  0.   1000. \n"
            " 1960   18. |  1000.   1000.   2000.*  1000.   1000.   1000.   1000.   1000. \n"
            "                  0.*  1000. \n");
  EXPECT_EQ(outlier_counts[2], 6);
  EXPECT_EQ(outlier_counts[8], 6);
}

TEST_F(ScreenOutliers, SmallDeviationIsCountedButNotListed) {
  ValueMatrix values;
  values.row({0, 0, 0, 0, 50});  // 50 is flagged, but only 40 from the mean
  EXPECT_EQ(screen(values, 5, 1970),
            "\n\n"
            " Possible outliers identified by prescreening of UNSTANDARDIZED values for\n"
            "\n"
            " YEAR  INDEX GAUGE 01GAUGE 02GAUGE 03GAUGE 04GAUGE 05\n"
            " \n");
  EXPECT_EQ(outlier_counts[4], 6);
  EXPECT_EQ(outlier_counts[0], 5);
  ASSERT_EQ(outliers.size(), 1u);
  EXPECT_FALSE(outliers[0].listed);
  EXPECT_FLOAT_EQ(outliers[0].distance, 50.0f);
}

TEST_F(ScreenOutliers, EqualValuesAndLoneValuesFlagNothing) {
  ValueMatrix values;
  values.row({7, 7, 7, 7}).row({3, -999, -999, -999}).row({-999, -999, -999, -999});
  EXPECT_EQ(screen(values, 4, 1980),
            "\n\n"
            " Possible outliers identified by prescreening of UNSTANDARDIZED values for\n"
            "\n"
            " YEAR  INDEX GAUGE 01GAUGE 02GAUGE 03GAUGE 04\n"
            " \n"
            "  NO OUTLIERS FOUND\n");
  for (int j = 0; j < kMaxGauges; ++j) EXPECT_EQ(outlier_counts[j], 5);
}

// -900.0 is a value for the intact-year test, but the prescreen sums only
// values above -900.0; with it the mean would move and gauge 1 be flagged.
TEST_F(ScreenOutliers, MinusNineHundredIsLeftOutOfTheSums) {
  ValueMatrix values;
  values.row({-900, 0, 0, 0, 0, 500}).row({-999, 0, 0, 0, 0, 500});
  EXPECT_EQ(screen(values, 6, 1990),
            "\n\n"
            " Possible outliers identified by prescreening of UNSTANDARDIZED values for\n"
            "\n"
            " YEAR  INDEX GAUGE 01GAUGE 02GAUGE 03GAUGE 04GAUGE 05GAUGE 06\n"
            " \n"
            " 1990   12. |  -900.      0.      0.      0.      0.    500.*\n"
            " 1991   12. |  -999.      0.      0.      0.      0.    500.*\n");
  EXPECT_EQ(outlier_counts[0], 5);
  EXPECT_EQ(outlier_counts[5], 7);
}

TEST(BuildAnalysisMatrix, KeepsIntactRowsInOrderWithTheirLabels) {
  ValueMatrix values;
  values.row({1, 2, 3}).row({-999, 8, 9}).row({-900, 5, 6}).row({7, 8, -901});
  auto w = testing::new_work();
  ASSERT_EQ(build_analysis_matrix(*w, values.view(3), 1950), 2);
  EXPECT_EQ(w->row_labels[0], 1950);
  EXPECT_EQ(w->row_labels[1], 1952);
  const float expected[2][3] = {{1, 2, 3}, {-900, 5, 6}};
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(w->analysis(i, j), expected[i - 1][j - 1]) << i << "," << j;
  }
}

}  // namespace
}  // namespace tovrin
