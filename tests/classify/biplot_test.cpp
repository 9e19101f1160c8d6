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
// `w` (W, U and V), ready for the writer.
Classification analysed(Analysis analysis, ClassifyWork& w, int intact_row_count, int gauge_count,
                        const Components& comp, float SCL) {
  Classification c = testing::classification(analysis, gauge_count);
  c.biplot.outcome = Biplot::Outcome::kAnalysed;
  c.biplot.intact_row_count = intact_row_count;
  c.biplot.first_axis = comp.IMAX;
  c.biplot.second_axis = comp.ISEC;
  c.biplot.share_percent = comp.PCT;
  c.biplot.singular_values.assign(w.W, w.W + gauge_count);
  c.biplot.station_scale = SCL;
  biplot_points(w, intact_row_count, gauge_count, comp, SCL, c.biplot);
  return c;
}

TEST(CentreRows, DistancesFromRowMeansAndZeroRowsUpToTheStations) {
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  fill_analysis(w, {{1, 2, 3}, {4, 4, 4}}, 1950);
  for (int shift : {0, 1}) {
    for (float& x : w.XM) x = 99.0f;
    for (int j = 1; j <= 3; ++j) w.B(3, j) = 99.0f;
    const Shift how = shift == 0 ? Shift::kNone : Shift::kAboutMean;
    ASSERT_EQ(centre_rows(w, 2, 3, how), 3) << "shift " << shift;
    EXPECT_EQ(w.XM[0], 2.0f);
    EXPECT_EQ(w.XM[1], 4.0f);
    EXPECT_EQ(w.XM[2], 0.0f);
    EXPECT_EQ(w.XM[199], 0.0f);
    EXPECT_EQ(w.DST[0], 1.0f);
    EXPECT_EQ(w.DST[1], 0.0f);
    EXPECT_EQ(w.DST[2], 1.0f);
    const float expected[2][3][3] = {{{1, 2, 3}, {4, 4, 4}, {0, 0, 0}},
                                     {{-1, 0, 1}, {0, 0, 0}, {0, 0, 0}}};
    for (int i = 1; i <= 3; ++i) {
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(w.B(i, j), expected[shift][i - 1][j - 1]) << shift << ": " << i << "," << j;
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
    EXPECT_NEAR(w.B(i, 1) + w.B(i, 2) + w.B(i, 3), 0.0f, 1.0E-5f) << "row " << i;
  }
}

TEST(ChooseComponents, FirstOfEqualMaximaAndTheRuleForTheSecond) {
  struct Case {
    std::vector<float> W;
    int IMAX, ISEC;
    float PCT, PCT1, PCT2;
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
    const Components got = choose_components(c.W.data(), static_cast<int>(c.W.size()));
    EXPECT_EQ(got.IMAX, c.IMAX) << ::testing::PrintToString(c.W);
    EXPECT_EQ(got.ISEC, c.ISEC) << ::testing::PrintToString(c.W);
    EXPECT_FLOAT_EQ(got.PCT, c.PCT) << ::testing::PrintToString(c.W);
    EXPECT_FLOAT_EQ(got.PCT1, c.PCT1) << ::testing::PrintToString(c.W);
    EXPECT_FLOAT_EQ(got.PCT2, c.PCT2) << ::testing::PrintToString(c.W);
  }
}

TEST(ChooseComponents, AllZeroValuesGiveFirstPositionsAndNaNPercentage) {
  const float W[4] = {0, 0, 0, 0};
  const Components got = choose_components(W, 4);
  EXPECT_EQ(got.IMAX, 1);
  EXPECT_EQ(got.ISEC, 1);
  EXPECT_TRUE(std::isnan(got.PCT));
  EXPECT_TRUE(std::isnan(got.PCT1));
  EXPECT_TRUE(std::isnan(got.PCT2));
}

TEST(StationScale, SignOfTheFirstNoticeableLoading) {
  struct Case {
    std::vector<float> column;  // V(1..gauge_count, 2)
    float SCL;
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
      w.V(i, 1) = 0.5f;
      w.V(i, 2) = c.column[i - 1];
    }
    EXPECT_EQ(station_scale(w, gauge_count, 2), c.SCL) << ::testing::PrintToString(c.column);
  }
}

