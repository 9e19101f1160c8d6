// Outliers against neighbours: each gauge's observed value of a year and
// month is judged with the values its neighbours observed that month, by
// the rule of menu choice 4's prescreen (classify/prescreen.h: screened_set
// and judge, the same arithmetic in the same order).
//
// The set of a value: the gauge's value and those of its neighbours that
// observed the month (blank flag), in the order of the file-names file.
// Scaled (the default), each neighbour's value is first multiplied by the
// gauge's mean for that calendar month over the neighbour's (both means
// taken over the months both observed in the window, so that a dry decade
// only one record covers does not bias the ratio), so that wet and dry
// neighbours compare fairly; unscaled, the values are taken as they are.
// Over the whole set (the value included, divisor n - 1) the mean m and
// the spread s; with f = n / (n - 1) the value is flagged when
// |x - m| f > 2 s, and its index is 100 (|x - m| f - 2 s) / (2 s).  Only the
// gauge's own value is judged.  As |x - m| f <= s sqrt(n) for any value of
// a set, a value can be flagged only in a set of 5 or more (4 neighbours).
//
// A gauge without neighbours, or without a year in the window, is not
// screened.  For a network of at most 20 gauges with every flag blank,
// each gauge having all the others as neighbours, the unscaled screen
// flags the values choice 4 flags, with the same indexes.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "network/neighbours.h"
#include "network/network_data.h"

namespace tovrin {

// A value flagged.
struct NetworkOutlier {
  int gauge = 0;  // its index in NetworkData::gauges
  int year = 0;
  int month = 0;
  float value = 0.0f;            // as observed
  float neighbours_mean = 0.0f;  // of the neighbours' values in the set (scaled), the value left out
  float distance = 0.0f;         // |value - m| f: its distance from neighbours_mean
  float threshold = 0.0f;        // 2 s
  float index = 0.0f;            // 100 (distance - threshold) / threshold
  int neighbours = 0;            // the neighbours' values in the set, n - 1
  float ratio = 0.0f;            // value / neighbours_mean; NaN when that is not above 0
};

// How one gauge was screened.
struct GaugeScreen {
  bool screened = false;  // it has neighbours and years in the window
  int judged = 0;         // its observed values judged (at least one neighbour's value with it)
  int flagged = 0;
  // Per neighbour (in the order of its Neighbourhoods list) and calendar
  // month, the factor its values were multiplied by: 1 unscaled; NaN
  // where the neighbour took no part that month (scaled: no month both
  // observed, or a mean not above 0).
  std::vector<std::array<float, kMonths>> factors;
};

struct NetworkOutliers {
  YearWindow window;
  bool scaled = true;
  std::vector<GaugeScreen> gauges;      // per gauge index
  std::vector<NetworkOutlier> flagged;  // by gauge index, year, month
  long long judged() const;
};

// Screens every gauge of `data` with its neighbours over the gauge's own
// years in neighbourhoods.window, on `threads` threads; progress(gauges
// done) as for_each_index calls it.  The result is the same for every
// number of threads.
NetworkOutliers screen_network(const NetworkData& data, const Neighbourhoods& neighbourhoods,
                               bool scaled, int threads,
                               const std::function<void(int done)>& progress = {});

// Per calendar month, the factor that scales the neighbour's values to the
// gauge's climate: the gauge's mean over the neighbour's, over the months
// of `window` both observed (the sums are exact whole numbers; their ratio
// is rounded once to a float).  NaN for a month without such a month or
// with a mean not above 0.
std::array<float, kMonths> climate_factors(const NetworkGauge& gauge, const NetworkGauge& neighbour,
                                           const YearWindow& window);

// The positions in outliers.flagged, the most extreme first: by index,
// ties in gauge, year and month order.
std::vector<std::size_t> ranked_by_index(const NetworkOutliers& outliers);

}  // namespace tovrin
