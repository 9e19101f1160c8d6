// The grouping stage that ends the biplot analysis: the stations, each a
// point whose coordinates are its values in the intact rows of the analysis
// matrix, are clustered by k-means for every number of clusters K from
// min(gauge_count - 1, 4) down to 2 (a network's analysis goes further),
// three times from different seeds, and the best try of each K is reported
// with the cluster of every station.
#pragma once

#include "classify/classify.h"
#include "classify/work.h"
#include "numeric/kmeans.h"

namespace tovrin {

// Uses the analysis matrix (rows 1..intact_row_count, stations
// 1..gauge_count) as it is, whatever the shift, and the station spreads of
// the biplot analysis for the ranking.  Writes the ranking, the station
// points, the centres, the clusters, the within-cluster sums and the other
// k-means state of `work`.  With fewer than three stations there is no
// grouping (too_few_stations).
Groupings group_stations(ClassifyWork& work, int intact_row_count, int gauge_count);

// Where a grouping works, with the capacities the kernels are given: the
// stations as points (point j in row j: capacity point_capacity rows x
// coordinate_capacity columns), the centres (centre_capacity x
// centre_capacity), and the arrays per station or per cluster (capacity
// array_capacity each), named as in ClassifyWork.  Requires stations <=
// point_capacity and array_capacity, coordinates <= coordinate_capacity,
// centre_capacity and array_capacity, and most clusters <= centre_capacity.
struct GroupingArea {
  float* points = nullptr;
  int point_capacity = 0;
  int coordinate_capacity = 0;
  float* centres = nullptr;
  int centre_capacity = 0;
  int array_capacity = 0;
  int* ranked_stations = nullptr;
  int* cluster_of = nullptr;
  int* second_cluster_of = nullptr;
  float* removal_costs = nullptr;
  int* cluster_sizes = nullptr;
  float* removal_factors = nullptr;
  float* addition_factors = nullptr;
  float* within_ss = nullptr;
  int* last_update_step = nullptr;
  int* live_until_step = nullptr;
  int* updated_in_quick_transfer = nullptr;
};

// Groups points 1..stations of area.points (coordinates 1..coordinates)
// for K from min(stations - 1, most_clusters) down to 2, ranked by
// station_spreads(1..stations); group_stations is this on the session's
// work storage with most_clusters = kMostClusters.
Groupings group_points(const GroupingArea& area, const float* station_spreads, int stations,
                       int coordinates, int most_clusters);

// The most clusters a grouping of the session has.
inline constexpr int kMostClusters = 4;
static_assert(kMostClusters <= kKmeansListedClusters, "every grouping takes kmeans's fast road");

// The best total before the first try of a K; reported when no try is best.
inline constexpr float kNoBestTotal = 1.0E10f;

// What one try (seeding and k-means) gave: the total of the within-cluster
// sums of squares of its K clusters, and the fault code of kmeans.
struct TryResult {
  float total = 0.0f;
  int fault = kKmeansOk;
};

// Whether a try takes the lead from the best total so far.  A try whose
// kmeans returned no partition (kKmeansEmptyCluster: a cluster got no
// point; kKmeansBadClusterCount) never does: its sums are left from an
// earlier call.  Otherwise a total not greater than the best wins, so a
// later try wins a tie.
inline bool takes_lead(const TryResult& r, float best_total) {
  if (r.fault == kKmeansEmptyCluster || r.fault == kKmeansBadClusterCount) return false;
  return !(r.total > best_total);
}

// Runs the tries 1, 2, 3 through run_try(try_number) and keeps the best
// one: when it is the first or the second, it is run again so that the
// partition left behind is the best try's (the third try's when no try is
// best).  Returns the best total, or kNoBestTotal when no try is best.
template <typename RunTry>
float best_of_three(RunTry&& run_try) {
  float best_total = kNoBestTotal;
  int best_try = 0;  // no best try yet
  for (int try_number = 1; try_number <= 3; ++try_number) {
    const TryResult r = run_try(try_number);
    if (takes_lead(r, best_total)) {
      best_total = r.total;
      best_try = try_number;
    }
  }
  if (best_try == 1 || best_try == 2) run_try(best_try);
  return best_total;
}

}  // namespace tovrin
