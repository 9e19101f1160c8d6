// The network patch check: the same for every number of threads, each
// gauge's hidden set its own and no value hidden twice, and the patch ahead
// of the simple fills on a network whose gauges follow one another; the
// intervals of the patch's estimates, the same for every number of threads.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "network/network_fixture.h"
#include "network/network_patch.h"
#include "network/network_skill.h"

namespace tovrin {
namespace {

// The network is 40 years from 1921, with 5 % of months missing and gauges spread over 40–44 by
// 0–5 with a 120 km correlation scale, so neighbouring gauges follow one another.
NetworkData synthetic(int gauges, std::uint64_t seed) {
  testing::SyntheticOptions o;
  o.gauges = gauges;
  o.first_year = 1921;
  o.years = 40;
  o.seed = seed;
  o.missing_share = 0.05;
  o.south = 40.0, o.north = 44.0, o.west = 0.0, o.east = 5.0;
  o.correlation_km = 120.0;
  return testing::network_data(testing::make_synthetic_network(o));
}

std::vector<std::uint32_t> bits_of(const PatchSkill& s) {
  std::vector<std::uint32_t> bits;
  // The same lambda serves every gauge and the network-wide total. Floats are taken as bits, so a
  // run must match the reference exactly.
  auto add = [&](const GaugeSkill& g) {
    bits.push_back(static_cast<std::uint32_t>(g.gauge));
    bits.push_back(static_cast<std::uint32_t>(g.hidden));
    for (const FillErrors& e : g.errors) {
      for (float x : {e.rmse, e.mae, e.bias}) bits.push_back(std::bit_cast<std::uint32_t>(x));
    }
    bits.push_back(static_cast<std::uint32_t>(g.interval.measured));
    bits.push_back(static_cast<std::uint32_t>(g.interval.inside));
    bits.push_back(std::bit_cast<std::uint32_t>(g.interval.width_sum));
  };
  for (const GaugeSkill& g : s.gauges) add(g);
  add(s.all);
  return bits;
}

TEST(NetworkSkill, BeatsTheSimpleFillsTheSameForEveryNumberOfThreads) {
  const NetworkData data = synthetic(40, 3);
  SkillOptions options;
  options.repeats = 2;
  std::vector<std::uint32_t> first;
  for (int threads : {1, 2, 7}) {
    const PatchSkill skill = check_network_patch(data, data.window, NeighbourOptions{}, options, threads);
    if (first.empty()) {
      first = bits_of(skill);
      // Each repeat hides the truncated 5 % of a gauge's observed months, computed in float as the
      // check does. A gauge with 460 observed months, for example, hides 23 per repeat, 46 in all.
      int hidden = 0;  // 5 % of each gauge's observed months, twice
      for (const NetworkGauge& g : data.gauges) {
        hidden += 2 * static_cast<int>(0.05f * static_cast<float>(count_values(g, data.window).observed));
      }
      EXPECT_EQ(skill.all.hidden, hidden);
      EXPECT_LT(skill.all.of(FillMethod::kPatch).rmse, skill.all.of(FillMethod::kMonthMean).rmse);
      EXPECT_LT(skill.all.of(FillMethod::kPatch).rmse,
                skill.all.of(FillMethod::kBestNeighbour).rmse);
      // Gauges are numbered by their lines in the names file, so the seventh gauge is 7.
      EXPECT_EQ(skill.gauges[6].gauge, 7);
      EXPECT_EQ(skill.all.interval.measured, hidden);
      // The 90 % interval should catch most hidden values but not all of them; 100 % would point
      // to intervals that are too wide.
      EXPECT_GT(skill.all.interval.percent_inside(), 75.0f);
      EXPECT_LT(skill.all.interval.percent_inside(), 100.0f);
    } else {
      EXPECT_EQ(bits_of(skill), first) << threads << " threads";
    }
  }
}

TEST(NetworkSkill, AGaugesHiddenValuesAreItsOwnWhateverTheOthers) {
  // Each gauge's hidden values come from its own sequence: with gauge 5
  // left out (the others keep their lines), every other gauge hides the
  // same values, so its month-mean errors, which rest on them alone, stay.
  const NetworkData data = synthetic(12, 5);
  NetworkData fewer = data;
  // Removing gauge 5 keeps every other gauge's line number, so gauges[g − 1] in the full run is
  // the same gauge.
  fewer.gauges.erase(fewer.gauges.begin() + 4);
  SkillOptions options;
  options.seed = 99;
  const PatchSkill all = check_network_patch(data, data.window, NeighbourOptions{}, options, 2);
  const PatchSkill without = check_network_patch(fewer, fewer.window, NeighbourOptions{}, options, 3);
  ASSERT_EQ(without.gauges.size(), 11u);
  for (const GaugeSkill& g : without.gauges) {
    const GaugeSkill& same = all.gauges[static_cast<std::size_t>(g.gauge - 1)];
    ASSERT_GT(g.hidden, 0);
    EXPECT_EQ(g.hidden, same.hidden) << g.gauge;
    // Month-mean errors depend only on which of the gauge's own values are hidden, so they must be
    // equal exactly, with no tolerance.
    EXPECT_EQ(g.of(FillMethod::kMonthMean).rmse, same.of(FillMethod::kMonthMean).rmse) << g.gauge;
    EXPECT_EQ(g.of(FillMethod::kMonthMean).bias, same.of(FillMethod::kMonthMean).bias) << g.gauge;
  }
}

TEST(NetworkSkill, RepeatsNeverHideAValueTwice) {
  // Every value of a gauge different: the refills' values tell them apart.
  const NetworkData data = testing::network_of({
      testing::made_gauge(1, 1950, 50, [](int t) { return 1000 + t; }),
      testing::made_gauge(2, 1950, 50, [](int t) { return 2000 + 2 * t + (t * 7) % 13; }),
      testing::made_gauge(4, 1950, 50, [](int t) { return 3000 + t + (t * 11) % 17; }),
  });
  static const struct {
    float share;
    int repeats;
    int hidden;  // of each gauge's 600 values
  } cases[] = {{0.05f, 3, 90}, {0.3f, 4, 600}, {0.5f, 3, 600}};
  for (const auto& c : cases) {
    const PatchSkill skill =
        check_network_patch(data, data.window, NeighbourOptions{}, {c.share, c.repeats, 5}, 2);
    // Every value of a gauge is distinct, so the size of a set of refilled values counts the
    // distinct months hidden.
    std::set<int> values[3];
    for (const Refill& r : skill.refills) values[r.gauge].insert(r.value);
    for (int g = 0; g < 3; ++g) {
      EXPECT_EQ(static_cast<int>(values[g].size()), c.hidden) << c.share << " x " << c.repeats;
      EXPECT_EQ(skill.gauges[static_cast<std::size_t>(g)].hidden, c.hidden);
    }
  }
}

TEST(NetworkIntervals, TheSameForEveryNumberOfThreadsAndAroundEveryEstimate) {
  const NetworkData data = synthetic(30, 7);
  std::vector<std::uint32_t> first;
  for (int threads : {1, 2, 7}) {
    const Neighbourhoods hoods = find_neighbours(data, data.window, NeighbourOptions{}, threads);
    const NetworkIntervals intervals = network_intervals(data, data.window, hoods, threads);
    std::vector<std::uint32_t> bits;
    for (const IntervalCalibration& c : intervals.gauges) {
      bits.push_back(static_cast<std::uint32_t>(c.refills));
      bits.push_back(c.pooled ? 1u : 0u);
      bits.push_back(std::bit_cast<std::uint32_t>(c.low));
      bits.push_back(std::bit_cast<std::uint32_t>(c.high));
    }
    // Later runs only compare against the first run's bits. The first run alone checks the
    // intervals against every estimate.
    if (!first.empty()) {
      EXPECT_EQ(bits, first) << threads << " threads";
      continue;
    }
    first = bits;
    const NetworkPatch patch = patch_network(data, hoods, threads);
    int estimated = 0;
    for (int g = 0; g < data.gauge_count(); ++g) {
      const GaugePatch& p = patch.gauges[static_cast<std::size_t>(g)];
      ASSERT_TRUE(p.patched);
      EXPECT_TRUE(intervals.gauges[static_cast<std::size_t>(g)].usable()) << g;
      for (int year = p.years.first_year(); year <= p.years.last_year(); ++year) {
        for (int m = 1; m <= kMonths; ++m) {
          // Observed months get no interval, so only the patch's estimates are checked.
          if (data.gauge(g).observed(year, m)) continue;
          const std::optional<Interval> i = intervals.of(g, m, p.value(year, m));
          ASSERT_TRUE(i.has_value());
          // Each interval must contain its estimate and must not go below zero.
          EXPECT_GE(i->lower, 0);
          EXPECT_LE(i->lower, p.value(year, m));
          EXPECT_GE(i->upper, p.value(year, m));
          ++estimated;
        }
      }
    }
    // Over 500 estimates are required, so the checks above are not passing on a handful of months.
    EXPECT_GT(estimated, 500);
  }
}

TEST(NetworkSkill, TheTableNamesGaugesByTheirLines) {
  PatchSkill skill;
  // Only repeats is set, so the header shows the defaults: 5.0 % hidden and seed 1.
  skill.options.repeats = 1;
  skill.window = YearWindow::of(1921, 1960);
  GaugeSkill g;
  g.gauge = 12345;
  g.hidden = 3;
  g.errors = {FillErrors{1.5f, 1.0f, -0.5f}, FillErrors{2.5f, 2.0f, 0.5f}, FillErrors{3.5f, 3.0f, 0.0f}};
  skill.gauges = {g};
  skill.all = g;
  std::ostringstream out;
  // Lines and labels are passed as strings and printed as given, so gauge 12345 appears in the
  // table under the line text "12345".
  write_patch_skill(skill, {"12345"}, {"  SYN001"}, out);
  // The interval's measured count is zero here, and the expected rows leave its inside and width
  // columns empty.
  EXPECT_EQ(out.str(),
            " How far the patch is off:   1 repeat(s), each hiding   5.0 % of the\n"
            " observed values of every gauge in the years 1921-1960 (seed 1), none\n"
            " twice; errors in the units of the rainfall files; inside: % of the hidden\n"
            " values within the 90 % interval calibrated on the other repeats\n"
            "\n"
            "                         ------- patch -------  ---- month mean -----  --- best neighbour ---"
            "  - 90 % interval -\n"
            " gauge label     hidden     rmse    mae   bias     rmse    mae   bias     rmse    mae   bias"
            "    inside    width\n"
            "12345   SYN001       3      1.5    1.0   -0.5      2.5    2.0    0.5      3.5    3.0    0.0\n"
            " all                 3      1.5    1.0   -0.5      2.5    2.0    0.5      3.5    3.0    0.0\n");
}

}  // namespace
}  // namespace tovrin
