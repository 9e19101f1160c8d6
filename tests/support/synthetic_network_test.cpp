#include "support/synthetic_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "input/reader.h"

namespace tovrin::testing {
namespace {

// Each gauge's log values less their calendar month's mean, over the
// observed months (NaN where missing).
std::vector<std::vector<double>> log_anomalies(const SyntheticNetwork& network) {
  std::vector<std::vector<double>> all;
  for (const SyntheticGauge& g : network.gauges) {
    std::vector<double> series;
    std::array<double, kMonths> sum{};
    std::array<int, kMonths> count{};
    for (int y = g.first_year; y <= g.last_year; ++y) {
      for (int m = 1; m <= kMonths; ++m) {
        const double v = g.observed(y, m) ? std::log(g.value(y, m)) : NAN;
        series.push_back(v);
        if (!std::isnan(v)) sum[m - 1] += v, ++count[m - 1];
      }
    }
    for (std::size_t i = 0; i < series.size(); ++i) series[i] -= sum[i % kMonths] / count[i % kMonths];
    all.push_back(series);
  }
  return all;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) || std::isnan(b[i])) continue;
    sa += a[i], sb += b[i], saa += a[i] * a[i], sbb += b[i] * b[i], sab += a[i] * b[i], ++n;
  }
  const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
  return cov / std::sqrt(va * vb);
}

TEST(SyntheticNetwork, LogarithmsCorrelateAboutPointEight) {
  // One regional signal: every pair should correlate 0.36 / 0.45 = 0.8;
  // over 190 pairs of some 1,170 common months the mean is within 0.01.
  SyntheticOptions o;
  o.correlation_km = 0.0;
  const std::vector<std::vector<double>> a = log_anomalies(make_synthetic_network(o));
  double sum = 0.0;
  int pairs = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = i + 1; j < a.size(); ++j) sum += correlation(a[i], a[j]), ++pairs;
  }
  EXPECT_NEAR(sum / pairs, 0.8, 0.01);
}

TEST(SyntheticNetwork, NearestGaugesCorrelateBest) {
  // With the regional field (the default), each gauge correlates better
  // with its nearest other gauge than with its farthest, and the nearest
  // pairs stay close to 0.8.
  SyntheticOptions o;
  o.gauges = 30;
  const SyntheticNetwork network = make_synthetic_network(o);
  const std::vector<std::vector<double>> a = log_anomalies(network);
  auto distance = [&](std::size_t i, std::size_t j) {
    const SyntheticGauge &p = network.gauges[i], &q = network.gauges[j];
    const double dx = (p.longitude - q.longitude) * 0.63, dy = p.latitude - q.latitude;
    return dx * dx + dy * dy;
  };
  double nearest_sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::size_t nearest = i == 0 ? 1 : 0, farthest = nearest;
    for (std::size_t j = 0; j < a.size(); ++j) {
      if (j == i) continue;
      if (distance(i, j) < distance(i, nearest)) nearest = j;
      if (distance(i, j) > distance(i, farthest)) farthest = j;
    }
    EXPECT_GT(correlation(a[i], a[nearest]), correlation(a[i], a[farthest])) << "gauge " << i;
    nearest_sum += correlation(a[i], a[nearest]);
  }
  EXPECT_NEAR(nearest_sum / a.size(), 0.78, 0.03);
}

TEST(SyntheticNetwork, MissingShareSpansAndValueRange) {
  SyntheticOptions o;
  o.spans = {{1901, 2000}, {1950, 1980}};
  const SyntheticNetwork network = make_synthetic_network(o);
  int months = 0, missing = 0;
  for (const SyntheticGauge& g : network.gauges) {
    for (std::size_t y = 0; y < g.values.size(); ++y) {
      for (int m = 0; m < kMonths; ++m) {
        ++months;
        if (g.flags[y][m] != kObservedFlag) {
          ++missing;
          EXPECT_EQ(g.flags[y][m], '@');
          EXPECT_EQ(g.values[y][m], 0);
        } else {
          EXPECT_GE(g.values[y][m], 0);
          EXPECT_LE(g.values[y][m], rainfall::kLongMax);
        }
      }
    }
  }
  // 22,932 months: the share's standard error is 0.09 %.
  EXPECT_NEAR(missing / double(months), 0.02, 0.003);
  EXPECT_EQ(network.gauges[1].first_year, 1950);
  EXPECT_EQ(network.gauges[1].values.size(), 31u);
  EXPECT_EQ(network.gauges[2].first_year, 1901);
  EXPECT_EQ(network.gauges[2].last_year, 2000);
}

