#include "breaks/snht.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/random_numbers.h"

namespace tovrin::breaks {
namespace {

// Noise around 1 with standard deviation `sd`, and every value from index
// `at` on times `factor` (each pair of the list).
std::vector<double> ratio_series(int n, double sd, std::uint64_t seed,
                                 std::vector<std::pair<int, double>> steps = {}) {
  testing::Random random(seed);
  std::vector<double> q(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double level = 1.0;
    for (const auto& [at, factor] : steps) {
      if (i >= at) level *= factor;
    }
    q[static_cast<std::size_t>(i)] = level * (1.0 + sd * random.normal());
  }
  return q;
}

TEST(SnhtCriticalValues, EverySplitAgreesWithThePublishedTable) {
  // Alexandersson (1986), 95 % level, as reproduced by Alexandersson and
  // Moberg (1997).  Those values came from a few thousand simulated series
  // and are rounded to 0.05; tables from a million series per n (Khaliq and
  // Ouarda 2007) differ from them by up to about 2 % at small n.  Ours come
  // from a million series per n (+-0.3 %), so 2.5 % allows for the
  // published table's own error and nothing more: a table made with another
  // definition (divisor n in the standard deviation: +10 % at n = 10; the
  // trimmed splits: -36 % at n = 10) fails.
  static const struct {
    int n;
    double published;
  } cases[] = {{10, 5.70}, {20, 6.95}, {30, 7.65}, {40, 8.10}, {50, 8.45},
               {60, 8.65}, {70, 8.80}, {80, 8.95}, {90, 9.05}, {100, 9.15}};
  for (const auto& c : cases) {
    EXPECT_NEAR(snht_critical(c.n, Splits::kAll), c.published, 0.025 * c.published) << "n " << c.n;
  }
}

TEST(SnhtCriticalValues, TablesRiseWithLengthAndTrimmingLowersThem) {
  const auto table = snht_critical_table();
  ASSERT_EQ(table.front().n, kMinSegmentYears);
  ASSERT_GE(table.back().n, 200);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_LT(table[i].trimmed, table[i].all) << table[i].n;
    if (i > 0) {
      EXPECT_GT(table[i].n, table[i - 1].n);
      EXPECT_GT(table[i].all, table[i - 1].all) << table[i].n;
      EXPECT_GT(table[i].trimmed, table[i - 1].trimmed) << table[i].n;
    }
  }
}

TEST(SnhtCriticalValues, InterpolatedBetweenRowsHeldBeyondTheLastAndAbsentBelowTheFirst) {
  const double at30 = snht_critical(30, Splits::kTrimmed);
  const double at35 = snht_critical(35, Splits::kTrimmed);
  EXPECT_DOUBLE_EQ(snht_critical(32, Splits::kTrimmed), at30 + 0.4 * (at35 - at30));
  EXPECT_EQ(snht_critical(250, Splits::kAll), snht_critical(200, Splits::kAll));
  EXPECT_EQ(snht_critical(9, Splits::kAll), 0.0);
}

TEST(SnhtCriticalValues, FivePercentOfNormalSeriesExceedThem) {
  // The tables and the statistic agree: a change to either (the divisor of
  // the standard deviation, the splits) moves this share.  20,000 series:
  // the share's standard error is 0.15 %.
  for (int n : {25, 60, 150}) {
    testing::Random random(testing::mix_seed(99, static_cast<std::uint64_t>(n)));
    int over_all = 0, over_trimmed = 0;
    const int series = 20000;
    std::vector<double> q(static_cast<std::size_t>(n)), z;
    for (int s = 0; s < series; ++s) {
      for (double& v : q) v = random.normal();
      ASSERT_TRUE(standardise(q, z));
      over_all += snht(z, 1).statistic > snht_critical(n, Splits::kAll);
      over_trimmed += snht(z, kMinSideYears).statistic > snht_critical(n, Splits::kTrimmed);
    }
    EXPECT_NEAR(over_all / double(series), 0.05, 0.006) << "n " << n;
    EXPECT_NEAR(over_trimmed / double(series), 0.05, 0.006) << "n " << n;
  }
}

TEST(Snht, StatisticOfAStepAndItsSplit) {
  // Four values of -1 then four of +1: mean 0, s = sqrt(8 / 7), so z = -+
  // sqrt(7 / 8) and T(4) = 4 * 7/8 + 4 * 7/8 = 7, the largest.
  const std::vector<double> q = {-1, -1, -1, -1, 1, 1, 1, 1};
  std::vector<double> z;
  ASSERT_TRUE(standardise(q, z));
  const Snht all = snht(z, 1);
  EXPECT_EQ(all.split, 4);
  EXPECT_NEAR(all.statistic, 7.0, 1e-12);
  EXPECT_EQ(snht(z, 5).split, 0);  // no split with 5 values on each side
  EXPECT_FALSE(standardise(std::vector<double>{2.0, 2.0, 2.0}, z));
  EXPECT_TRUE(z.empty());
}

TEST(FindBreaks, NoBreakInAHomogeneousSeries) {
  for (std::uint64_t seed : {7u, 8u, 9u}) {
    EXPECT_TRUE(find_breaks(ratio_series(80, 0.1, seed)).empty()) << "seed " << seed;
  }
  EXPECT_TRUE(find_breaks(std::vector<double>(40, 1.0)).empty());  // constant
  EXPECT_TRUE(find_breaks(ratio_series(9, 0.1, 1, {{4, 2.0}})).empty());  // too short
}

// The break of `found` nearest to index `at`.
const Break& nearest(const std::vector<Break>& found, int at) {
  const Break* best = &found.front();
  for (const Break& b : found) {
    if (std::abs(b.first_after - at) < std::abs(best->first_after - at)) best = &b;
  }
  return *best;
}

TEST(FindBreaks, TwentyFivePercentBreakFoundWithinAYearAndSized) {
  // (A part left after the split is tested again at the same level, so a
  // further, false break is sometimes found beside the true one, here in
  // one series of the three: the benchmark breaks_skill counts them.)
  for (int at : {12, 40, 65}) {
    const std::vector<double> q = ratio_series(80, 0.08, 21, {{at, 1.25}});
    const std::vector<Break> found = find_breaks(q);
    ASSERT_FALSE(found.empty()) << "break at " << at;
    const Break& b = nearest(found, at);
    EXPECT_NEAR(b.first_after, at, 1);
    EXPECT_GT(b.statistic, b.critical);
    // Three standard errors of the ratio of the two segments' means.
    const std::size_t i = static_cast<std::size_t>(&b - found.data());
    const int before = b.first_after - (i == 0 ? 0 : found[i - 1].first_after);
    const int after = (i + 1 < found.size() ? found[i + 1].first_after : 80) - b.first_after;
    const double tolerance = 3.0 * 0.08 * std::sqrt(1.0 / before + 1.0 / after);
    EXPECT_NEAR(b.ratio_after / b.ratio_before, 1.25, 1.25 * tolerance) << "break at " << at;
    EXPECT_DOUBLE_EQ(b.change_percent, 100.0 * (b.ratio_after / b.ratio_before - 1.0));
  }
  const std::vector<Break> alone = find_breaks(ratio_series(80, 0.08, 21, {{12, 1.25}}));
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].segment_length, 80);
}

