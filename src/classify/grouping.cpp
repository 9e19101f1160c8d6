#include "classify/grouping.h"

#include <algorithm>

#include "classify/seeding.h"

namespace tovrin {

namespace {

constexpr int kMaxIterations = 20;  // MAXIT given to kmeans

void transpose(ClassifyWork& work, int intact_row_count, int gauge_count) {
  for (int i = 1; i <= intact_row_count; ++i) {
    for (int j = 1; j <= gauge_count; ++j) work.ATRAN(j, i) = work.A(i, j);
  }
}

// Seeds K centres by mode L, clusters the stations and totals WSS.
TryResult run_try(ClassifyWork& w, int intact_row_count, int gauge_count, int K, int L) {
  optc(w.ATRAN.data, w.INDX, gauge_count, intact_row_count, K, w.C.data, kClassRows, kClassRows, kClassCols, L);
  TryResult r;
  kmeans(w.ATRAN.data, gauge_count, intact_row_count, w.C.data, K, w.IC1, w.IC2, w.NC, w.AN1, w.AN2, kClassRows,
         kClassRows, kClassCols, w.NCP, w.D, w.ITRAN, w.LIVE, kMaxIterations, w.WSS, r.IFAULT);
  for (int k = 1; k <= K; ++k) r.total = r.total + w.WSS[k - 1];
  return r;
}

}  // namespace

Groupings group_stations(ClassifyWork& work, int intact_row_count, int gauge_count) {
  // The stations are ranked by their spread about the row means (indexx on
  // DST); optc seeds each try with K stations at evenly spaced ranks (mode L
  // = try L), and kmeans (Hartigan-Wong) improves the partition.  The best
  // try of each K by total within-cluster sum of squares is kept.
  Groupings result;
  const int KMAX = std::min(gauge_count - 1, kMostClusters);
  if (KMAX < 2) {
    result.too_few_stations = true;
    return result;
  }
  indexx(kClassRows, gauge_count, work.DST, work.INDX);
  transpose(work, intact_row_count, gauge_count);
  for (int K = KMAX; K >= 2; --K) {
    Grouping g;
    g.clusters = K;
    g.total_within_ss = best_of_three([&](int L) {
      const TryResult r = run_try(work, intact_row_count, gauge_count, K, L);
      if (r.IFAULT == kKmeansEmptyCluster) ++g.empty_cluster_faults;
      return r;
    });
    g.cluster_of.assign(work.IC1, work.IC1 + gauge_count);
    result.by_clusters.push_back(std::move(g));
  }
  return result;
}

}  // namespace tovrin
