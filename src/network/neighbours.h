// Each gauge's neighbours: the other gauges of the network that follow it
// most closely, the only step that looks at every pair of gauges.
//
// Over the years of a window, the common months of two gauges are the
// months both observed (blank flags).  A gauge's candidates are the gauges
// that share at least 12 x min_overlap_years common months with it (and,
// with a radius and coordinates on both, lie within the radius).  They are
// ranked by the correlation of their monthly anomalies over the common
// months: each value divided by its gauge's mean for that calendar month,
// both means taken over the pair's common months; a calendar month whose
// mean is not above 0 for either gauge is left out, and a pair whose
// anomalies do not vary has no correlation and never ranks.  The best
// `most` candidates, by correlation and then by gauge order, are the
// gauge's neighbours.
//
// Every sum of values is exact (whole values, summed in double), and the
// rest is computed in double in a fixed order, so the choice is the same on
// every machine and for every number of threads.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "network/network_data.h"
#include "patch/infill.h"

namespace tovrin {

// The most neighbours a gauge can have: it and they fill the patch's 20
// columns.
inline constexpr int kMostNeighbours = kFillGauges - 1;

// The radius of the sphere distances are measured on, km.
inline constexpr double kEarthRadiusKm = 6371.0;

struct NeighbourOptions {
  int most = 10;               // neighbours kept per gauge, 1..kMostNeighbours
  int min_overlap_years = 10;  // common months needed: 12 x this, 1 or more
  std::optional<double> radius_km;  // candidates farther away do not count
  int min_common_months() const { return 12 * min_overlap_years; }
};

struct Neighbour {
  int index = 0;             // the neighbour's index in NetworkData::gauges
  int rank = 0;              // 1 for the best
  double correlation = 0.0;  // of the monthly anomalies
  int common_months = 0;
  std::optional<double> distance_km;  // without coordinates on both gauges: none
};

struct Neighbourhoods {
  NeighbourOptions options;
  YearWindow window;
  std::vector<std::vector<Neighbour>> of;  // per gauge index, best first
  // Gauges with too few observed months, gauges without a candidate, and
  // pairs of gauges with identical series (named once, at the first).
  std::vector<Problem> problems;

  const std::vector<Neighbour>& neighbours(int index) const {
    return of[static_cast<std::size_t>(index)];
  }
};

// The neighbours of every gauge of `data` over the years of `window`, found
// on `threads` threads; progress(gauges done) is called as for_each_index
// calls it.  A gauge with fewer observed months in the window than a pair
// must share has no neighbours and is not anyone's; so has a gauge without
// a candidate; each gets a problem.  Two gauges whose values are the same in
// every common month (at least the months a pair must share) are not each
// other's neighbours, and get one problem naming both.
Neighbourhoods find_neighbours(const NetworkData& data, const YearWindow& window,
                               const NeighbourOptions& options, int threads,
                               const std::function<void(int done)>& progress = {});

// The great-circle distance of two points (degrees) on a sphere of radius
// kEarthRadiusKm (haversine), rounded to 0.1 km, so that the last bit of
// the trigonometric functions can never change a choice made with it.
double distance_km(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace tovrin
