// The grouping stage that ends classy: the stations, each a point whose
// coordinates are its values in the intact rows of A, are clustered by
// k-means for every number of clusters K from KMAX = min(gauge_count - 1, 4) down
// to 2, three times from different seeds, and the best try of each K is
// reported with the cluster of every station.
#pragma once

#include "classify/classify.h"
#include "classify/work.h"
#include "numeric/kmeans.h"

namespace tovrin {

// Uses A (rows 1..intact_row_count, stations 1..gauge_count) as it is, whatever the shift,
// and DST from classy for the ranking.  Writes INDX, ATRAN, C, IC1, WSS and
// the k-means working arrays of `work`.  With fewer than three stations
// there is no grouping (too_few_stations).
Groupings group_stations(ClassifyWork& work, int intact_row_count, int gauge_count);

// The most clusters a grouping has (KMAX is at most this).
inline constexpr int kMostClusters = 4;
static_assert(kMostClusters <= kKmeansListedClusters, "every grouping takes kmeans's fast road");

// SSMIN before the first try of a K; reported when no try is best.
inline constexpr float kNoBestTotal = 1.0E10f;

// What one try (seeding and k-means) gave: the sum of WSS(1..K) and the
// IFAULT of kmeans.
struct TryResult {
  float total = 0.0f;
  int IFAULT = kKmeansOk;
};

// Whether a try takes the lead from SSMIN.  A try whose kmeans returned no
// partition (IFAULT 1: a cluster got no point; IFAULT 3) never does: its WSS
// is left from an earlier call.  Otherwise a total not greater than SSMIN
// wins, so a later try wins a tie.
inline bool takes_lead(const TryResult& r, float SSMIN) {
  if (r.IFAULT == kKmeansEmptyCluster || r.IFAULT == kKmeansBadClusterCount) return false;
  return !(r.total > SSMIN);
}

// Runs the tries L = 1, 2, 3 through run_try(L) and keeps the best one: when
// it is the first or the second, it is run again so that the partition left
// behind is the best try's (the third try's when no try is best).  Returns
// SSMIN: the best total, or kNoBestTotal when no try is best.
template <typename RunTry>
float best_of_three(RunTry&& run_try) {
  float SSMIN = kNoBestTotal;
  int LBEST = 0;  // no best try yet
  for (int L = 1; L <= 3; ++L) {
    const TryResult r = run_try(L);
    if (takes_lead(r, SSMIN)) {
      SSMIN = r.total;
      LBEST = L;
    }
  }
  if (LBEST == 1 || LBEST == 2) run_try(LBEST);
  return SSMIN;
}

}  // namespace tovrin
