#include "breaks/relative_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "support/synthetic_breaks.h"

namespace tovrin::breaks {
namespace {

YearlyTotals totals(std::vector<double> values, std::vector<bool> observed = {}) {
  if (observed.empty()) observed.assign(values.size(), true);
  return {std::move(values), std::move(observed)};
}

// `years` totals: 100 + 10 * (t % 7), times `scale`.
YearlyTotals pattern(int years, double scale) {
  std::vector<double> v;
  for (int t = 0; t < years; ++t) v.push_back(scale * (100.0 + 10.0 * (t % 7)));
  return totals(v);
}

TEST(ReferenceSeries, NeighboursScaledToTheGaugeAndWeightedByTheSquareOfTheirCorrelation) {
  // Year 1: neighbour A (r = 1) scaled 100/200 = 0.5 gives 60; B (r = 0.5)
  // scaled 100/50 = 2 gives 90; C (r = 0.5) scaled 2 gives 100.
  // reference = (1 * 60 + 0.25 * 90 + 0.25 * 100) / 1.5 = 71.666...
  const YearlyTotals gauge = totals({100, 80, 120});
  const std::vector<Neighbour> neighbours = {
      {totals({200, 120, 280}), 1.0}, {totals({50, 45, 55}), 0.5}, {totals({50, 50, 50}), -0.5}};
  const ReferenceSeries s = reference_series(gauge, neighbours);
  ASSERT_EQ(s.years, (std::vector<int>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(s.reference[1], (60.0 + 0.25 * 90.0 + 0.25 * 100.0) / 1.5);
  EXPECT_DOUBLE_EQ(s.ratio[1], 80.0 / s.reference[1]);
  EXPECT_EQ(s.neighbours_used, 3);
  EXPECT_EQ(s.neighbours_in_year, (std::vector<int>{3, 3, 3}));
}

TEST(ReferenceSeries, NeighboursProportionalToTheGaugeGiveARatioOfOne) {
  const std::vector<Neighbour> neighbours = {
      {pattern(30, 2.0), 0.9}, {pattern(30, 0.5), 0.8}, {pattern(30, 3.0), 0.7}};
  const ReferenceSeries s = reference_series(pattern(30, 1.0), neighbours);
  ASSERT_EQ(s.years.size(), 30u);
  for (double r : s.ratio) EXPECT_NEAR(r, 1.0, 1e-12);
}

TEST(ReferenceSeries, WhichYearsAndNeighboursServe) {
  // 6 years.  The gauge misses year 0; neighbour D misses years 2 and 3, so
  // year 3, which C also misses, has only A and B: not tested.  E has
  // correlation 0 and F none that is a number: never used.  Year 5 is dry
  // at every neighbour that observed it (only A, B, C, all 0): its
  // reference is 0, and it is not tested either.
  const YearlyTotals gauge = totals({9, 10, 11, 12, 13, 14}, {false, true, true, true, true, true});
  const std::vector<Neighbour> neighbours = {
      {totals({5, 6, 7, 8, 9, 0}), 0.9},
      {totals({5, 6, 7, 8, 9, 0}), 0.8},
      {totals({5, 6, 7, 8, 9, 0}, {true, true, true, false, true, true}), 0.7},
      {totals({5, 6, 7, 8, 9, 10}, {true, true, false, false, true, false}), 0.6},
      {totals({5, 6, 7, 8, 9, 10}), 0.0},
      {totals({5, 6, 7, 8, 9, 10}), std::numeric_limits<double>::quiet_NaN()}};
  const ReferenceSeries s = reference_series(gauge, neighbours);
  EXPECT_EQ(s.years, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(s.neighbours_in_year, (std::vector<int>{4, 3, 4}));
  EXPECT_EQ(s.used, (std::vector<bool>{true, true, true, true, false, false}));
  EXPECT_EQ(s.neighbours_used, 4);
}

TEST(TestGauge, ReasonsForNotTesting) {
  const std::vector<Neighbour> three = {
      {pattern(30, 2.0), 0.9}, {pattern(30, 0.5), 0.8}, {pattern(30, 3.0), 0.7}};
  EXPECT_EQ(test_gauge(pattern(30, 1.0), three).outcome, Outcome::kTested);
  EXPECT_EQ(test_gauge(pattern(19, 1.0), std::vector<Neighbour>{{pattern(19, 2.0), 0.9},
                                                                {pattern(19, 0.5), 0.8},
                                                                {pattern(19, 3.0), 0.7}})
                .outcome,
            Outcome::kTooFewYears);
  const std::vector<Neighbour> two_and_a_zero = {
      {pattern(30, 2.0), 0.9}, {pattern(30, 0.5), 0.8}, {pattern(30, 3.0), 0.0}};
  const GaugeBreaks two = test_gauge(pattern(30, 1.0), two_and_a_zero);
  EXPECT_EQ(two.outcome, Outcome::kTooFewNeighbours);
  EXPECT_EQ(two.tested_years(), 0);
  EXPECT_TRUE(two.breaks.empty());
}

// Constructed networks of 20 gauges by 100 years, 2 % of months missing,
// quieter than those of the benchmarks (gauge noise 0.15 instead of 0.3 in
// the logarithm, one regional signal): the ratio's standard deviation is
// about 0.05, so that a 25 % break stands some five of them high and is
// placed within a year for any seed.  The benchmark breaks_skill measures
// the test on the noisier networks.
testing::SyntheticOptions network_options(std::uint64_t seed) {
  testing::SyntheticOptions o;
  o.seed = seed;
  o.noise_log_sd = 0.15;
  o.correlation_km = 0.0;
  return o;
}

TEST(TestGauge, TwentyFivePercentBreakInANetworkFoundWithinAYear) {
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    testing::SyntheticOptions o = network_options(seed);
    const int year = 1915 + 12 * static_cast<int>(seed);
    o.breaks = {{4, year, 1.25}, {11, 1990 - 12 * static_cast<int>(seed), 0.8}};
    const testing::SyntheticNetwork network = testing::make_synthetic_network(o);
    const std::vector<GaugeBreaks> results = testing::test_network(network);
    for (const testing::SyntheticBreak& inserted : o.breaks) {
      const GaugeBreaks& r = results[static_cast<std::size_t>(inserted.gauge)];
      ASSERT_EQ(r.outcome, Outcome::kTested);
      ASSERT_FALSE(r.breaks.empty()) << "seed " << seed << " gauge " << inserted.gauge;
      const GaugeBreak* b = &r.breaks.front();
      for (const GaugeBreak& other : r.breaks) {
        if (std::abs(other.year - (inserted.year - network.first_year())) <
            std::abs(b->year - (inserted.year - network.first_year()))) {
          b = &other;
        }
      }
      EXPECT_NEAR(network.first_year() + b->year, inserted.year, 1) << "seed " << seed;
      EXPECT_NEAR(b->test.change_percent, 100.0 * (inserted.factor - 1.0), 6.0);
      EXPECT_EQ(r.series.neighbours_used, 10);
    }
  }
}

TEST(TestGauge, TwoBreaksInOneGaugeOfANetwork) {
  testing::SyntheticOptions o = network_options(4);
  o.breaks = {{7, 1930, 1.3}, {7, 1970, 0.7}};
  const testing::SyntheticNetwork network = testing::make_synthetic_network(o);
  const GaugeBreaks r = testing::test_network(network)[7];
  ASSERT_EQ(r.breaks.size(), 2u);
  EXPECT_NEAR(network.first_year() + r.breaks[0].year, 1930, 2);
  EXPECT_NEAR(network.first_year() + r.breaks[1].year, 1970, 2);
}

TEST(TestGauge, SameResultsEveryRun) {
  testing::SyntheticOptions o = network_options(5);
  o.breaks = {{2, 1960, 1.2}};
  const testing::SyntheticNetwork network = testing::make_synthetic_network(o);
  const std::vector<GaugeBreaks> a = testing::test_network(network), b = testing::test_network(network);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t g = 0; g < a.size(); ++g) {
    EXPECT_EQ(a[g].outcome, b[g].outcome);
    ASSERT_EQ(a[g].series.ratio.size(), b[g].series.ratio.size());
    EXPECT_EQ(std::memcmp(a[g].series.ratio.data(), b[g].series.ratio.data(),
                          a[g].series.ratio.size() * sizeof(double)),
              0);
    ASSERT_EQ(a[g].breaks.size(), b[g].breaks.size());
    for (std::size_t i = 0; i < a[g].breaks.size(); ++i) {
      EXPECT_EQ(std::memcmp(&a[g].breaks[i].test, &b[g].breaks[i].test, sizeof(Break)), 0);
    }
  }
}

}  // namespace
}  // namespace tovrin::breaks
