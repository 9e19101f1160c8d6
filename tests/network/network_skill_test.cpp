// The network patch check: the same for every number of threads, each
// gauge's hidden set its own, and the patch ahead of the simple fills on a
// network whose gauges follow one another.
#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <string>
#include <vector>

#include "network/network_fixture.h"
#include "network/network_skill.h"

namespace tovrin {
namespace {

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
  auto add = [&](const GaugeSkill& g) {
    bits.push_back(static_cast<std::uint32_t>(g.gauge));
    bits.push_back(static_cast<std::uint32_t>(g.hidden));
    for (const FillErrors& e : g.errors) {
      for (float x : {e.rmse, e.mae, e.bias}) bits.push_back(std::bit_cast<std::uint32_t>(x));
    }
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
      int hidden = 0;  // 5 % of each gauge's observed months, twice
      for (const NetworkGauge& g : data.gauges) {
        hidden += 2 * static_cast<int>(0.05f * static_cast<float>(count_values(g, data.window).observed));
      }
      EXPECT_EQ(skill.all.hidden, hidden);
      EXPECT_LT(skill.all.of(FillMethod::kPatch).rmse, skill.all.of(FillMethod::kMonthMean).rmse);
      EXPECT_LT(skill.all.of(FillMethod::kPatch).rmse,
                skill.all.of(FillMethod::kBestNeighbour).rmse);
      EXPECT_EQ(skill.gauges[6].gauge, 7);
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
    EXPECT_EQ(g.of(FillMethod::kMonthMean).rmse, same.of(FillMethod::kMonthMean).rmse) << g.gauge;
    EXPECT_EQ(g.of(FillMethod::kMonthMean).bias, same.of(FillMethod::kMonthMean).bias) << g.gauge;
  }
}

TEST(NetworkSkill, TheTableNamesGaugesByTheirLines) {
  PatchSkill skill;
  skill.options.repeats = 1;
  skill.window = YearWindow::of(1921, 1960);
  GaugeSkill g;
  g.gauge = 12345;
  g.hidden = 3;
  g.errors = {FillErrors{1.5f, 1.0f, -0.5f}, FillErrors{2.5f, 2.0f, 0.5f}, FillErrors{3.5f, 3.0f, 0.0f}};
  skill.gauges = {g};
  skill.all = g;
  std::ostringstream out;
  write_patch_skill(skill, {"12345"}, {"  SYN001"}, out);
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
