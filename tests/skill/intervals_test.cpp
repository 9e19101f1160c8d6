// The 90 % intervals of the patch's estimates: the bounds taken from the
// scores, the interval of an estimate (never below 0, the estimate inside,
// whole units), the cross-fitting that keeps calibrating and measured
// values apart, the check's disjoint hidden sets, and the intervals of a
// patch's own estimates.
#include "skill/intervals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "completeness/gauge_fixture.h"
#include "skill/patch_skill.h"

namespace tovrin {
namespace {

using testing::Gauges;

std::vector<float> one_to(int n) {
  std::vector<float> s;
  for (int k = n; k >= 1; --k) s.push_back(static_cast<float>(k));  // out of order
  return s;
}

TEST(IntervalCalibration, BoundsAtTheRanksOfTheTails) {
  static const struct {
    int n;  // scores 1, 2, ..., n
    float low, high;
  } cases[] = {
      {19, 1.0f, 19.0f},   // rank 0.05 x 20 = 1: the least and the greatest
      {39, 2.0f, 38.0f},   // rank 2 from either end
      {29, 1.5f, 28.5f},   // rank 1.5: between the first two
      {99, 5.0f, 95.0f},
      {100, 5.05f, 95.95f},
  };
  for (const auto& c : cases) {
    const IntervalCalibration b = calibrate(one_to(c.n), false);
    EXPECT_EQ(b.refills, c.n);
    EXPECT_FLOAT_EQ(b.low, c.low) << c.n;
    EXPECT_FLOAT_EQ(b.high, c.high) << c.n;
  }
  EXPECT_FALSE(calibrate(one_to(18), false).usable()) << "fewer than 19 scores give no bounds";
  EXPECT_FALSE(calibrate({}, true).usable());
}

TEST(IntervalCalibration, AGaugePoolsOnlyWithoutEnoughRefillsOfItsOwn) {
  int asked = 0;
  auto pool = [&] {
    ++asked;
    return one_to(40);
  };
  const IntervalCalibration own = calibrate_gauge(one_to(kOwnRefills), pool);
  EXPECT_FALSE(own.pooled);
  EXPECT_EQ(own.refills, kOwnRefills);
  EXPECT_EQ(asked, 0);
  const IntervalCalibration pooled = calibrate_gauge(one_to(kOwnRefills - 1), pool);
  EXPECT_TRUE(pooled.pooled);
  EXPECT_EQ(pooled.refills, 40);
  EXPECT_EQ(asked, 1);
}

TEST(Interval, NeverBelowZeroWholeAndAroundTheEstimate) {
  auto bounds = [](float low, float high) {
    IntervalCalibration c;
    c.refills = 100;
    c.low = low;
    c.high = high;
    return c;
  };
  static const struct {
    int estimate;
    float scale;  // c = 0.5 x scale
    float low, high;
    int lower, upper;
  } cases[] = {
      {100, 50.0f, 0.5f, 1.5f, 38, 162},   // (125 x 0.5 - 25, 125 x 1.5 - 25) = (37.5, 162.5)
      {0, 50.0f, 0.5f, 3.0f, 0, 50},       // a dry month's estimate: 0 to 2c
      {10, 50.0f, 0.1f, 1.2f, 0, 17},      // (35 x 0.1 - 25 < 0, 35 x 1.2 - 25 = 17)
      {100, 50.0f, 1.1f, 1.5f, 100, 162},  // bounds above 1: the estimate stays inside
      {100, 50.0f, 0.5f, 0.9f, 38, 100},   // bounds below 1 likewise
      {7, 1.0f, 0.9f, 1.1f, 7, 7},         // narrower than a unit: the estimate alone
  };
  for (const auto& c : cases) {
    const Interval i = interval_of(c.estimate, c.scale, bounds(c.low, c.high));
    EXPECT_EQ(i.lower, c.lower) << c.estimate << " " << c.low;
    EXPECT_EQ(i.upper, c.upper) << c.estimate << " " << c.high;
    EXPECT_GE(i.lower, 0);
    EXPECT_LE(i.lower, c.estimate);
    EXPECT_GE(i.upper, c.estimate);
  }
  // The scale of a month: its mean, else the gauge's, else 1.
  EXPECT_EQ(interval_scale(30.0f, 10.0f), 30.0f);
  EXPECT_EQ(interval_scale(0.0f, 10.0f), 10.0f);
  EXPECT_EQ(interval_scale(0.0f, 0.0f), 1.0f);
}

// Two folds of one gauge: in fold 0 every value is half its estimate, in
// fold 1 twice it (a scale so small that every score is exactly 0.5 or 2).
// Cross-fitted, fold 0's values get fold 1's intervals, [e, 2e], and fold
// 1's values fold 0's, [e/2, e]: every value is outside.  Were a fold
// calibrated on itself, every value would be inside.
TEST(CrossFit, CalibratingAndMeasuredValuesNeverOverlap) {
  constexpr float kTiny = 1.0e-6f;
  std::vector<Refill> refills;
  for (int k = 0; k < 70; ++k) refills.push_back({0, 0, 50 + k, 100 + 2 * k, kTiny});
  for (int k = 0; k < 70; ++k) refills.push_back({0, 1, 200 + 4 * k, 100 + 2 * k, kTiny});
  const std::vector<int> none;
  const PoolOthers others = [&](int, int) -> const std::vector<int>& { return none; };
  const CrossFitCoverage c = cross_fit(refills, 1, 2, others);
  EXPECT_EQ(c.all.measured, 140);
  EXPECT_EQ(c.all.inside, 0);
  EXPECT_EQ(c.gauges[0].measured, 140);
  // Widths: e for fold 0's, e/2 for fold 1's; e averages 169.
  EXPECT_FLOAT_EQ(c.all.mean_width(), 0.75f * 169.0f);

  // A fold that holds the same errors as the other is covered.
  for (Refill& r : refills) {
    if (r.fold == 0) r.value = 2 * r.estimate;
  }
  const CrossFitCoverage same = cross_fit(refills, 1, 2, others);
  EXPECT_EQ(same.all.inside, 140);
  EXPECT_FLOAT_EQ(same.all.percent_inside(), 100.0f);

  // One fold has nothing to calibrate on.
  const CrossFitCoverage one = cross_fit(refills, 1, 1, others);
  EXPECT_EQ(one.all.measured, 0);
  EXPECT_TRUE(std::isnan(one.all.percent_inside()));
  EXPECT_TRUE(std::isnan(one.all.mean_width()));
}

// A gauge with too few refills of its own takes its pool's: here another
// gauge whose values are, like its own, all twice their estimates.
TEST(CrossFit, AGaugeWithFewRefillsTakesItsPools) {
  constexpr float kTiny = 1.0e-6f;
  std::vector<Refill> refills;
  for (int fold = 0; fold < 2; ++fold) {
    for (int k = 0; k < 5; ++k) refills.push_back({0, fold, 2 * (50 + k), 50 + k, kTiny});
    for (int k = 0; k < 40; ++k) refills.push_back({1, fold, 2 * (60 + k), 60 + k, kTiny});
  }
  const std::vector<std::vector<int>> pools = {{1}, {0}};
  const CrossFitCoverage c = cross_fit(refills, 2, 2, [&](int g, int) -> const std::vector<int>& {
    return pools[static_cast<std::size_t>(g)];
  });
  EXPECT_EQ(c.gauges[0].measured, 10);
  EXPECT_EQ(c.gauges[0].inside, 10);
  EXPECT_EQ(c.gauges[1].measured, 80);
  EXPECT_EQ(c.gauges[1].inside, 80);
  // Alone, 5 refills give gauge 0 no bounds.
  const std::vector<int> none;
  const CrossFitCoverage alone =
      cross_fit(refills, 2, 2, [&](int, int) -> const std::vector<int>& { return none; });
  EXPECT_EQ(alone.gauges[0].measured, 0);
  EXPECT_EQ(alone.gauges[1].measured, 80);
}

// Four gauges over 1950-1969, every value of gauge 1 different.
Gauges distinct_network() {
  Gauges g(4);
  for (int year = 1950; year <= 1969; ++year) {
    testing::Months a, b, c, d;
    for (int month = 1; month <= kMonths; ++month) {
      const int t = (year - 1950) * 12 + month;
      a[month - 1] = 1000 + t;
      b[month - 1] = 2 * (1000 + t) + (t * 7) % 13;
      c[month - 1] = 500 + (t * 37) % 97;
      d[month - 1] = 1000 + t + (t * 11) % 17;
    }
    g.year(year, 1, a).year(year, 2, b).year(year, 3, c).year(year, 4, d);
  }
  return g;
}

TEST(CheckPatchIntervals, RepeatsNeverHideAValueTwice) {
  const Gauges g = distinct_network();
  auto work = std::make_unique<PatchWork>();
  const YearWindow window = YearWindow::of(1950, 1969);
  static const struct {
    float share;
    int repeats;
    int hidden;  // of gauge 1's 240 values
  } cases[] = {{0.05f, 3, 36}, {0.2f, 5, 240}, {0.5f, 3, 240}, {0.3f, 4, 240}};
  for (const auto& c : cases) {
    const PatchSkill skill = check_patch(g.data(), window, {c.share, c.repeats, 3}, *work);
    std::set<int> values;
    for (const Refill& r : skill.refills) {
      if (r.gauge == 0) values.insert(r.value);
    }
    EXPECT_EQ(static_cast<int>(values.size()), c.hidden) << c.share << " x " << c.repeats;
    EXPECT_EQ(skill.gauges[0].hidden, c.hidden);
  }
}

TEST(CheckPatchIntervals, CoverageNeedsTwoRepeatsAndIsTheSameEveryTime) {
  const Gauges g = distinct_network();
  auto work = std::make_unique<PatchWork>();
  const YearWindow window = YearWindow::of(1950, 1969);
  const PatchSkill one = check_patch(g.data(), window, {0.05f, 1, 1}, *work);
  EXPECT_EQ(one.all.interval.measured, 0);
  const PatchSkill three = check_patch(g.data(), window, {0.1f, 3, 1}, *work);
  EXPECT_EQ(three.all.interval.measured, three.all.hidden);
  int measured = 0;
  for (const GaugeSkill& s : three.gauges) measured += s.interval.measured;
  EXPECT_EQ(measured, three.all.interval.measured);
  const PatchSkill again = check_patch(g.data(), window, {0.1f, 3, 1}, *work);
  EXPECT_EQ(again.all.interval.inside, three.all.interval.inside);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(again.all.interval.width_sum),
            std::bit_cast<std::uint32_t>(three.all.interval.width_sum));
}

TEST(PatchIntervals, EveryEstimateInsideItsIntervalNeverBelowZero) {
  Gauges g = distinct_network();
  for (int year = 1950; year <= 1969; year += 3) {
    g.flag(year, 1, 2, 'E').flag(year, 3, 7, '@').flag(year, 2, 12, '+');
    g.value(year, 3, 7, 0);
  }
  const YearWindow window = YearWindow::of(1950, 1969);
  auto work = std::make_unique<PatchWork>();
  const PatchIntervals intervals = patch_intervals(g.data(), window, *work);
  ASSERT_EQ(intervals.gauges.size(), 4u);
  for (const IntervalCalibration& c : intervals.gauges) EXPECT_TRUE(c.usable());
  for (int gauge = 1; gauge <= 4; ++gauge) {
    for (int month = 1; month <= kMonths; ++month) {
      for (int estimate : {0, 1, 5, 40, 400, 4000}) {
        const std::optional<Interval> i = intervals.of(gauge, month, estimate);
        ASSERT_TRUE(i.has_value());
        EXPECT_GE(i->lower, 0);
        EXPECT_LE(i->lower, estimate);
        EXPECT_GE(i->upper, estimate);
      }
    }
  }
  EXPECT_FALSE(intervals.of(5, 1, 10).has_value());
  // The same data give the same intervals.
  const PatchIntervals again = patch_intervals(g.data(), window, *work);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(again.gauges[k].low),
              std::bit_cast<std::uint32_t>(intervals.gauges[k].low));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(again.gauges[k].high),
              std::bit_cast<std::uint32_t>(intervals.gauges[k].high));
  }
  // 11 or 12 refills a repeat at each gauge (5 % of 233 or 240 observed
  // values), three times: every gauge pools with the others.
  EXPECT_TRUE(intervals.gauges[0].pooled);
  EXPECT_EQ(intervals.gauges[0].refills, 3 * (11 + 11 + 11 + 12));
}

TEST(PatchIntervals, NoGaugeWithTooFewValuesToHideHasBounds) {
  Gauges g(2);
  for (int year = 1950; year <= 1951; ++year) {
    g.year(year, 1, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    g.year(year, 2, {12, 22, 31, 44, 52, 61, 75, 83, 91, 104, 111, 125});
  }
  auto work = std::make_unique<PatchWork>();
  const PatchIntervals intervals = patch_intervals(g.data(), YearWindow::of(1950, 1951), *work);
  EXPECT_FALSE(intervals.gauges[0].usable()) << "24 values hide one a repeat: too few to calibrate";
  EXPECT_FALSE(intervals.of(1, 3, 30).has_value());
}

}  // namespace
}  // namespace tovrin
