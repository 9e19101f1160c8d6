// The neighbour search: the correlations against a plain computation of the
// definition, a constructed network whose ranking is known, ties, the
// radius, and the gauges that get no neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "network/neighbours.h"
#include "network/network_fixture.h"

namespace tovrin {
namespace {

using testing::made_gauge;
using testing::network_data;
using testing::network_of;

// The correlation of the anomalies of g and h as defined, computed the
// plain way: common months, month means over them, anomalies, then the
// two-pass correlation over the months whose means are above 0.  NaN when
// it cannot be computed.
double plain_correlation(const NetworkGauge& g, const NetworkGauge& h, const YearWindow& w,
                         int* common) {
  double sx[kMonths + 1] = {}, sy[kMonths + 1] = {};
  int n[kMonths + 1] = {};
  *common = 0;
  for (int year = w.first_year(); year <= w.last_year(); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      if (!g.observed(year, m) || !h.observed(year, m)) continue;
      sx[m] += g.value(year, m);
      sy[m] += h.value(year, m);
      ++n[m];
      ++*common;
    }
  }
  std::vector<double> a, b;
  for (int year = w.first_year(); year <= w.last_year(); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      if (!g.observed(year, m) || !h.observed(year, m) || !(sx[m] > 0) || !(sy[m] > 0)) continue;
      a.push_back(g.value(year, m) / (sx[m] / n[m]));
      b.push_back(h.value(year, m) / (sy[m] / n[m]));
    }
  }
  double ma = 0, mb = 0;
  for (std::size_t k = 0; k < a.size(); ++k) ma += a[k], mb += b[k];
  ma /= static_cast<double>(a.size());
  mb /= static_cast<double>(b.size());
  double aa = 0, bb = 0, ab = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    aa += (a[k] - ma) * (a[k] - ma);
    bb += (b[k] - mb) * (b[k] - mb);
    ab += (a[k] - ma) * (b[k] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : NAN;
}

TEST(Neighbours, AreTheBestCorrelatedCandidatesAsDefined) {
  testing::SyntheticOptions o;
  o.gauges = 30;
  o.first_year = 1901;
  o.years = 60;
  o.missing_share = 0.1;
  o.correlation_km = 80.0;
  o.south = 40.0, o.north = 45.0, o.west = 0.0, o.east = 6.0;
  for (int g = 0; g < o.gauges; ++g) {  // spans of every kind, a few too short to share enough
    o.spans.push_back({1901 + (g * 7) % 40, 1960 - (g * 11) % 35});
  }
  NetworkData data = network_data(testing::make_synthetic_network(o));
  data.gauges[4].flags.replace(0, 24, 24, 'E');  // quality-flagged months are not observed
  data.gauges[9].values.assign(data.gauges[9].values.size(), 0);  // a dry gauge: no correlation
  NeighbourOptions options;
  options.most = 6;
  options.min_overlap_years = 8;
  const YearWindow window = YearWindow::of(1905, 1958);
  const Neighbourhoods found = find_neighbours(data, window, options, 3);

  for (int g = 0; g < data.gauge_count(); ++g) {
    struct Ranked {
      double r;
      int h;
      int common;
    };
    std::vector<Ranked> ranked;
    for (int h = 0; h < data.gauge_count(); ++h) {
      if (h == g) continue;
      int common = 0;
      const double r = plain_correlation(data.gauge(g), data.gauge(h), window, &common);
      if (common >= options.min_common_months() && !std::isnan(r)) ranked.push_back({r, h, common});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.r > b.r; });
    if (ranked.size() > 6) ranked.resize(6);
    const std::vector<Neighbour>& got = found.neighbours(g);
    ASSERT_EQ(got.size(), ranked.size()) << "gauge " << g;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].index, ranked[k].h) << "gauge " << g << " rank " << k + 1;
      EXPECT_EQ(got[k].rank, static_cast<int>(k) + 1);
      EXPECT_NEAR(got[k].correlation, ranked[k].r, 1e-12) << "gauge " << g;
      EXPECT_EQ(got[k].common_months, ranked[k].common);
      ASSERT_TRUE(got[k].distance_km.has_value());
    }
  }
  EXPECT_TRUE(found.neighbours(9).empty());
}

// Values that look like monthly rain: a seasonal cycle and a pattern that
// does not repeat within a year.
int base_rain(int t) { return 40 + 30 * (t % 12 < 6) + (t * 37) % 23 + (t * t) % 17; }

// A pattern of its own, -10..10, that follows no season: `base_rain` plus
// k times it follows base_rain less closely the larger k is.
int noise(int t) { return static_cast<int>((static_cast<unsigned>(t) * 2654435761u) >> 11) % 21 - 10; }