// Two stations, three years; the decomposition is made up: W = (1, 3), so
// IMAX = 2, and V(1, 2) < 0 makes SCL = -1.
TEST(BiplotPoints, StationsSingularValuesPercentageAndYears) {
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  w.W[0] = 1.0f;
  w.W[1] = 3.0f;
  w.V(1, 1) = 0.6f;
  w.V(2, 1) = 0.8f;
  w.V(1, 2) = -0.8f;
  w.V(2, 2) = 0.6f;
  const float u[3][2] = {{0.25f, 1.0f}, {-1.0f, 0.0f}, {2.0f, -0.5f}};
  for (int i = 1; i <= 3; ++i) {
    w.U(i, 1) = u[i - 1][0];
    w.U(i, 2) = u[i - 1][1];
  }
  const Components comp = choose_components(w.W, 2);
  const float SCL = station_scale(w, 2, comp.IMAX);
  ASSERT_EQ(SCL, -1.0f);
  Classification c = analysed(Analysis::one_month(7), w, 3, 2, comp, SCL);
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
  EXPECT_EQ(w.V(1, 2), 0.8f);
  EXPECT_EQ(w.U(3, 2), 1.5f);
  EXPECT_EQ(c.biplot.stations[0].pc1, 0.8f);
  EXPECT_EQ(c.biplot.rows[2].pc2, -2.0f);
}

// Stations versus months, 28 rows, all singular values equal: IMAX = ISEC =
// 1, so column 1 is scaled twice (by SCL = 2, and W / SCL = 2).  Rows beyond
// the 26th are numbered.
TEST(BiplotPoints, MonthsTitleNumberedRowsAndOneColumnScaledTwice) {
  auto work = testing::new_work();
  ClassifyWork& w = *work;
  const float v[5] = {0.5f, -0.5f, 0.5f, -0.5f, 0.0f};
  for (int k = 1; k <= 5; ++k) {
    w.W[k - 1] = 4.0f;
    w.V(k, 1) = v[k - 1];
  }
  for (int i = 1; i <= 28; ++i) w.U(i, 1) = static_cast<float>(i) / 64.0f;
  const Components comp = choose_components(w.W, 5);
  ASSERT_EQ(comp.IMAX, 1);
  ASSERT_EQ(comp.ISEC, 1);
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

TEST(Classy, WithoutIntactRowOrSecondStationOnlyAMessage) {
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
    classy(*w, c.intact_row_count, c.gauge_count, Shift::kNone, result.biplot, result.groups);
    EXPECT_TRUE(result.groups.by_clusters.empty());
    std::ostringstream report;
    write_analysis(result, gauge_labels(), report);
    EXPECT_EQ(report.str(), c.expected) << c.intact_row_count << " rows, " << c.gauge_count << " stations";
  }
}

// The diagonal case: singular values 4, 2 and 1, so the axes show 16/21 and
// 4/21 of the sum of squares.
TEST(Classy, KeepsTheShareOfEachAxis) {
  auto w = testing::new_work();
  fill_analysis(*w, {{4, 0, 0}, {0, 2, 0}, {0, 0, 1}}, 1950);
  Classification result = testing::classification(Analysis::one_month(1), 3);
  classy(*w, 3, 3, Shift::kNone, result.biplot, result.groups);
  ASSERT_EQ(result.biplot.outcome, Biplot::Outcome::kAnalysed);
  EXPECT_FLOAT_EQ(result.biplot.first_share_percent, 100.0f * 16.0f / 21.0f);
  EXPECT_FLOAT_EQ(result.biplot.second_share_percent, 100.0f * 4.0f / 21.0f);
  EXPECT_FLOAT_EQ(result.biplot.share_percent, 100.0f * 20.0f / 21.0f);
}

}  // namespace
}  // namespace tovrin
