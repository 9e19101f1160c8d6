#include "network/network_breaks.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "network/parallel.h"
#include "numeric/convert.h"

namespace tovrin {

int NetworkBreaks::tested() const {
  int n = 0;
  for (const GaugeBreakTest& g : gauges) n += g.tested();
  return n;
}

int NetworkBreaks::homogeneous() const {
  int n = 0;
  for (const GaugeBreakTest& g : gauges) n += g.tested() && g.breaks.empty();
  return n;
}

int NetworkBreaks::with_breaks() const {
  int n = 0;
  for (const GaugeBreakTest& g : gauges) n += g.tested() && !g.breaks.empty();
  return n;
}

int NetworkBreaks::break_count() const {
  int n = 0;
  for (const GaugeBreakTest& g : gauges) n += static_cast<int>(g.breaks.size());
  return n;
}

breaks::YearlyTotals network_yearly_totals(const NetworkGauge& gauge, const YearWindow& window,
                                           int break_year, double factor) {
  breaks::YearlyTotals totals;
  const std::size_t years = static_cast<std::size_t>(window.years());
  totals.total.assign(years, 0.0);
  totals.observed.assign(years, false);
  for (int year = window.first_year(); year <= window.last_year(); ++year) {
    if (!gauge.covers(year)) continue;
    const bool broken = year >= break_year;
    double sum = 0.0;  // of whole values: exact
    bool complete = true;
    for (int month = 1; month <= kMonths && complete; ++month) {
      complete = gauge.observed(year, month);
      const int value = gauge.value(year, month);
      sum += broken ? floor_to_int(value * factor + 0.5) : value;
    }
    const auto at = static_cast<std::size_t>(year - window.first_year());
    totals.observed[at] = complete;
    if (complete) totals.total[at] = sum;
  }
  return totals;
}

double break_strength(const GaugeBreakTest& test) {
  double strongest = 0.0;
  for (const FoundBreak& b : test.breaks) strongest = std::max(strongest, b.statistic / b.critical);
  return strongest;
}

namespace {

// One look: the test with the neighbours of correlation above 0, but those
// `left_out` says.
GaugeBreakTest one_look(const breaks::YearlyTotals& gauge,
                        std::span<const breaks::YearlyTotals> totals,
                        std::span<const Neighbour> neighbours, const YearWindow& window,
                        const std::vector<bool>& left_out) {
  int candidates = 0;
  std::vector<breaks::Neighbour> serving;
  for (std::size_t k = 0; k < neighbours.size(); ++k) {
    const Neighbour& n = neighbours[k];
    if (!(n.correlation > 0.0)) continue;
    ++candidates;
    if (!left_out.empty() && left_out[k]) continue;
    serving.push_back({totals[static_cast<std::size_t>(n.index)], n.correlation});
  }
  const breaks::GaugeBreaks test = breaks::test_gauge(gauge, serving);
  const breaks::ReferenceSeries& s = test.series;

  GaugeBreakTest result;
  result.outcome = test.outcome;
  result.candidates = candidates;
  result.left_out = candidates - static_cast<int>(serving.size());
  result.neighbours = s.neighbours_used;
  for (int t : s.years) result.years.push_back(window.first_year() + t);
  result.total = s.gauge;
  result.reference = s.reference;
  result.ratio = s.ratio;
  result.neighbours_in_year = s.neighbours_in_year;
  if (!result.tested()) return result;

  for (const breaks::GaugeBreak& b : test.breaks) {
    const breaks::Break& k = b.test;
    result.breaks.push_back({window.first_year() + b.year, k.statistic, k.critical,
                             k.segment_length, k.ratio_before, k.ratio_after, k.change_percent});
  }
  // The final segments, from the start to each break and from the last to
  // the end; their means are the kernel's ratio_before and ratio_after.
  const int n = result.tested_years();
  int begin = 0;
  for (std::size_t k = 0; k <= test.breaks.size(); ++k) {
    const int end = k < test.breaks.size() ? test.breaks[k].test.first_after : n;
    double sum = 0.0;
    for (int i = begin; i < end; ++i) sum += result.ratio[static_cast<std::size_t>(i)];
    result.segments.push_back({result.years[static_cast<std::size_t>(begin)],
                               result.years[static_cast<std::size_t>(end - 1)], end - begin,
                               sum / (end - begin)});
    begin = end;
  }
  return result;
}

// The second look, from the first: the neighbours whose first-look breaks
// are stronger than the gauge's own left out, unless fewer than 3 would be
// left; the first look itself when none is stronger.
GaugeBreakTest second_look(const breaks::YearlyTotals& gauge,
                           std::span<const breaks::YearlyTotals> totals,
                           std::span<const Neighbour> neighbours, const YearWindow& window,
                           std::span<const double> strength, GaugeBreakTest first) {
  const double own = break_strength(first);
  std::vector<bool> left_out(neighbours.size(), false);
  int kept = 0, stronger = 0;
  for (std::size_t k = 0; k < neighbours.size(); ++k) {
    if (!(neighbours[k].correlation > 0.0)) continue;
    left_out[k] = strength[static_cast<std::size_t>(neighbours[k].index)] > own;
    (left_out[k] ? stronger : kept) += 1;
  }
  if (stronger == 0 || kept < breaks::kMinNeighboursPerYear) return first;
  return one_look(gauge, totals, neighbours, window, left_out);
}

}  // namespace

GaugeBreakTest test_gauge_breaks(const breaks::YearlyTotals& gauge,
                                 std::span<const breaks::YearlyTotals> totals,
                                 std::span<const Neighbour> neighbours, const YearWindow& window,
                                 std::span<const double> strength) {
  GaugeBreakTest first = one_look(gauge, totals, neighbours, window, {});
  if (strength.empty()) return first;
  return second_look(gauge, totals, neighbours, window, strength, std::move(first));
}

NetworkBreaks test_network_breaks(const NetworkData& data, const Neighbourhoods& hoods, int threads,
                                  const std::function<void(int done)>& progress) {
  NetworkBreaks result;
  result.window = hoods.window;
  const int n = data.gauge_count();
  std::vector<breaks::YearlyTotals> totals(static_cast<std::size_t>(n));
  for (int g = 0; g < n; ++g) {
    totals[static_cast<std::size_t>(g)] = network_yearly_totals(data.gauge(g), hoods.window);
  }
  // The first look, every neighbour in the references, gives each gauge
  // the strength of its breaks; the second leaves out of each reference
  // the neighbours whose breaks are stronger than the gauge's own.
  std::vector<double>& strength = result.strength;
  strength.assign(static_cast<std::size_t>(n), 0.0);
  result.gauges.resize(static_cast<std::size_t>(n));
  for (int look = 0; look < 2; ++look) {
    for_each_index(
        n, std::max(1, threads),
        [&](int g, int) {
          const auto at = static_cast<std::size_t>(g);
          GaugeBreakTest& test = result.gauges[at];
          if (look == 0) {
            test = one_look(totals[at], totals, hoods.neighbours(g), hoods.window, {});
            strength[at] = break_strength(test);
          } else {
            test = second_look(totals[at], totals, hoods.neighbours(g), hoods.window, strength,
                               std::move(test));
          }
        },
        progress ? [&](int done) { progress((look * n + done) / 2); } : std::function<void(int)>());
  }
  return result;
}

}  // namespace tovrin
