// The homogeneity test run on a synthetic network (synthetic_network.h), for
// the tests and benchmarks of breaks/: each gauge's yearly totals, its
// neighbours, and the test of every gauge.
//
// The neighbours here stand in for those the network chooses: the `count`
// other gauges whose yearly totals correlate best with the gauge's over the
// years both observed in full (at least kMinCommonYears of them), ties to
// the lower gauge; the correlation is also the neighbour's weight.
// (Users of this header link the breaks module.)
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "breaks/relative_test.h"
#include "support/synthetic_network.h"

namespace tovrin::testing {

inline constexpr int kMinCommonYears = 10;

// Yearly totals over first_year..last_year, observed when all 12 months are.
inline breaks::YearlyTotals yearly_totals(const SyntheticGauge& gauge, int first_year, int last_year) {
  breaks::YearlyTotals totals;
  for (int year = first_year; year <= last_year; ++year) {
    double sum = 0.0;
    bool complete = year >= gauge.first_year && year <= gauge.last_year;
    for (int month = 1; complete && month <= kMonths; ++month) {
      if (!gauge.observed(year, month)) complete = false;
      else sum += gauge.value(year, month);
    }
    totals.total.push_back(complete ? sum : 0.0);
    totals.observed.push_back(complete);
  }
  return totals;
}

inline std::vector<breaks::YearlyTotals> network_totals(const SyntheticNetwork& network) {
  std::vector<breaks::YearlyTotals> totals;
  for (const SyntheticGauge& gauge : network.gauges) {
    totals.push_back(yearly_totals(gauge, network.first_year(), network.last_year()));
  }
  return totals;
}

// Pearson correlation over the years both observed; NaN with fewer than
// kMinCommonYears of them or a constant series.
inline double totals_correlation(const breaks::YearlyTotals& a, const breaks::YearlyTotals& b) {
  double sa = 0.0, sb = 0.0;
  int n = 0;
  for (std::size_t t = 0; t < a.total.size(); ++t) {
    if (!a.observed[t] || !b.observed[t]) continue;
    sa += a.total[t];
    sb += b.total[t];
    ++n;
  }
  if (n < kMinCommonYears) return std::numeric_limits<double>::quiet_NaN();
  const double ma = sa / n, mb = sb / n;
  double saa = 0.0, sbb = 0.0, sab = 0.0;
  for (std::size_t t = 0; t < a.total.size(); ++t) {
    if (!a.observed[t] || !b.observed[t]) continue;
    saa += (a.total[t] - ma) * (a.total[t] - ma);
    sbb += (b.total[t] - mb) * (b.total[t] - mb);
    sab += (a.total[t] - ma) * (b.total[t] - mb);
  }
  if (!(saa > 0.0) || !(sbb > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  return sab / std::sqrt(saa * sbb);
}

// The `count` best-correlated other gauges of `gauge`, best first (their
// numbers); `correlations` gets each one's correlation.
inline std::vector<int> best_neighbour_ids(const std::vector<breaks::YearlyTotals>& totals, int gauge,
                                           int count, std::vector<double>* correlations = nullptr) {
  std::vector<int> others;
  std::vector<double> r(totals.size(), std::numeric_limits<double>::quiet_NaN());
  for (int j = 0; j < static_cast<int>(totals.size()); ++j) {
    if (j == gauge) continue;
    r[static_cast<std::size_t>(j)] =
        totals_correlation(totals[static_cast<std::size_t>(gauge)], totals[static_cast<std::size_t>(j)]);
    if (!std::isnan(r[static_cast<std::size_t>(j)])) others.push_back(j);
  }
  std::stable_sort(others.begin(), others.end(), [&r](int a, int b) {
    return r[static_cast<std::size_t>(a)] > r[static_cast<std::size_t>(b)];
  });
  if (static_cast<int>(others.size()) > count) others.resize(static_cast<std::size_t>(count));
  if (correlations) {
    correlations->clear();
    for (int j : others) correlations->push_back(r[static_cast<std::size_t>(j)]);
  }
  return others;
}

// The same neighbours with their totals, as the test takes them.
inline std::vector<breaks::Neighbour> best_neighbours(const std::vector<breaks::YearlyTotals>& totals,
                                                      int gauge, int count) {
  std::vector<double> r;
  const std::vector<int> ids = best_neighbour_ids(totals, gauge, count, &r);
  std::vector<breaks::Neighbour> neighbours;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    neighbours.push_back({totals[static_cast<std::size_t>(ids[i])], r[i]});
  }
  return neighbours;
}

// Every gauge of the network tested against its `count` best neighbours.
inline std::vector<breaks::GaugeBreaks> test_network(const SyntheticNetwork& network, int count = 10) {
  const std::vector<breaks::YearlyTotals> totals = network_totals(network);
  std::vector<breaks::GaugeBreaks> results;
  for (int g = 0; g < static_cast<int>(totals.size()); ++g) {
    results.push_back(breaks::test_gauge(totals[static_cast<std::size_t>(g)],
                                         best_neighbours(totals, g, count)));
  }
  return results;
}

}  // namespace tovrin::testing
