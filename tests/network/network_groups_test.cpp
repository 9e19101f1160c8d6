// The network's groups: choice 3 after choice 2 where the two meet, two
// regions of different seasons recovered, gauges without a patch grouped
// by what they observed.
#include "network/network_groups.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "classify/classify.h"
#include "completeness/completeness.h"
#include "network/network_fixture.h"
#include "numeric/convert.h"
#include "patch/patch.h"
#include "support/random_numbers.h"

namespace tovrin {
namespace {

using testing::gauge_data;
using testing::made_gauge;
using testing::network_data;

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Choice 2, then choice 3 (not shifted) on the session's own storage.
Classification choice_three_after_two(const NetworkData& net, const YearWindow& window) {
  auto data = gauge_data(net);
  auto patch_work = make_zeroed<PatchWork>();
  rough_patch(*data, window, *patch_work);
  const YearlyAverages averages = yearly_averages(*data, window, Patched::kYes);
  auto work = make_zeroed<ClassifyWork>();
  return classify(*work, averages.monthly_means.view(kMonths, net.gauge_count()), 1,
                  Analysis::stations_versus_months(), Patched::kYes, Shift::kNone);
}

// For at most 20 gauges covering the window, each patched from all the
// others: the groups of 2 to 4 clusters are choice 3's after choice 2 (bit
// for bit); so is the whole biplot while the gauges are no more than the
// twelve months, and within rounding beyond (the decomposition of the
// transpose).
TEST(NetworkGroups, EqualChoiceThreeAfterChoiceTwoWhereTheyMeet) {
  static const struct {
    int gauges, years;
    double missing;
  } cases[] = {{3, 20, 0.05}, {6, 30, 0.1}, {12, 40, 0.05}, {16, 35, 0.08}, {20, 45, 0.15}};
  for (const auto& c : cases) {
    testing::SyntheticOptions o;
    o.gauges = c.gauges;
    o.first_year = 1931;
    o.years = c.years;
    o.missing_share = c.missing;
    o.seed = 3 + c.gauges;
    o.south = 40.0, o.north = 46.0, o.west = 0.0, o.east = 8.0;  // climates that differ
    const NetworkData net = network_data(testing::make_synthetic_network(o));
    const Classification want = choice_three_after_two(net, net.window);

    NeighbourOptions options;
    options.most = c.gauges - 1;
    options.min_overlap_years = 1;
    const Neighbourhoods hoods = find_neighbours(net, net.window, options, 2);
    const NetworkGroups got = group_network(net, patch_network(net, hoods, 2));
    ASSERT_EQ(got.members.size(), static_cast<std::size_t>(c.gauges));
    EXPECT_TRUE(got.problems.empty());

    const auto& by = got.analysis.groups.by_clusters;
    ASSERT_EQ(by.size(), static_cast<std::size_t>(std::min(8, c.gauges - 1) - 1));
    EXPECT_EQ(by.front().clusters, std::min(8, c.gauges - 1));
    for (const Grouping& w : want.groups.by_clusters) {
      const Grouping* g = got.grouping(w.clusters);
      ASSERT_NE(g, nullptr) << c.gauges << " gauges, K " << w.clusters;
      EXPECT_EQ(g->cluster_of, w.cluster_of) << c.gauges << " gauges, K " << w.clusters;
      EXPECT_EQ(bits(g->total_within_ss), bits(w.total_within_ss));
      EXPECT_EQ(g->empty_cluster_faults, w.empty_cluster_faults);
    }
    const Biplot& b = got.analysis.biplot;
    const Biplot& wb = want.biplot;
    ASSERT_EQ(b.outcome, Biplot::Outcome::kAnalysed);
    EXPECT_EQ(b.data, wb.data);
    EXPECT_EQ(b.row_labels, wb.row_labels);
    ASSERT_EQ(b.stations.size(), wb.stations.size());
    if (c.gauges <= kMonths) {
      EXPECT_EQ(b.singular_values, wb.singular_values);
      for (std::size_t k = 0; k < b.stations.size(); ++k) {
        EXPECT_EQ(bits(b.stations[k].pc1), bits(wb.stations[k].pc1));
        EXPECT_EQ(bits(b.stations[k].pc2), bits(wb.stations[k].pc2));
      }
      EXPECT_EQ(bits(b.share_percent), bits(wb.share_percent));
      continue;
    }
    // The second axis's sign is not fixed: compare it up to one sign.
    EXPECT_EQ(b.singular_values.size(), static_cast<std::size_t>(kMonths));
    EXPECT_NEAR(b.share_percent, wb.share_percent, 1e-3);
    EXPECT_NEAR(b.singular_values[static_cast<std::size_t>(b.first_axis - 1)],
                wb.singular_values[static_cast<std::size_t>(wb.first_axis - 1)],
                1e-4 * wb.singular_values[static_cast<std::size_t>(wb.first_axis - 1)]);
    const float sign = (b.stations[0].pc2 > 0) == (wb.stations[0].pc2 > 0) ? 1.0f : -1.0f;
    for (std::size_t k = 0; k < b.stations.size(); ++k) {
      EXPECT_NEAR(b.stations[k].pc1, wb.stations[k].pc1, 1e-3);
      EXPECT_NEAR(sign * b.stations[k].pc2, wb.stations[k].pc2, 1e-3);
    }
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
      EXPECT_NEAR(b.rows[i].pc1, wb.rows[i].pc1, 1e-3 * std::fabs(wb.rows[0].pc1));
      EXPECT_NEAR(sign * b.rows[i].pc2, wb.rows[i].pc2, 1e-3 * std::fabs(wb.rows[0].pc1));
    }
  }
}

// Two regions of twelve gauges each, one wettest in winter, one in summer,
// the gauges' levels and years of their own: two groups are the regions.
TEST(NetworkGroups, RecoverTwoRegionsOfDifferentSeasons) {
  std::vector<NetworkGauge> gauges;
  for (int g = 0; g < 24; ++g) {
    const bool summer = g % 3 == 1;  // the regions interleaved in the file
    const double level = 500.0 * (0.8 + 0.4 * ((g * 7) % 11) / 10.0);
    gauges.push_back(made_gauge(g + 1, 1940 + g % 5, 40 - g % 4, [=](int t) {
      const int m = t % 12;
      const double season = 1.0 + (summer ? -0.6 : 0.6) * std::cos(2.0 * 3.14159265 * m / 12.0);
      testing::Random shared(testing::mix_seed(static_cast<std::uint64_t>(t), summer ? 2 : 1));
      testing::Random own(testing::mix_seed(static_cast<std::uint64_t>(t), 50 + g));
      return trunc_to_int(level * season * (0.6 + 0.8 * shared.uniform()) *
                          (0.8 + 0.4 * own.uniform()));
    }));
    for (std::size_t k = static_cast<std::size_t>(g); k < gauges.back().flags.size(); k += 29) {
      gauges.back().flags[k] = '@';
    }
  }
  const NetworkData net = testing::network_of(std::move(gauges));
  const Neighbourhoods hoods = find_neighbours(net, net.window, NeighbourOptions{}, 3);
  const NetworkGroups groups = group_network(net, patch_network(net, hoods, 3));
  const Grouping* two = groups.grouping(2);
  ASSERT_NE(two, nullptr);
  std::set<int> summer_groups, winter_groups;
  for (int g = 0; g < 24; ++g) {
    (g % 3 == 1 ? summer_groups : winter_groups).insert(groups.group_of(*two, g));
  }
  EXPECT_EQ(summer_groups.size(), 1u);
  EXPECT_EQ(winter_groups.size(), 1u);
  EXPECT_NE(*summer_groups.begin(), *winter_groups.begin());
  ASSERT_NE(groups.shown(), nullptr);
  EXPECT_EQ(groups.shown()->clusters, kNetworkShownClusters);
}

// A gauge without neighbours is grouped by the means of its observed
// values; one that never observed a month, or has no year in the window,
// is left out with a problem.
TEST(NetworkGroups, GaugesWithoutAPatchAreGroupedByWhatTheyObserved) {
  auto rain = [](int t) { return 100 + 60 * (t % 12 < 6) + (t * 37) % 29; };
  std::vector<NetworkGauge> gauges;
  for (int g = 1; g <= 5; ++g) {
    gauges.push_back(made_gauge(g, 1950, 20, [&](int t) { return rain(t) * g + (t * g) % 13; }));
  }
  gauges.push_back(made_gauge(6, 1960, 2, [](int t) { return 50 + t; }));  // too short
  gauges.push_back(made_gauge(7, 1960, 2, [](int t) { return 70 + t; }));  // and no March
  gauges.back().flags[2] = 'E';
  gauges.back().flags[14] = '@';
  gauges.push_back(made_gauge(8, 1990, 2, [](int t) { return t; }));  // outside the window
  NetworkData net = testing::network_of(std::move(gauges));
  net.window = YearWindow::of(1950, 1969);
  const Neighbourhoods hoods = find_neighbours(net, net.window, NeighbourOptions{}, 2);
  ASSERT_TRUE(hoods.neighbours(5).empty());
  const NetworkGroups groups = group_network(net, patch_network(net, hoods, 2));
  EXPECT_EQ(groups.members, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(groups.member_of[6], -1);
  const std::vector<float> sixth(groups.month_means.begin() + 5 * kMonths,
                                 groups.month_means.end());
  std::vector<float> want;
  for (int m = 0; m < kMonths; ++m) want.push_back((50.0f + m + 62.0f + m) / 2.0f);
  EXPECT_EQ(sixth, want);
  ASSERT_EQ(groups.problems.size(), 2u);
  EXPECT_EQ(groups.problems[0].line, 7);
  EXPECT_EQ(groups.problems[0].message,
            "has no observed value of March in 1960-1961 and no neighbour to patch it from - "
            "not grouped");
  EXPECT_EQ(groups.problems[1].message, "has no year in 1950-1969 - not grouped");
  EXPECT_EQ(groups.analysis.groups.by_clusters.front().clusters, 5);
  EXPECT_EQ(groups.group_of(*groups.grouping(2), 7), 0);
}

}  // namespace
}  // namespace tovrin
