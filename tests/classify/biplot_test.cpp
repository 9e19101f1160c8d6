#include "classify/biplot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "classify/report.h"
#include "classify_fixture.h"

namespace tovrin {
namespace {

using testing::blanks;
using testing::fill_analysis;
using testing::gauge_labels;
using testing::lines_of;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The classification that biplot_points gives from the decomposition held in
// `w` (its singular values and vectors), ready for the writer.
Classification analysed(Analysis analysis, ClassifyWork& w, int intact_row_count, int gauge_count,
                        const Components& comp, float scale) {
  Classification c = testing::classification(analysis, gauge_count);
  c.biplot.outcome = Biplot::Outcome::kAnalysed;
  c.biplot.intact_row_count = intact_row_count;
  c.biplot.first_axis = comp.first;
  c.biplot.second_axis = comp.second;
  c.biplot.share_percent = comp.share_percent;
  c.biplot.singular_values.assign(w.singular_values, w.singular_values + gauge_count);
  c.biplot.station_scale = scale;
  biplot_points(w, intact_row_count, gauge_count, comp, scale, c.biplot);
  return c;
}

TEST(CentreRows, DistancesFromRowMeansAndZeroRowsUpToTheStations) {
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  fill_analysis(w, {{1, 2, 3}, {4, 4, 4}}, 1950);
  for (int shift : {0, 1}) {
    for (float& x : w.row_means) x = 99.0f;
    for (int j = 1; j <= 3; ++j) w.decomposed(3, j) = 99.0f;
    const Shift how = shift == 0 ? Shift::kNone : Shift::kAboutMean;
    ASSERT_EQ(centre_rows(w, 2, 3, how), 3) << "shift " << shift;
    EXPECT_EQ(w.row_means[0], 2.0f);
    EXPECT_EQ(w.row_means[1], 4.0f);
    EXPECT_EQ(w.row_means[2], 0.0f);
    EXPECT_EQ(w.row_means[199], 0.0f);
    EXPECT_EQ(w.station_spreads[0], 1.0f);
    EXPECT_EQ(w.station_spreads[1], 0.0f);
    EXPECT_EQ(w.station_spreads[2], 1.0f);
    const float expected[2][3][3] = {{{1, 2, 3}, {4, 4, 4}, {0, 0, 0}},
                                     {{-1, 0, 1}, {0, 0, 0}, {0, 0, 0}}};
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(w.decomposed(i, j), expected[shift][i - 1][j - 1])
            << shift << ": " << i << "," << j;
      }
    }
  }
}

TEST(CentreRows, ShiftedRowsSumToZeroAndNoPaddingWithEnoughRows) {
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  fill_analysis(w, {{1.1f, 2.7f, 3.3f}, {0.7f, 91.3f, 12.9f}, {5.5f, 0.1f, 7.7f}}, 1);
  ASSERT_EQ(centre_rows(w, 3, 3, Shift::kAboutMean), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(w.decomposed(i, 1) + w.decomposed(i, 2) + w.decomposed(i, 3), 0.0f, 1.0E-5f)
        << "row " << i;
  }
}

TEST(ChooseComponents, FirstOfEqualMaximaAndTheRuleForTheSecond) {
  struct Case {
    std::vector<float> values;
    int first, second;
    float share, first_share, second_share;
  };
  const Case cases[] = {
      {{3, 5, 4}, 2, 3, 82.0f, 50.0f, 32.0f},
      // two equal largest: first, then second
      {{5, 5, 1}, 1, 2, 100.0f * 50.0f / 51.0f, 100.0f * 25.0f / 51.0f, 100.0f * 25.0f / 51.0f},
      {{1, 5, 5}, 2, 3, 100.0f * 50.0f / 51.0f, 100.0f * 25.0f / 51.0f, 100.0f * 25.0f / 51.0f},
      // equal smaller ones: the first
      {{4, 1, 1}, 1, 2, 100.0f * 17.0f / 18.0f, 100.0f * 16.0f / 18.0f, 100.0f / 18.0f},
      {{1, 1, 4}, 3, 1, 100.0f * 17.0f / 18.0f, 100.0f * 16.0f / 18.0f, 100.0f / 18.0f},
      {{2, 2}, 1, 1, 100.0f, 50.0f, 50.0f},  // all equal: both 1, one component twice
      {{3, 3, 3, 3, 3}, 1, 1, 40.0f, 20.0f, 20.0f},
  };
  for (const Case& c : cases) {
    const Components got = choose_components(c.values.data(), static_cast<int>(c.values.size()));
    const std::string values = ::testing::PrintToString(c.values);
    EXPECT_EQ(got.first, c.first) << values;
    EXPECT_EQ(got.second, c.second) << values;
    EXPECT_FLOAT_EQ(got.share_percent, c.share) << values;
    EXPECT_FLOAT_EQ(got.first_share_percent, c.first_share) << values;
    EXPECT_FLOAT_EQ(got.second_share_percent, c.second_share) << values;
  }
}

