#include "classify/grouping.h"

#include <algorithm>

#include "classify/seeding.h"

namespace tovrin {

namespace {

constexpr int kMaxIterations = 20;  // the iteration limit given to kmeans

void transpose(ClassifyWork& work, int intact_row_count, int gauge_count) {
  for (int i = 1; i <= intact_row_count; ++i) {
    for (int j = 1; j <= gauge_count; ++j) work.station_points(j, i) = work.analysis(i, j);
  }
}

// Seeds `clusters` centres by mode `mode`, clusters the stations and totals
// the within-cluster sums of squares.
TryResult run_try(const GroupingArea& a, int stations, int coordinates, int clusters, int mode) {
  seed_centres(a.points, a.ranked_stations, stations, coordinates, clusters, a.centres,
               a.coordinate_capacity, a.centre_capacity, a.point_capacity, mode);
  TryResult r;
  kmeans(a.points, stations, coordinates, a.centres, clusters, a.cluster_of, a.second_cluster_of,
         a.cluster_sizes, a.removal_factors, a.addition_factors, a.array_capacity,
         a.centre_capacity, a.point_capacity, a.last_update_step, a.removal_costs,
         a.updated_in_quick_transfer, a.live_until_step, kMaxIterations, a.within_ss, r.fault);
  for (int k = 1; k <= clusters; ++k) r.total = r.total + a.within_ss[k - 1];
  return r;
}

GroupingArea area_of(ClassifyWork& w) {
  GroupingArea a;
  a.points = w.station_points.data;
  a.point_capacity = kClassCols;
  a.coordinate_capacity = kClassRows;
  a.centres = w.centres.data;
  a.centre_capacity = kClassRows;
  a.array_capacity = kClassRows;
  a.ranked_stations = w.ranked_stations;
  a.cluster_of = w.cluster_of;
  a.second_cluster_of = w.second_cluster_of;
  a.removal_costs = w.removal_costs;
  a.cluster_sizes = w.cluster_sizes;
  a.removal_factors = w.removal_factors;
  a.addition_factors = w.addition_factors;
  a.within_ss = w.within_ss;
  a.last_update_step = w.last_update_step;
  a.live_until_step = w.live_until_step;
  a.updated_in_quick_transfer = w.updated_in_quick_transfer;
  return a;
}

}  // namespace

Groupings group_points(const GroupingArea& area, const float* station_spreads, int stations,
                       int coordinates, int most_clusters) {
  // The stations are ranked by their spread about the row means (indexx);
  // seed_centres seeds each try with K stations at evenly spaced ranks (the
  // try's number is the seeding mode), and kmeans (Hartigan-Wong) improves
  // the partition.  The best try of each K by total within-cluster sum of
  // squares is kept.
  Groupings result;
  const int largest = std::min(stations - 1, most_clusters);
  if (largest < 2) {
    result.too_few_stations = true;
    return result;
  }
  indexx(area.array_capacity, stations, station_spreads, area.ranked_stations);
  for (int clusters = largest; clusters >= 2; --clusters) {
    Grouping g;
    g.clusters = clusters;
    g.total_within_ss = best_of_three([&](int mode) {
      const TryResult r = run_try(area, stations, coordinates, clusters, mode);
      if (r.fault == kKmeansEmptyCluster) ++g.empty_cluster_faults;
      return r;
    });
    g.cluster_of.assign(area.cluster_of, area.cluster_of + stations);
    result.by_clusters.push_back(std::move(g));
  }
  return result;
}

Groupings group_stations(ClassifyWork& work, int intact_row_count, int gauge_count) {
  if (gauge_count >= 3) transpose(work, intact_row_count, gauge_count);
  return group_points(area_of(work), work.station_spreads, gauge_count, intact_row_count,
                      kMostClusters);
}

}  // namespace tovrin
