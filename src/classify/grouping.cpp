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
TryResult run_try(ClassifyWork& w, int intact_row_count, int gauge_count, int clusters, int mode) {
  seed_centres(w.station_points.data, w.ranked_stations, gauge_count, intact_row_count, clusters,
               w.centres.data, kClassRows, kClassRows, kClassCols, mode);
  TryResult r;
  kmeans(w.station_points.data, gauge_count, intact_row_count, w.centres.data, clusters,
         w.cluster_of, w.second_cluster_of, w.cluster_sizes, w.removal_factors, w.addition_factors,
         kClassRows, kClassRows, kClassCols, w.last_update_step, w.removal_costs,
         w.updated_in_quick_transfer, w.live_until_step, kMaxIterations, w.within_ss, r.fault);
  for (int k = 1; k <= clusters; ++k) r.total = r.total + w.within_ss[k - 1];
  return r;
}

}  // namespace

Groupings group_stations(ClassifyWork& work, int intact_row_count, int gauge_count) {
  // The stations are ranked by their spread about the row means (indexx);
  // seed_centres seeds each try with K stations at evenly spaced ranks (the
  // try's number is the seeding mode), and kmeans (Hartigan-Wong) improves
  // the partition.  The best try of each K by total within-cluster sum of
  // squares is kept.
  Groupings result;
  const int most_clusters = std::min(gauge_count - 1, kMostClusters);
  if (most_clusters < 2) {
    result.too_few_stations = true;
    return result;
  }
  indexx(kClassRows, gauge_count, work.station_spreads, work.ranked_stations);
  transpose(work, intact_row_count, gauge_count);
  for (int clusters = most_clusters; clusters >= 2; --clusters) {
    Grouping g;
    g.clusters = clusters;
    g.total_within_ss = best_of_three([&](int mode) {
      const TryResult r = run_try(work, intact_row_count, gauge_count, clusters, mode);
      if (r.fault == kKmeansEmptyCluster) ++g.empty_cluster_faults;
      return r;
    });
    g.cluster_of.assign(work.cluster_of, work.cluster_of + gauge_count);
    result.by_clusters.push_back(std::move(g));
  }
  return result;
}

}  // namespace tovrin