TEST(ChooseComponents, AllZeroValuesGiveFirstPositionsAndNaNPercentage) {
  const float values[4] = {0, 0, 0, 0};
  const Components got = choose_components(values, 4);
  EXPECT_EQ(got.first, 1);
  EXPECT_EQ(got.second, 1);
  EXPECT_TRUE(std::isnan(got.share_percent));
  EXPECT_TRUE(std::isnan(got.first_share_percent));
  EXPECT_TRUE(std::isnan(got.second_share_percent));
}

TEST(StationScale, SignOfTheFirstNoticeableLoading) {
  struct Case {
    std::vector<float> column;  // right_vectors(1..gauge_count, 2)
    float scale;
  };
  const Case cases[] = {
      {{0.0f, 0.6f, -0.8f}, std::sqrt(2.0f)},
      {{5.0E-7f, -1.0E-6f, -0.3f, 0.9f, 0.0f}, -2.0f},  // 1.0E-6 itself is not noticeable
      {{1.0E-7f, 0, 0, 0, 0}, 2.0f},                    // none noticeable: positive
      {{kNaN, kNaN}, 1.0f},
  };
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  for (const Case& c : cases) {
    const int gauge_count = static_cast<int>(c.column.size());
    for (int i = 1; i <= gauge_count; ++i) {
      w.right_vectors(i, 1) = 0.5f;
      w.right_vectors(i, 2) = c.column[i - 1];
    }
    EXPECT_EQ(station_scale(w, gauge_count, 2), c.scale) << ::testing::PrintToString(c.column);
  }
}

// Two stations, three years; the decomposition is made up: the singular
// values are (1, 3), so the first component is 2, and right_vectors(1, 2) < 0
// makes the station scale -1.
TEST(BiplotPoints, StationsSingularValuesPercentageAndYears) {
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  w.singular_values[0] = 1.0f;
  w.singular_values[1] = 3.0f;
  w.right_vectors(1, 1) = 0.6f;
  w.right_vectors(2, 1) = 0.8f;
  w.right_vectors(1, 2) = -0.8f;
  w.right_vectors(2, 2) = 0.6f;
  const float u[3][2] = {{0.25f, 1.0f}, {-1.0f, 0.0f}, {2.0f, -0.5f}};
  for (int i = 1; i <= 3; ++i) {
    w.left_vectors(i, 1) = u[i - 1][0];
    w.left_vectors(i, 2) = u[i - 1][1];
  }
  const Components comp = choose_components(w.singular_values, 2);
  const float scale = station_scale(w, 2, comp.first);
  ASSERT_EQ(scale, -1.0f);
  Classification c = analysed(Analysis::one_month(7), w, 3, 2, comp, scale);
  std::ostringstream report;
  write_components(c, report);
  EXPECT_EQ(report.str(),
            "\n"
            " THE TWO BIG PRINCIPAL COMPONENTS FOR STATIONS :\n"
            "\n"
            "    A           0.8000     -0.6000\n"
            "    B          -0.6000     -0.8000\n"
            "\n"
            "\n"
            " THE LARGEST TWO SINGULAR VALUES ARE:\n"
            "\n"
            "        3.00        1.00\n"
            "\n"
            "\n"
            " THE UNORDERED LIST OF SINGULAR VALUES IS:\n"
            "\n"
            "      1.00      3.00\n"
            " \n"
            " \n"
            " 100.00 IS THE PERCENTAGE OF THE TOTAL VARIANCE \n"
            " EXPRESSED BY THE FIRST 2 SINGULAR VALUES IN THE BIPLOT\n"
            "\n"
            " \n" +
                blanks(58) +
                " OUTPUT FOR MONTH  7\n"
                " THE TWO BIG PRINCIPAL COMPONENTS FOR THE YEARS :\n"
                "\n"
                "    a          -3.0000     -0.2500\n"
                "    b           0.0000      1.0000\n"
                "    c           1.5000     -2.0000\n");
  // The coordinates are also left in place.
  EXPECT_EQ(w.right_vectors(1, 2), 0.8f);
  EXPECT_EQ(w.left_vectors(3, 2), 1.5f);
  EXPECT_EQ(c.biplot.stations[0].pc1, 0.8f);
  EXPECT_EQ(c.biplot.rows[2].pc2, -2.0f);
}

