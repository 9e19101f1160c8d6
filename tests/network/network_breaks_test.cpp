// Breaks in a network, through the network's own neighbours and series:
// known breaks found where they were put, a broken gauge's echo in the
// gauges around it left out, the rules that keep a year or a gauge out of
// the test, and the check that puts breaks into copies of the gauges, the
// same for every number of threads.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "network/network_break_skill.h"
#include "network/network_breaks.h"
#include "network/network_fixture.h"

namespace tovrin {
namespace {

// 12 gauges, 1901-1980, sharing one regional signal with little noise of
// their own, so that a gauge's ratio to its neighbours is nearly flat.
testing::SyntheticOptions quiet_network(std::uint64_t seed) {
  testing::SyntheticOptions o;
  o.gauges = 12;
  o.years = 80;
  o.seed = seed;
  o.noise_log_sd = 0.15;
  o.correlation_km = 0.0;
  return o;
}

struct Tested {
  NetworkData data;
  Neighbourhoods hoods;
  NetworkBreaks breaks;
};

Tested tested(const testing::SyntheticOptions& o, int neighbours = 10, int threads = 2) {
  Tested t;
  t.data = testing::network_data(testing::make_synthetic_network(o));
  NeighbourOptions n;
  n.most = neighbours;
  t.hoods = find_neighbours(t.data, t.data.window, n, threads);
  t.breaks = test_network_breaks(t.data, t.hoods, threads);
  return t;
}

// The break reported nearest `year`, or none.
const FoundBreak* nearest(const GaugeBreakTest& test, int year) {
  const FoundBreak* best = nullptr;
  for (const FoundBreak& b : test.breaks) {
    if (!best || std::abs(b.year - year) < std::abs(best->year - year)) best = &b;
  }
  return best;
}

TEST(NetworkBreaks, ATwentyFivePercentBreakIsFoundWithinAYearAndSized) {
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    testing::SyntheticOptions o = quiet_network(seed);
    const int year = 1925 + 8 * static_cast<int>(seed);
    const double factor = seed % 2 ? 1.25 : 0.8;
    o.breaks = {{4, year, factor}};
    const Tested t = tested(o);
    const GaugeBreakTest& g = t.breaks.gauges[4];
    ASSERT_TRUE(g.tested());
    const FoundBreak* b = nearest(g, year);
    ASSERT_NE(b, nullptr) << "seed " << seed;
    EXPECT_LE(std::abs(b->year - year), 1) << "seed " << seed;
    EXPECT_NEAR(b->change_percent, 100.0 * (factor - 1.0), 6.0) << "seed " << seed;
    EXPECT_GT(b->statistic, b->critical);
    // The segments: their means are the break's ratios, and they cover the
    // tested years.
    int years = 0;
    for (const RatioSegment& s : g.segments) years += s.years;
    EXPECT_EQ(years, g.tested_years());
    EXPECT_EQ(g.segments.size(), g.breaks.size() + 1);
    for (std::size_t k = 0; k < g.breaks.size(); ++k) {
      EXPECT_EQ(g.breaks[k].ratio_before, g.segments[k].mean_ratio);
      EXPECT_EQ(g.breaks[k].ratio_after, g.segments[k + 1].mean_ratio);
      EXPECT_EQ(g.breaks[k].year, g.segments[k + 1].first_year);
    }
    // Its echo in the references of the others is not taken for a break of theirs.
    for (int k = 0; k < t.data.gauge_count(); ++k) {
      const FoundBreak* echo = k == 4 ? nullptr : nearest(t.breaks.gauges[static_cast<std::size_t>(k)], year);
      if (echo) {
        EXPECT_GT(std::abs(echo->year - year), 2) << "seed " << seed << " gauge " << k;
      }
    }
  }
}

TEST(NetworkBreaks, TwoBreaksInOneGaugeAreBothFound) {
  testing::SyntheticOptions o = quiet_network(6);
  o.breaks = {{7, 1930, 1.3}, {7, 1955, 0.7}};
  const GaugeBreakTest g = tested(o).breaks.gauges[7];
  ASSERT_GE(g.breaks.size(), 2u);
  for (const testing::SyntheticBreak& inserted : o.breaks) {
    const FoundBreak* b = nearest(g, inserted.year);
    ASSERT_NE(b, nullptr);
    EXPECT_LE(std::abs(b->year - inserted.year), 1) << inserted.year;
  }
}

// 8 gauges, each the neighbour of every other, one with a large break: in
// the first look the break shows in the others' ratios as breaks of their
// own; the second leaves the broken gauge out of their references.
TEST(NetworkBreaks, ABrokenNeighbourIsLeftOutOfTheReferencesInTheSecondLook) {
  testing::SyntheticOptions o = quiet_network(3);
  o.gauges = 8;
  o.breaks = {{2, 1940, 1.6}};
  const Tested t = tested(o);
  std::vector<breaks::YearlyTotals> totals;
  for (const NetworkGauge& g : t.data.gauges) totals.push_back(network_yearly_totals(g, t.data.window));
  int echoes = 0;
  for (int k = 0; k < t.data.gauge_count(); ++k) {
    if (k == 2) continue;
    const auto at = static_cast<std::size_t>(k);
    const GaugeBreakTest first =
        test_gauge_breaks(totals[at], totals, t.hoods.neighbours(k), t.data.window);
    const FoundBreak* echo = nearest(first, 1940);
    if (!echo || std::abs(echo->year - 1940) > 1) continue;
    ++echoes;
    EXPECT_GE(t.breaks.gauges[at].left_out, 1) << k;
    const FoundBreak* second = nearest(t.breaks.gauges[at], 1940);
    if (second) {
      EXPECT_GT(std::abs(second->year - 1940), 2) << k;
    }
  }
  EXPECT_GE(echoes, 1);
  const FoundBreak* b = nearest(t.breaks.gauges[2], 1940);
  ASSERT_NE(b, nullptr);
  EXPECT_LE(std::abs(b->year - 1940), 1);
  EXPECT_EQ(t.breaks.gauges[2].left_out, 0);
}

TEST(NetworkBreaks, NoBreakIsPutWithinFiveTestedYearsOfAnEnd) {
  const Tested plain = tested(quiet_network(5));
  const std::vector<int>& years = plain.breaks.gauges[3].years;
  const int n = static_cast<int>(years.size());
  for (int at : {1, 2, 3, 4, n - 4, n - 3, n - 2, n - 1}) {
    testing::SyntheticOptions o = quiet_network(5);
    o.breaks = {{3, years[static_cast<std::size_t>(at)], 1.5}};
    const GaugeBreakTest g = tested(o).breaks.gauges[3];
    ASSERT_EQ(g.years, years);
    for (const FoundBreak& b : g.breaks) {
      int before = 0;
      while (years[static_cast<std::size_t>(before)] < b.year) ++before;
      EXPECT_GE(before, breaks::kMinSideYears) << "break put before tested year " << at;
      EXPECT_GE(n - before, breaks::kMinSideYears) << "break put before tested year " << at;
    }
  }
}

// Which years and gauges are tested: every month observed (a patched or
// flagged month keeps its year out), 3 neighbours observing, 20 years.
TEST(NetworkBreaks, YearsAndGaugesLeftOutSayWhy) {
  testing::SyntheticOptions o = quiet_network(7);
  o.missing_share = 0.0;
  o.spans = {{1901, 1980}, {1901, 1980}};  // the others: 1901-1940, one 1926-1940
  for (int g = 2; g < 12; ++g) o.spans.push_back({1901, 1940});
  o.spans[10] = {1926, 1940};
  NetworkData data = testing::network_data(testing::make_synthetic_network(o));
  NetworkGauge& flagged = data.gauges[11];
  for (int year = 1901; year <= 1910; ++year) {
    flagged.flags[static_cast<std::size_t>((year - 1901) * kMonths + 6)] = '+';  // a patched July
  }
  flagged.flags[static_cast<std::size_t>((1911 - 1901) * kMonths + 2)] = 'E';  // a doubtful March
  const Neighbourhoods hoods = find_neighbours(data, data.window, NeighbourOptions{}, 1);
  const NetworkBreaks b = test_network_breaks(data, hoods, 1);

  // Gauge 1 observed 1901-1980, but after 1940 only one other gauge did.
  EXPECT_TRUE(b.gauges[0].tested());
  EXPECT_EQ(b.gauges[0].tested_years(), 40);
  EXPECT_EQ(b.gauges[0].years.back(), 1940);
  // 15 years.
  EXPECT_EQ(b.gauges[10].outcome, breaks::Outcome::kTooFewYears);
  EXPECT_EQ(b.gauges[10].tested_years(), 15);
  EXPECT_TRUE(b.gauges[10].breaks.empty());
  EXPECT_TRUE(b.gauges[10].segments.empty());
  // Years with a month that is not observed as read are not tested.
  EXPECT_TRUE(b.gauges[11].tested());
  EXPECT_EQ(b.gauges[11].years.front(), 1912);
  EXPECT_EQ(b.gauges[11].tested_years(), 29);

  NeighbourOptions two;
  two.most = 2;
  const NetworkBreaks few = test_network_breaks(data, find_neighbours(data, data.window, two, 1), 1);
  for (const GaugeBreakTest& g : few.gauges) {
    EXPECT_EQ(g.outcome, breaks::Outcome::kTooFewNeighbours);
    EXPECT_EQ(g.candidates, 2);
  }
  EXPECT_EQ(few.tested(), 0);
}

// Every value of a test, as bits.
std::vector<std::uint64_t> bits_of(const NetworkBreaks& b) {
  std::vector<std::uint64_t> bits;
  auto add = [&bits](double x) { bits.push_back(std::bit_cast<std::uint64_t>(x)); };
  for (const GaugeBreakTest& g : b.gauges) {
    bits.push_back(static_cast<std::uint64_t>(g.outcome));
    bits.push_back(static_cast<std::uint64_t>(g.left_out * 1000 + g.neighbours));
    for (std::size_t i = 0; i < g.years.size(); ++i) {
      bits.push_back(static_cast<std::uint64_t>(g.years[i]));
      add(g.ratio[i]);
    }
    for (const FoundBreak& f : g.breaks) {
      bits.push_back(static_cast<std::uint64_t>(f.year));
      add(f.statistic);
      add(f.change_percent);
    }
  }
  return bits;
}

TEST(NetworkBreaks, TheSameForEveryNumberOfThreads) {
  testing::SyntheticOptions o;
  o.gauges = 30;
  o.seed = 11;
  o.breaks = {{1, 1950, 1.2}, {8, 1930, 0.8}, {20, 1975, 1.3}};
  std::vector<std::uint64_t> first;
  for (int threads : {1, 3, 8}) {
    const std::vector<std::uint64_t> bits = bits_of(tested(o, 10, threads).breaks);
    if (first.empty()) first = bits;
    EXPECT_EQ(bits, first) << threads << " threads";
  }
}

TEST(BreakSkill, GaugesDrawnRoundTheShareAndTakeOneAtLeast) {
  static const struct {
    float share;
    int tested, drawn;
  } cases[] = {{0.25f, 15, 4}, {0.25f, 16, 4}, {0.25f, 2, 1}, {0.01f, 15, 1},
               {0.9f, 3, 3},   {0.5f, 0, 0},   {0.25f, 1500, 375}};
  for (const auto& c : cases) {
    EXPECT_EQ(gauges_drawn(c.share, c.tested), c.drawn) << c.share << " of " << c.tested;
  }
}

TEST(BreakSkill, BreaksPutIntoCopiesTheSameForEveryNumberOfThreads) {
  testing::SyntheticOptions o = quiet_network(9);
  const NetworkData data = testing::network_data(testing::make_synthetic_network(o));
  BreakSkillOptions options;
  options.share = 0.5f;
  options.repeats = 2;
  options.seed = 4;
  std::vector<InsertedBreak> first;
  for (int threads : {1, 2, 5}) {
    const BreakSkill s = check_network_breaks(data, data.window, NeighbourOptions{}, options, threads);
    if (!first.empty()) {
      ASSERT_EQ(s.cases.size(), first.size());
      for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(s.cases[k].gauge, first[k].gauge);
        EXPECT_EQ(s.cases[k].year, first[k].year);
        EXPECT_EQ(s.cases[k].factor, first[k].factor);
        EXPECT_EQ(s.cases[k].found, first[k].found);
        EXPECT_EQ(s.cases[k].breaks_reported, first[k].breaks_reported);
      }
      continue;
    }
    first = s.cases;
    // 6 of the 12 gauges in each of 2 repeats, each at the three sizes,
    // at one year and with one sign.
    ASSERT_EQ(s.drawn_per_repeat, 6);
    ASSERT_EQ(s.cases.size(), 2u * 6u * 3u);
    for (std::size_t k = 0; k < s.cases.size(); k += 3) {
      const InsertedBreak& c = s.cases[k];
      const std::vector<int>& years = s.unmodified.gauges[static_cast<std::size_t>(c.gauge)].years;
      int before = 0;
      while (years[static_cast<std::size_t>(before)] < c.year) ++before;
      EXPECT_EQ(years[static_cast<std::size_t>(before)], c.year);
      EXPECT_GE(before, breaks::kMinSideYears);
      EXPECT_GE(static_cast<int>(years.size()) - before, breaks::kMinSideYears);
      for (int size = 0; size < 3; ++size) {
        const InsertedBreak& same = s.cases[k + static_cast<std::size_t>(size)];
        EXPECT_EQ(same.gauge, c.gauge);
        EXPECT_EQ(same.year, c.year);
        EXPECT_EQ(same.size_percent, kBreakSizes[static_cast<std::size_t>(size)]);
        EXPECT_NEAR(std::abs(same.factor - 1.0), same.size_percent / 100.0, 1e-12);
        EXPECT_EQ(same.factor > 1.0, c.factor > 1.0);
      }
    }
    // Little noise: breaks of 30 % are all found, smaller ones less often.
    ASSERT_EQ(s.sizes.size(), 3u);
    for (const BreakSizeSkill& z : s.sizes) EXPECT_EQ(z.inserted, 12);
    EXPECT_LE(s.sizes[0].found, s.sizes[1].found);
    EXPECT_LE(s.sizes[1].found, s.sizes[2].found);
    EXPECT_EQ(s.sizes[2].found, 12);
    // The gauges as read are tested as the breaks task tests them.
    EXPECT_EQ(bits_of(s.unmodified),
              bits_of(test_network_breaks(data, find_neighbours(data, data.window, {}, 1), 1)));
  }
}

}  // namespace
}  // namespace tovrin
