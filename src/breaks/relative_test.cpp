#include "breaks/relative_test.h"

#include <cmath>
#include <cstddef>

namespace tovrin::breaks {
namespace {

// A neighbour that can serve at all: a finite, non-zero weight and totals
// over the whole run.
bool can_serve(const Neighbour& neighbour, std::size_t years) {
  const double w = neighbour.correlation * neighbour.correlation;
  return std::isfinite(w) && w > 0.0 && neighbour.years.total.size() >= years &&
         neighbour.years.observed.size() >= years;
}

// The years the gauge observed, not excluded, with enough usable neighbours.
std::vector<int> candidate_years(const YearlyTotals& gauge, std::span<const Neighbour> neighbours,
                                 const std::vector<bool>& usable,
                                 const std::vector<bool>& excluded) {
  std::vector<int> years;
  for (std::size_t t = 0; t < gauge.total.size(); ++t) {
    if (!gauge.observed[t] || excluded[t]) continue;
    int count = 0;
    for (std::size_t j = 0; j < neighbours.size(); ++j) {
      if (usable[j] && neighbours[j].years.observed[t]) ++count;
    }
    if (count >= kMinNeighboursPerYear) years.push_back(static_cast<int>(t));
  }
  return years;
}

}  // namespace

ReferenceSeries reference_series(const YearlyTotals& gauge, std::span<const Neighbour> neighbours) {
  const std::size_t run = gauge.total.size();
  const std::size_t m = neighbours.size();
  std::vector<bool> usable(m);
  std::vector<double> weight(m, 0.0), scale(m, 0.0);
  for (std::size_t j = 0; j < m; ++j) {
    usable[j] = can_serve(neighbours[j], run);
    weight[j] = neighbours[j].correlation * neighbours[j].correlation;
  }
  std::vector<bool> excluded(run, false);  // years whose reference was not above 0

  // Narrow the usable neighbours and the tested years together until
  // neither changes; each round drops a neighbour or a year, so it ends.
  ReferenceSeries s;
  for (;;) {
    s.years = candidate_years(gauge, neighbours, usable, excluded);
    bool changed = false;
    for (std::size_t j = 0; j < m; ++j) {
      if (!usable[j]) continue;
      double gauge_sum = 0.0, neighbour_sum = 0.0;
      for (int t : s.years) {
        if (!neighbours[j].years.observed[static_cast<std::size_t>(t)]) continue;
        gauge_sum += gauge.total[static_cast<std::size_t>(t)];
        neighbour_sum += neighbours[j].years.total[static_cast<std::size_t>(t)];
      }
      // The ratio of the two means over the same years is that of the sums.
      if (!(neighbour_sum > 0.0)) {
        usable[j] = false;
        changed = true;
      } else {
        scale[j] = gauge_sum / neighbour_sum;
      }
    }
    if (changed) continue;

    s.reference.assign(s.years.size(), 0.0);
    s.neighbours_in_year.assign(s.years.size(), 0);
    for (std::size_t i = 0; i < s.years.size(); ++i) {
      const auto t = static_cast<std::size_t>(s.years[i]);
      double sum = 0.0, weights = 0.0;
      for (std::size_t j = 0; j < m; ++j) {
        if (!usable[j] || !neighbours[j].years.observed[t]) continue;
        sum += weight[j] * scale[j] * neighbours[j].years.total[t];
        weights += weight[j];
        ++s.neighbours_in_year[i];
      }
      s.reference[i] = sum / weights;
      if (!(s.reference[i] > 0.0)) {
        excluded[t] = true;
        changed = true;
      }
    }
    if (!changed) break;
  }

  s.gauge.resize(s.years.size());
  s.ratio.resize(s.years.size());
  for (std::size_t i = 0; i < s.years.size(); ++i) {
    s.gauge[i] = gauge.total[static_cast<std::size_t>(s.years[i])];
    s.ratio[i] = s.gauge[i] / s.reference[i];
  }
  s.used.assign(m, false);
  for (std::size_t j = 0; j < m; ++j) {
    if (!usable[j]) continue;
    for (int t : s.years) {
      if (neighbours[j].years.observed[static_cast<std::size_t>(t)]) {
        s.used[j] = true;
        ++s.neighbours_used;
        break;
      }
    }
  }
  return s;
}

GaugeBreaks test_gauge(const YearlyTotals& gauge, std::span<const Neighbour> neighbours) {
  GaugeBreaks result;
  result.series = reference_series(gauge, neighbours);
  int serving = 0;
  for (const Neighbour& neighbour : neighbours) {
    if (can_serve(neighbour, gauge.total.size())) ++serving;
  }
  if (serving < kMinNeighboursPerYear) {
    result.outcome = Outcome::kTooFewNeighbours;
    return result;
  }
  if (result.tested_years() < kMinTestedYears) {
    result.outcome = Outcome::kTooFewYears;
    return result;
  }
  result.outcome = Outcome::kTested;
  for (const Break& b : find_breaks(result.series.ratio)) {
    result.breaks.push_back({result.series.years[static_cast<std::size_t>(b.first_after)], b});
  }
  return result;
}

}  // namespace tovrin::breaks