// Stations versus months, 28 rows, all singular values equal: both
// components are 1, so column 1 is scaled twice (by the station scale 2, and
// by the singular value over the scale, 2).  Rows beyond the 26th are
// numbered.
TEST(BiplotPoints, MonthsTitleNumberedRowsAndOneColumnScaledTwice) {
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  const float v[5] = {0.5f, -0.5f, 0.5f, -0.5f, 0.0f};
  for (int k = 1; k <= 5; ++k) {
    w.singular_values[k - 1] = 4.0f;
    w.right_vectors(k, 1) = v[k - 1];
  }
  for (int i = 1; i <= 28; ++i) w.left_vectors(i, 1) = static_cast<float>(i) / 64.0f;
  const Components comp = choose_components(w.singular_values, 5);
  ASSERT_EQ(comp.first, 1);
  ASSERT_EQ(comp.second, 1);
  const Classification c =
      analysed(Analysis::stations_versus_months(), w, 28, 5, comp, station_scale(w, 5, 1));
  std::ostringstream report;
  write_components(c, report);
  const std::vector<std::string> lines = lines_of(report.str());
  ASSERT_EQ(lines.size(), 54u);
  EXPECT_EQ(lines[3], "    A           2.0000      2.0000");
  EXPECT_EQ(lines[4], "    B          -2.0000     -2.0000");
  EXPECT_EQ(lines[7], "    E           0.0000      0.0000");
  EXPECT_EQ(lines[12], "        4.00        4.00");
  EXPECT_EQ(lines[17], "      4.00      4.00      4.00      4.00      4.00");
  EXPECT_EQ(lines[20], "  40.00 IS THE PERCENTAGE OF THE TOTAL VARIANCE ");
  EXPECT_EQ(lines[23], " ");
  EXPECT_EQ(lines[24], " THE TWO BIG PRINCIPAL COMPONENTS FOR THE MONTHS :");
  EXPECT_EQ(lines[25], "");
  EXPECT_EQ(lines[26], "    a           0.0625      0.0625");
  EXPECT_EQ(lines[51], "    z           1.6250      1.6250");
  EXPECT_EQ(lines[52], "   27           1.6875      1.6875");
  EXPECT_EQ(lines[53], "   28           1.7500      1.7500");
}

