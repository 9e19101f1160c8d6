// Outliers against neighbours: the prescreen of choice 4 where the two meet,
// a planted value found with its index, a wet gauge judged fairly once its
// neighbours are scaled, the factors, and the same result on any number of
// threads.
#include "network/network_outliers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "classify/prescreen.h"
#include "network/network_fixture.h"
#include "numeric/convert.h"
#include "support/random_numbers.h"

namespace tovrin {
namespace {

using testing::gauge_data;
using testing::made_gauge;
using testing::network_data;

testing::SyntheticNetwork synthetic(int gauges, int years, double missing, std::uint64_t seed) {
  testing::SyntheticOptions o;
  o.gauges = gauges;
  o.first_year = 1931;
  o.years = years;
  o.missing_share = missing;
  o.seed = seed;
  return testing::make_synthetic_network(o);
}

NeighbourOptions every_other_gauge(int gauges) {
  NeighbourOptions options;
  options.most = gauges - 1;
  options.min_overlap_years = 1;
  return options;
}

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Every flag blank, every gauge the others' neighbour, unscaled: each value
// flagged, and its index, distance, threshold and the others' mean, are
// those of choice 4's prescreen of the same month (bit for bit).
TEST(NetworkOutliers, EqualChoiceFoursPrescreenWhereTheyMeet) {
  static const struct {
    int gauges, years;
    int first_year, last_year;  // the window
  } cases[] = {{5, 15, 1931, 1945}, {8, 40, 1931, 1970}, {14, 60, 1941, 1980}, {20, 50, 1931, 1980}};
  for (const auto& c : cases) {
    const NetworkData net = network_data(synthetic(c.gauges, c.years, 0.0, 5 + c.gauges));
    const YearWindow window = YearWindow::of(c.first_year, c.last_year);
    const Neighbourhoods hoods = find_neighbours(net, window, every_other_gauge(c.gauges), 2);
    const NetworkOutliers screened = screen_network(net, hoods, false, 3);

    // Choice 4: each month's matrix of window years by gauges.
    auto data = gauge_data(net);
    std::vector<std::tuple<int, int, int, Outlier>> want;  // gauge, year, month
    for (int month = 1; month <= kMonths; ++month) {
      std::vector<float> cells;
      for (int gauge = 1; gauge <= c.gauges; ++gauge) {
        for (int year = c.first_year; year <= c.last_year; ++year) {
          ASSERT_TRUE(is_intact(data->flag(year_slot(year), gauge, month)));
          cells.push_back(static_cast<float>(data->value(year_slot(year), gauge, month)));
        }
      }
      const CFMatrix values{cells.data(), window.years(), window.years(), c.gauges};
      for (const Outlier& o : screen_outliers(values, c.first_year)) {
        want.emplace_back(o.gauge - 1, o.year, month, o);
      }
    }
    std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
             std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    ASSERT_GT(want.size(), 0u) << c.gauges << " gauges";
    ASSERT_EQ(screened.flagged.size(), want.size()) << c.gauges << " gauges";
    for (std::size_t k = 0; k < want.size(); ++k) {
      const NetworkOutlier& got = screened.flagged[k];
      const auto& [gauge, year, month, o] = want[k];
      ASSERT_EQ(std::tie(got.gauge, got.year, got.month), std::tie(gauge, year, month)) << k;
      EXPECT_EQ(bits(got.index), bits(o.index));
      EXPECT_EQ(bits(got.distance), bits(o.distance));
      EXPECT_EQ(bits(got.threshold), bits(o.threshold));
      EXPECT_EQ(bits(got.neighbours_mean), bits(o.others_mean));
      EXPECT_EQ(got.value, o.value);
      EXPECT_EQ(got.neighbours, c.gauges - 1);
    }
    long long judged = 0;
    for (const GaugeScreen& g : screened.gauges) judged += g.judged;
    EXPECT_EQ(judged, 12LL * c.gauges * window.years());
  }
}

// Eight gauges that follow one rainfall series at levels 1 to 2.4 times,
// with a little noise of their own.
NetworkData eight_gauges() {
  std::vector<NetworkGauge> gauges;
  for (int g = 0; g < 8; ++g) {
    gauges.push_back(made_gauge(g + 1, 1960, 20, [g](int t) {
      testing::Random shared(static_cast<std::uint64_t>(t) + 1);
      testing::Random own(testing::mix_seed(static_cast<std::uint64_t>(t), g + 100));
      const double base = 300.0 + 600.0 * shared.uniform();
      return trunc_to_int((1.0 + 0.2 * g) * base * (0.9 + 0.2 * own.uniform()));
    }));
  }
  return testing::network_of(std::move(gauges));
}

// The set's statistics and index by hand, in double.
double index_by_hand(const std::vector<double>& set, double x) {
  const double n = static_cast<double>(set.size());
  double sum = 0.0;
  for (double v : set) sum += v;
  const double m = sum / n;
  double squares = 0.0;
  for (double v : set) squares += (v - m) * (v - m);
  const double s = std::sqrt(squares / (n - 1.0));
  return 100.0 * (std::fabs(x - m) * n / (n - 1.0) - 2.0 * s) / (2.0 * s);
}

TEST(NetworkOutliers, FindAPlantedValueWithItsIndex) {
  NetworkData net = eight_gauges();
  const int planted_year = 1971, planted_month = 7;
  NetworkGauge& g3 = net.gauges[2];
  const std::size_t at = static_cast<std::size_t>((planted_year - 1960) * 12 + planted_month - 1);
  g3.values[at] *= 4;
  NeighbourOptions options;
  options.most = 7;
  const Neighbourhoods hoods = find_neighbours(net, net.window, options, 2);
  const NetworkOutliers screened = screen_network(net, hoods, true, 2);

  // The most extreme of the network, and gauge 3's only flag that month.
  ASSERT_FALSE(screened.flagged.empty());
  const NetworkOutlier& top = screened.flagged[ranked_by_index(screened).front()];
  EXPECT_EQ(std::make_tuple(top.gauge, top.year, top.month), std::make_tuple(2, planted_year, planted_month));
  EXPECT_EQ(top.value, static_cast<float>(g3.values[at]));
  EXPECT_EQ(top.neighbours, 7);

  // Its index from the set built by hand: the value, and each neighbour's
  // value times the ratio of the two gauges' July sums over their common
  // Julys (all of them here).
  std::vector<double> set = {static_cast<double>(g3.values[at])};
  double others = 0.0;
  for (int k = 0; k < 8; ++k) {
    if (k == 2) continue;
    double own = 0.0, theirs = 0.0;
    for (int year = 1960; year <= 1979; ++year) {
      own += g3.value(year, planted_month);
      theirs += net.gauges[static_cast<std::size_t>(k)].value(year, planted_month);
    }
    set.push_back(net.gauges[static_cast<std::size_t>(k)].value(planted_year, planted_month) * own /
                  theirs);
    others += set.back();
  }
  EXPECT_NEAR(top.index, index_by_hand(set, set[0]), 1e-3 * std::fabs(top.index));
  EXPECT_NEAR(top.neighbours_mean, others / 7.0, 1e-4 * others / 7.0);
  EXPECT_NEAR(top.ratio, set[0] / (others / 7.0), 1e-5 * top.ratio);
  EXPECT_NEAR(top.distance, std::fabs(set[0] - others / 7.0), 1e-3 * top.distance);
  EXPECT_EQ(screened.gauges[2].flagged, static_cast<int>(std::count_if(
                                            screened.flagged.begin(), screened.flagged.end(),
                                            [](const NetworkOutlier& o) { return o.gauge == 2; })));
}

// A gauge three times as wet as the gauges around it: scaled, it is judged
// as it would be at their level (its flags are its flags at that level,
// within rounding, and no more than the most of its neighbours'); unscaled
// it is flagged far more often than any of them.
TEST(NetworkOutliers, AWetGaugeFlagsNoMoreThanItsNeighboursOnceScaled) {
  testing::SyntheticOptions o;
  o.gauges = 30;
  o.first_year = 1931;
  o.years = 60;
  o.seed = 11;
  const NetworkData plain = network_data(testing::make_synthetic_network(o));
  NetworkData wet = plain;
  const int k = 7;
  for (std::int32_t& v : wet.gauges[k].values) v *= 3;

  const Neighbourhoods hoods = find_neighbours(plain, plain.window, NeighbourOptions{}, 2);
  const Neighbourhoods wet_hoods = find_neighbours(wet, wet.window, NeighbourOptions{}, 2);
  ASSERT_EQ(wet_hoods.neighbours(k).size(), hoods.neighbours(k).size());
  for (std::size_t n = 0; n < hoods.neighbours(k).size(); ++n) {  // anomalies ignore the level
    EXPECT_EQ(wet_hoods.neighbours(k)[n].index, hoods.neighbours(k)[n].index);
  }
  const NetworkOutliers before = screen_network(plain, hoods, true, 2);
  const NetworkOutliers scaled = screen_network(wet, wet_hoods, true, 2);
  const NetworkOutliers unscaled = screen_network(wet, wet_hoods, false, 2);

  int most_of_neighbours = 0, most_unscaled = 0;
  for (const Neighbour& n : wet_hoods.neighbours(k)) {
    most_of_neighbours = std::max(most_of_neighbours, scaled.gauges[static_cast<std::size_t>(n.index)].flagged);
    most_unscaled = std::max(most_unscaled, unscaled.gauges[static_cast<std::size_t>(n.index)].flagged);
  }
  const int flagged = scaled.gauges[static_cast<std::size_t>(k)].flagged;
  EXPECT_LE(flagged, most_of_neighbours);
  EXPECT_NEAR(flagged, before.gauges[static_cast<std::size_t>(k)].flagged, 2);
  EXPECT_GT(unscaled.gauges[static_cast<std::size_t>(k)].flagged, 5 * most_unscaled);
  EXPECT_GT(unscaled.gauges[static_cast<std::size_t>(k)].flagged,
            unscaled.gauges[static_cast<std::size_t>(k)].judged / 2);
}

TEST(NetworkOutliers, FactorsComeFromTheMonthsBothObserved) {
  // Gauge a: 10 in every month but 40 in Januaries; b: 5, and 0 in every
  // March; in 1950 a's January is not observed and b's is 1000.
  NetworkGauge a = made_gauge(1, 1950, 3, [](int t) { return t % 12 == 0 ? 40 : 10; });
  NetworkGauge b = made_gauge(2, 1949, 3, [](int t) {
    if (t == 12) return 1000;  // January 1950
    return t % 12 == 2 ? 0 : 5;
  });
  a.flags[0] = '@';
  const std::array<float, kMonths> f = climate_factors(a, b, YearWindow::of(1899, 2000));
  EXPECT_EQ(f[0], 8.0f);     // 1951 alone: 40 / 5, never 1000
  EXPECT_EQ(f[1], 2.0f);     // 1950 and 1951
  EXPECT_TRUE(std::isnan(f[2]));  // b's March mean is 0
  const std::array<float, kMonths> none = climate_factors(a, b, YearWindow::of(1952, 1960));
  for (float x : none) EXPECT_TRUE(std::isnan(x));  // no common year in the window
}

// A gauge without neighbours is not screened, and a value with one
// neighbour's value can never be flagged (|x - m| f = s sqrt(2) < 2 s).
TEST(NetworkOutliers, LonelyGaugesAreNotScreenedAndSmallSetsFlagNothing) {
  NetworkData net = eight_gauges();
  net.gauges.push_back(made_gauge(9, 1990, 3, [](int t) { return 100 + t; }));
  net.window.widen(1990, 1992);
  NeighbourOptions one;
  one.most = 1;
  const Neighbourhoods hoods = find_neighbours(net, net.window, one, 2);
  const NetworkOutliers screened = screen_network(net, hoods, true, 2);
  EXPECT_FALSE(screened.gauges[8].screened);
  EXPECT_EQ(screened.gauges[8].judged, 0);
  EXPECT_TRUE(screened.flagged.empty());
  EXPECT_EQ(screened.gauges[0].judged, 240);
}

std::vector<std::uint64_t> fingerprint(const NetworkOutliers& o) {
  std::vector<std::uint64_t> b;
  for (const NetworkOutlier& x : o.flagged) {
    for (float v : {x.value, x.neighbours_mean, x.distance, x.threshold, x.index, x.ratio}) {
      b.push_back(bits(v));
    }
    for (int v : {x.gauge, x.year, x.month, x.neighbours}) b.push_back(static_cast<std::uint64_t>(v));
  }
  for (const GaugeScreen& g : o.gauges) {
    b.push_back(static_cast<std::uint64_t>(g.judged));
    for (const auto& f : g.factors) {
      for (float v : f) b.push_back(bits(v));
    }
  }
  return b;
}

TEST(NetworkOutliers, AreTheSameForEveryNumberOfThreads) {
  testing::SyntheticOptions o;
  o.gauges = 50;
  o.first_year = 1921;
  o.years = 40;
  o.missing_share = 0.1;
  for (int g = 0; g < o.gauges; ++g) o.spans.push_back({1921 + g % 11, 1960 - g % 7});
  const NetworkData net = network_data(testing::make_synthetic_network(o));
  const Neighbourhoods hoods = find_neighbours(net, net.window, NeighbourOptions{}, 2);
  std::vector<std::uint64_t> first;
  for (int threads : {1, 2, 7}) {
    const auto b = fingerprint(screen_network(net, hoods, true, threads));
    if (first.empty()) {
      first = b;
    } else {
      EXPECT_EQ(b, first) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace tovrin