TEST(FindBreaks, TwoBreaksFoundAndEachSizedFromItsOwnSegments) {
  const std::vector<double> q = ratio_series(100, 0.08, 5, {{30, 1.25}, {70, 0.8}});
  const std::vector<Break> found = find_breaks(q);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_NEAR(found[0].first_after, 30, 1);
  EXPECT_NEAR(found[1].first_after, 70, 1);
  EXPECT_NEAR(found[0].change_percent, 25.0, 6.0);
  EXPECT_NEAR(found[1].change_percent, -20.0, 6.0);
  // The segment between the two breaks is shared.
  EXPECT_EQ(found[0].ratio_after, found[1].ratio_before);
}

TEST(FindBreaks, NoBreakPlacedWithinFiveYearsOfAnEnd) {
  // Steps in the first or last few values: over every split the test puts
  // the break right there; the search never does.
  static const struct {
    int at;
  } cases[] = {{1}, {2}, {4}, {76}, {78}, {79}};
  for (const auto& c : cases) {
    const std::vector<double> q = ratio_series(80, 0.05, 3, {{c.at, 1.6}});
    std::vector<double> z;
    ASSERT_TRUE(standardise(q, z));
    EXPECT_EQ(snht(z, 1).split, c.at) << "step at " << c.at;
    for (const Break& b : find_breaks(q)) {
      EXPECT_GE(b.first_after, kMinSideYears) << "step at " << c.at;
      EXPECT_LE(b.first_after, 80 - kMinSideYears) << "step at " << c.at;
    }
  }
}

TEST(FindBreaks, AtMostFiveBreaks) {
  std::vector<std::pair<int, double>> steps;
  for (int at = 12; at < 200; at += 12) steps.push_back({at, at % 24 == 0 ? 1.5 : 1 / 1.5});
  EXPECT_EQ(find_breaks(ratio_series(200, 0.03, 4, steps)).size(), std::size_t(kMostBreaks));
}

TEST(FindBreaks, SameBitsEveryRunAndEveryMachine) {
  const std::vector<double> q = ratio_series(60, 0.08, 11, {{25, 1.2}});
  const std::vector<Break> first = find_breaks(q), second = find_breaks(q);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(std::memcmp(&first[0], &second[0], sizeof(Break)), 0);
  // Only +, -, *, /, sqrt in a fixed order: this statistic is these bits on
  // every IEEE machine (without contraction into fused multiply-adds).
  EXPECT_EQ(first[0].first_after, 25);
  EXPECT_EQ(first[0].statistic, 0x1.2ec8ee88d551dp+5) << std::hexfloat << first[0].statistic;
}

}  // namespace
}  // namespace tovrin::breaks