// Ten stations and 28 rows: labels, letters and values continue on lines
// that start with 8 blanks; rows beyond the 26th show their number.
TEST(WritePublishedData, ContinuationLinesAndNumberedRows) {
  Classification c = testing::classification(Analysis::one_month(3), 10);
  c.biplot.intact_row_count = 28;
  for (int j = 1; j <= 10; ++j) {
    for (int i = 1; i <= 28; ++i) c.biplot.data.push_back(static_cast<float>(10 * i + j));
  }
  for (int i = 1; i <= 28; ++i) c.biplot.row_labels.push_back(1949 + i);
  std::ostringstream report;
  write_published_data(c, gauge_labels(), report);
  const std::vector<std::string> lines = lines_of(report.str());
  ASSERT_EQ(lines.size(), 68u);
  const std::vector<std::string> head = {
      blanks(58) + " OUTPUT FOR MONTH  3",
      "",
      "",
      " PUBLISH THE DATA USED IN COMPUTING THE BIPLOT",
      "",
      "        GAUGE 01GAUGE 02GAUGE 03GAUGE 04GAUGE 05GAUGE 06GAUGE 07GAUGE 08GAUGE 09",
      "        GAUGE 10",
      " ",
      "             A       B       C       D       E       F       G       H       I",
      "             J",
      " ",
      " 1950  a     11.     12.     13.     14.     15.     16.     17.     18.     19.",
      "             20.",
  };
  for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(lines[k], head[k]) << "line " << k;
  EXPECT_EQ(lines[61], " 1975  z    261."
                       "    262.    263.    264.    265.    266.    267.    268.    269.");
  EXPECT_EQ(lines[62], "            270.");
  EXPECT_EQ(lines[63], " 1976 27    271."
                       "    272.    273.    274.    275.    276.    277.    278.    279.");
  EXPECT_EQ(lines[64], "            280.");
  EXPECT_EQ(lines[65], " 1977 28    281."
                       "    282.    283.    284.    285.    286.    287.    288.    289.");
  EXPECT_EQ(lines[66], "            290.");
  EXPECT_EQ(lines[67], " ");
}

TEST(BiplotAnalysis, WithoutIntactRowOrSecondStationOnlyAMessage) {
  struct Case {
    int intact_row_count, gauge_count, month;
    std::string expected;
  };
  const auto analysis = [](int month) {
    return month == 0 ? Analysis::stations_versus_months() : Analysis::one_month(month);
  };
  const std::string closing = " \n \n --------------------------------------------------\n";
  const Case cases[] = {
      {0, 4, 4,
       " \n" + blanks(58) +
           " OUTPUT FOR MONTH  4\n"
           "  NO INTACT YEARS - CANNOT COMPUTE THE BIPLOT\n" +
           closing},
      {0, 4, 0,
       " \n  STATIONS CLASSIFIED VERSUS MONTHS (YEARS AVERAGED)  **********************\n"
       "  NO MONTHLY AVERAGES TO CLASSIFY - CANNOT COMPUTE THE BIPLOT\n" +
           closing},
      {5, 1, 11,
       " \n" + blanks(58) + " OUTPUT FOR MONTH 11\n"
       "  LESS THAN TWO STATIONS - CANNOT COMPUTE THE BIPLOT\n" + closing},
  };
  auto w = testing::new_work();
  fill_analysis(*w, {{1}, {2}, {3}, {4}, {5}}, 1950);
  for (const Case& c : cases) {
    Classification result = testing::classification(analysis(c.month), c.gauge_count);
    biplot_analysis(*w, c.intact_row_count, c.gauge_count, Shift::kNone, result.biplot,
                    result.groups);
    EXPECT_TRUE(result.groups.by_clusters.empty());
    std::ostringstream report;
    write_analysis(result, gauge_labels(), report);
    EXPECT_EQ(report.str(), c.expected) << c.intact_row_count << " rows, " << c.gauge_count << " stations";
  }
}

// The diagonal case: singular values 4, 2 and 1, so the axes show 16/21 and
// 4/21 of the sum of squares.
TEST(BiplotAnalysis, KeepsTheShareOfEachAxis) {
  auto w = testing::new_work();
  fill_analysis(*w, {{4, 0, 0}, {0, 2, 0}, {0, 0, 1}}, 1950);
  Classification result = testing::classification(Analysis::one_month(1), 3);
  biplot_analysis(*w, 3, 3, Shift::kNone, result.biplot, result.groups);
  ASSERT_EQ(result.biplot.outcome, Biplot::Outcome::kAnalysed);
  EXPECT_FLOAT_EQ(result.biplot.first_share_percent, 100.0f * 16.0f / 21.0f);
  EXPECT_FLOAT_EQ(result.biplot.second_share_percent, 100.0f * 4.0f / 21.0f);
  EXPECT_FLOAT_EQ(result.biplot.share_percent, 100.0f * 20.0f / 21.0f);
}

}  // namespace
}  // namespace tovrin
