#include "classify/grouping.h"

#include <algorithm>

#include "classify/seeding.h"
#include "text/layout.h"

namespace tovrin {

namespace {

const fmt::Layout kClustersAndMinimum{"(I6,G15.4)"};
const fmt::Layout kLetterRow{"(/' LABEL ',20(2X,A1))"};
const fmt::Layout kGroupRow{"(' GROUP ',20I3//)"};

constexpr int kMostClusters = 4;  // K never exceeds this
constexpr int kMaxIterations = 20;  // MAXIT given to kmeans

void transpose(ClassifyWork& work, int NYEAR, int NSTAT) {
  for (int i = 1; i <= NYEAR; ++i) {
    for (int j = 1; j <= NSTAT; ++j) work.ATRAN(j, i) = work.A(i, j);
  }
}

// Seeds K centres by mode L, clusters the stations and totals WSS.
TryResult run_try(ClassifyWork& w, int NYEAR, int NSTAT, int K, int L, std::ostream& NOUT) {
  optc(w.ATRAN.data, w.INDX, NSTAT, NYEAR, K, w.C.data, kClassRows, kClassRows, kClassCols, L);
  TryResult r;
  kmeans(w.ATRAN.data, NSTAT, NYEAR, w.C.data, K, w.IC1, w.IC2, w.NC, w.AN1, w.AN2, kClassRows,
         kClassRows, kClassCols, w.NCP, w.D, w.ITRAN, w.LIVE, kMaxIterations, w.WSS, r.IFAULT);
  if (r.IFAULT == kKmeansEmptyCluster) {
    fmt::write_list(NOUT, {"IFAULT = 1 - RETURNING FROM STATEMENT 100"});
  }
  for (int k = 1; k <= K; ++k) r.total = r.total + w.WSS[k - 1];
  return r;
}

void write_block(const ClassifyWork& work, int NSTAT, int K, float SSMIN, std::ostream& NOUT) {
  fmt::write_list(NOUT, {kDashLine});
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {" NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES"});
  fmt::write_list(NOUT, {});
  fmt::write(NOUT, kClustersAndMinimum, {K, SSMIN});
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {" CLUSTER MEMBERSHIP OF EACH STATION"});
  std::vector<fmt::Item>& items = line_items();
  for (int j = 1; j <= NSTAT; ++j) items.emplace_back(station_letter(j));
  fmt::write(NOUT, kLetterRow, items);
  items.clear();
  for (int j = 1; j <= NSTAT; ++j) items.emplace_back(work.IC1[j - 1]);
  fmt::write(NOUT, kGroupRow, items);
  fmt::write_list(NOUT, {});
}

}  // namespace

void group_stations(ClassifyWork& work, int NYEAR, int NSTAT, std::ostream& NOUT, int MONTH) {
  // The stations are ranked by their spread about the row means (indexx on
  // DST); optc seeds each try with K stations at evenly spaced ranks (mode L
  // = try L), and kmeans (Hartigan-Wong) improves the partition.  The best
  // try of each K by total within-cluster sum of squares is reported.
  if (MONTH != 0) fmt::write(NOUT, month_heading(), {MONTH});
  const int KMAX = std::min(NSTAT - 1, kMostClusters);
  if (KMAX < 2) {
    fmt::write_list(NOUT, {" LESS THAN TWO GROUPS - CANNOT CALL KMEANS"});
    return;
  }
  indexx(kClassRows, NSTAT, work.DST, work.INDX);
  transpose(work, NYEAR, NSTAT);
  for (int K = KMAX; K >= 2; --K) {
    const float SSMIN =
        best_of_three([&](int L) { return run_try(work, NYEAR, NSTAT, K, L, NOUT); });
    write_block(work, NSTAT, K, SSMIN, NOUT);
  }
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {kDashLine});
}

}  // namespace tovrin