TEST(Neighbours, RankByCorrelationThenGaugeOrder) {
  // Gauge 1's neighbours, best first, by construction: 3 and 4 are 4 and 2
  // times gauge 1 (the same anomalies, correlation exactly 1, a tie that
  // gauge order breaks); 2 departs from gauge 1 by a little noise, 5 by
  // three times as much, and 6 is the noise alone.
  const NetworkData data = network_of({
      made_gauge(1, 1950, 20, base_rain),
      made_gauge(2, 1950, 20, [](int t) { return base_rain(t) + noise(t); }),
      made_gauge(3, 1950, 20, [](int t) { return 4 * base_rain(t); }),
      made_gauge(4, 1950, 20, [](int t) { return 2 * base_rain(t); }),
      made_gauge(5, 1950, 20, [](int t) { return base_rain(t) + 3 * noise(t); }),
      made_gauge(6, 1950, 20, [](int t) { return 50 + 3 * noise(t); }),
  });
  NeighbourOptions options;
  options.most = 4;
  const Neighbourhoods found = find_neighbours(data, data.window, options, 2);
  std::vector<int> order;
  for (const Neighbour& n : found.neighbours(0)) order.push_back(n.index + 1);
  EXPECT_EQ(order, (std::vector<int>{3, 4, 2, 5}));
  EXPECT_EQ(found.neighbours(0)[0].correlation, found.neighbours(0)[1].correlation);
  EXPECT_EQ(found.neighbours(0)[0].common_months, 240);
  EXPECT_FALSE(found.neighbours(0)[0].distance_km.has_value());  // no coordinates
  EXPECT_TRUE(found.problems.empty());
}

TEST(Neighbours, RadiusCountsTheRoundedDistanceOfGaugesWithCoordinates) {
  // On the equator one degree of longitude is 111.19 km: 111.2 once rounded.
  EXPECT_EQ(distance_km(0.0, 0.0, 0.0, 1.0), 111.2);
  EXPECT_EQ(distance_km(51.5, -0.1, 51.5, -0.1), 0.0);
  EXPECT_NEAR(distance_km(-34.6, -58.4, 40.4, -3.7), 10040.0, 30.0);  // Buenos Aires to Madrid

  auto at = [](NetworkGauge g, std::optional<double> lon) {
    if (lon) g.station.latitude = 0.0, g.station.longitude = *lon;
    return g;
  };
  // Gauge 1 at 0 degrees; its best match, gauge 2, 1 degree away; gauge 3
  // 3 degrees away; gauge 4 without coordinates (the radius cannot judge it).
  const NetworkData data = network_of({
      at(made_gauge(1, 1950, 15, base_rain), 0.0),
      at(made_gauge(2, 1950, 15, [](int t) { return base_rain(t) + noise(t); }), 1.0),
      at(made_gauge(3, 1950, 15, [](int t) { return base_rain(t) + 2 * noise(t); }), 3.0),
      at(made_gauge(4, 1950, 15, [](int t) { return base_rain(t) + 4 * noise(t); }), {}),
  });
  static const struct {
    std::optional<double> radius;
    std::vector<int> neighbours;
  } cases[] = {
      {{}, {2, 3, 4}},
      {500.0, {2, 3, 4}},
      {111.2, {2, 4}},
      {111.1, {4}},
  };
  for (const auto& c : cases) {
    NeighbourOptions options;
    options.radius_km = c.radius;
    const Neighbourhoods found = find_neighbours(data, data.window, options, 1);
    std::vector<int> got;
    for (const Neighbour& n : found.neighbours(0)) got.push_back(n.index + 1);
    EXPECT_EQ(got, c.neighbours) << (c.radius ? *c.radius : -1.0);
    EXPECT_EQ(found.neighbours(0)[0].distance_km.value_or(-1.0),
              c.neighbours[0] == 2 ? 111.2 : -1.0);
  }
}

TEST(Neighbours, GaugesTooShortWithoutCandidatesOrIdenticalAreNamed) {
  auto gaps = [](NetworkGauge g, int observed_years) {  // only the first years observed
    for (std::size_t k = static_cast<std::size_t>(observed_years * kMonths); k < g.flags.size(); ++k) {
      g.flags[k] = '@';
    }
    return g;
  };
  const NetworkData data = network_of({
      made_gauge(1, 1950, 30, base_rain),
      made_gauge(2, 1950, 30, [](int t) { return base_rain(t) + (t % 4 == 0 ? 11 : 0); }),
      gaps(made_gauge(3, 1950, 30, base_rain), 9),        // 108 observed months
      made_gauge(4, 1990, 12, base_rain),                 // shares no year with the others
      made_gauge(5, 1950, 30, base_rain),                 // gauge 1 again
  });
  const Neighbourhoods found = find_neighbours(data, data.window, NeighbourOptions{}, 2);
  std::vector<std::string> problems;
  for (const Problem& p : found.problems) problems.push_back(std::to_string(p.line) + ": " + p.message);
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "1: has the same value as gauge 5 (G5.DAT) in every month both observed - "
                "neither is the other's neighbour",
                "3: has 108 observed months in 1950-2001, fewer than the 120 a neighbour must "
                "share (--min-overlap 10) - no neighbours, not patched",
                "4: has no other gauge that shares 120 observed months with it and follows it - "
                "no neighbours, not patched",
            }));
  std::vector<int> of_first;
  for (const Neighbour& n : found.neighbours(0)) of_first.push_back(n.index + 1);
  EXPECT_EQ(of_first, (std::vector<int>{2}));
  EXPECT_TRUE(found.neighbours(2).empty());
  EXPECT_TRUE(found.neighbours(3).empty());
}

}  // namespace
}  // namespace tovrin