TEST(SyntheticNetwork, BreaksMultiplyLaterValuesOnlyAndAreRecorded) {
  SyntheticOptions o;
  const SyntheticNetwork plain = make_synthetic_network(o);
  o.breaks = {{3, 1950, 1.3}};
  const SyntheticNetwork broken = make_synthetic_network(o);
  ASSERT_EQ(broken.breaks.size(), 1u);
  EXPECT_EQ(broken.breaks[0].year, 1950);
  double before = 0.0, after = 0.0, before_plain = 0.0, after_plain = 0.0;
  for (std::size_t g = 0; g < plain.gauges.size(); ++g) {
    for (int y = 1901; y <= 2000; ++y) {
      for (int m = 1; m <= kMonths; ++m) {
        EXPECT_EQ(broken.gauges[g].observed(y, m), plain.gauges[g].observed(y, m));
        if (g != 3) {
          EXPECT_EQ(broken.gauges[g].value(y, m), plain.gauges[g].value(y, m));
        } else {
          (y < 1950 ? before : after) += broken.gauges[g].value(y, m);
          (y < 1950 ? before_plain : after_plain) += plain.gauges[g].value(y, m);
        }
      }
    }
  }
  EXPECT_EQ(before, before_plain);
  EXPECT_NEAR(after / after_plain, 1.3, 0.001);
}

TEST(SyntheticNetwork, SameSeedSameFilesAndTheReaderTakesThem) {
  SyntheticOptions o;
  o.seed = 17;
  const NetworkFiles files = network_files(make_synthetic_network(o));
  const NetworkFiles again = network_files(make_synthetic_network(o));
  EXPECT_EQ(files.names, again.names);
  EXPECT_EQ(files.stations, again.stations);
  ASSERT_EQ(files.rainfall.size(), 20u);
  for (std::size_t i = 0; i < files.rainfall.size(); ++i) EXPECT_EQ(files.rainfall[i], again.rainfall[i]);
  o.seed = 18;
  EXPECT_NE(network_files(make_synthetic_network(o)).rainfall[0], files.rainfall[0]);

  EXPECT_EQ(files.names.substr(0, 12), "SYN0001.DAT\n");
  EXPECT_EQ(files.stations.substr(0, files.stations.find('\n')),
            "station,file,first_year,last_year,unit,digits,observed,flagged,missing,"
            "years_before_1899,name,latitude,longitude,elevation");

  MemoryFileSystem fs;
  add_network(fs, files);
  auto data = std::make_unique<GaugeData>();
  YearWindow window;
  std::istringstream names(fs.contents("GAUGES.LST"));
  std::ostringstream report, console;
  read_gauges(*data, window, names, fs, report, console, ReadRequest{});
  EXPECT_EQ(data->gauge_count, 20);
  EXPECT_EQ(window.first_year(), 1901);
  EXPECT_EQ(window.last_year(), 2000);
  o.seed = 17;
  const SyntheticNetwork network = make_synthetic_network(o);
  const SyntheticGauge& g = network.gauges[6];
  EXPECT_EQ(data->value(1950 - kFirstYear + 1, 7, 4), g.value(1950, 4));
  EXPECT_EQ(data->flag(1950 - kFirstYear + 1, 7, 4), g.observed(1950, 4) ? ' ' : '@');
}

}  // namespace
}  // namespace tovrin::testing
