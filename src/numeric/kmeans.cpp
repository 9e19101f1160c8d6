#include "numeric/kmeans.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "numeric/centre_distances.h"
#include "numeric/lanes.h"
#include "numeric/matrix.h"
#include "numeric/scaling.h"

namespace tovrin {
namespace {

// The caller's arrays of one call, seen through 1-based views.
struct Work {
  CFMatrix a;  // point I is row I
  FMatrix c;   // centre L is row L
  int npts;
  int ncola;
  // Per point.
  IVector ic1, ic2;
  FVector d;
  // Per cluster.
  IVector nc;
  FVector an1, an2;
  IVector ncp, itran, live;
};

Work make_work(const float* A, int NPTS, int NCOLA, float* C, int* IC1, int* IC2, int* NC,
               float* AN1, float* AN2, int LDC, int LDA, int* NCP, float* D, int* ITRAN,
               int* LIVE) {
  return Work{{A, LDA}, {C, LDC}, NPTS,  NCOLA, {IC1},   {IC2},  {D},
              {NC},     {AN1},    {AN2}, {NCP}, {ITRAN}, {LIVE}};
}

// Point i and the centres, for the distances.
PointAndCentres point_and_centres(const Work& w, int i) {
  return PointAndCentres{&w.a(i, 1), w.a.ld, w.c.data, w.c.ld, w.ncola};
}

// The distances from point i, those of point `next` (0 for none) summed
// with them and kept in `ahead` for its turn.
PointDistances distances_from(const Work& w, int i, Lookahead& ahead, int next) {
  return PointDistances(point_and_centres(w, i), ahead, next != 0 ? &w.a(next, 1) : nullptr);
}

// Moves point i from cluster l1 to cluster l2, updating both centres
// incrementally and the size factors AN1, AN2.  Requires NC(l1) > 1.
void move_point(Work& w, int i, int l1, int l2) {
  const float al1 = static_cast<float>(w.nc(l1));
  const float alw = al1 - 1.0f;
  const float al2 = static_cast<float>(w.nc(l2));
  const float alt = al2 + 1.0f;
  for (int j = 1; j <= w.ncola; ++j) {
    w.c(l1, j) = (w.c(l1, j) * al1 - w.a(i, j)) / alw;
    w.c(l2, j) = (w.c(l2, j) * al2 + w.a(i, j)) / alt;
  }
  w.nc(l1) = w.nc(l1) - 1;
  w.nc(l2) = w.nc(l2) + 1;
  w.an2(l1) = alw / al1;
  w.an1(l1) = kKmeansBig;
  if (alw > 1.0f) w.an1(l1) = alw / (alw - 1.0f);
  w.an1(l2) = alt / al2;
  w.an2(l2) = alt / (alt + 1.0f);
  w.ic1(i) = l2;
  w.ic2(i) = l1;
}

// Initial assignment: every point to its nearest centre, IC2 the second
// nearest.  Ties go to the earlier centre.
void assign_nearest(Work& w, int nclust) {
  Lookahead ahead;
  for (int i = 1; i <= w.npts; ++i) {
    PointDistances dist_to = distances_from(w, i, ahead, i < w.npts ? i + 1 : 0);
    int first = 1;
    int second = 2;
    float dt1 = dist_to(1);
    float dt2 = dist_to(2);
    if (dt1 > dt2) {
      std::swap(first, second);
      std::swap(dt1, dt2);
    }
    for (int l = 3; l <= nclust; ++l) {
      float db;
      if (!dist_to.below(l, dt2, db)) continue;
      if (db < dt1) {
        dt2 = dt1;
        second = first;
        dt1 = db;
        first = l;
      } else {
        dt2 = db;
        second = l;
      }
    }
    w.ic1(i) = first;
    w.ic2(i) = second;
  }
}

// The points of each cluster, listed cluster by cluster and in order within
// a cluster: cluster l's at order[first[l] .. first[l + 1] - 1].  Made for
// at most four clusters and few points (fits()).
struct Members {
  static constexpr int kMostClusters = kKmeansListedClusters;
  static constexpr int kMostPoints = 256;
  int order[kMostPoints];
  int first[kMostClusters + 2] = {};

  static bool fits(const Work& w, int nclust) {
    return nclust <= kMostClusters && w.npts <= kMostPoints;
  }

  explicit Members(const Work& w) {
    int count[kMostClusters + 1] = {};
    for (int i = 1; i <= w.npts; ++i) ++count[w.ic1(i)];
    for (int l = 1; l <= kMostClusters; ++l) first[l + 1] = first[l] + count[l];
    int next[kMostClusters + 1];
    std::copy(first, first + kMostClusters + 1, next);
    for (int i = 1; i <= w.npts; ++i) order[next[w.ic1(i)]++] = i;
  }
};

// Sets rows 1..nclust of C to the coordinate sums of the members of each
// cluster, points added in order.  With few clusters each cluster's sums
// of four coordinates advance together in a vector, member after member.
void sum_members(Work& w, int nclust) {
  if (Members::fits(w, nclust)) {
    const Members m(w);
    for (int l = 1; l <= nclust; ++l) {
      int j = 1;
      for (; j + 3 <= w.ncola; j += 4) {
        const float* a0 = &w.a(1, j);  // point i's coordinates j..j+3 at ak[i - 1]
        const float* a1 = a0 + w.a.ld;
        const float* a2 = a1 + w.a.ld;
        const float* a3 = a2 + w.a.ld;
        Lanes4 sum = lanes_splat(0.0f);
        for (int p = m.first[l]; p < m.first[l + 1]; ++p) {
          const int i = m.order[p] - 1;
          sum = sum + lanes_make(a0[i], a1[i], a2[i], a3[i]);
        }
        float sums[4];
        lanes_store(sums, sum);
        for (int k = 0; k < 4; ++k) w.c(l, j + k) = sums[k];
      }
      for (; j <= w.ncola; ++j) {
        float sum = 0.0f;
        for (int p = m.first[l]; p < m.first[l + 1]; ++p) sum = sum + w.a(m.order[p], j);
        w.c(l, j) = sum;
      }
    }
    return;
  }
  for (int l = 1; l <= nclust; ++l) {
    for (int j = 1; j <= w.ncola; ++j) w.c(l, j) = 0.0f;
  }
  for (int i = 1; i <= w.npts; ++i) {
    const int l = w.ic1(i);
    for (int j = 1; j <= w.ncola; ++j) w.c(l, j) = w.c(l, j) + w.a(i, j);
  }
}

void count_members(Work& w, int nclust) {
  for (int l = 1; l <= nclust; ++l) w.nc(l) = 0;
  for (int i = 1; i <= w.npts; ++i) w.nc(w.ic1(i)) = w.nc(w.ic1(i)) + 1;
}

// Turns the sums into means and sets up AN1, AN2, ITRAN and NCP.
// Requires every cluster to have a point.
void set_up_clusters(Work& w, int nclust) {
  for (int l = 1; l <= nclust; ++l) {
    const float aa = static_cast<float>(w.nc(l));
    for (int j = 1; j <= w.ncola; ++j) w.c(l, j) = w.c(l, j) / aa;
    w.an2(l) = aa / (aa + 1.0f);
    w.an1(l) = kKmeansBig;
    if (aa > 1.0f) w.an1(l) = aa / (aa - 1.0f);
    w.itran(l) = 1;
    w.ncp(l) = -1;
  }
}

// The within-cluster sums of squares when there are at most four clusters
// and few points: the points are listed cluster by cluster, in order, and
// each cluster's sum runs in a register of its own, so that the four sums
// advance side by side instead of one after another through memory.  Each
// sum takes its terms in the order of final_centres.  Returns false when
// the counts are too large for this form.
bool four_cluster_sums(Work& w, int nclust, const FVector& wss) {
  if (!Members::fits(w, nclust)) return false;
  const Members m(w);
  auto add_cluster = [&](int l, int j, float sum) {
    const float centre = w.c(l, j);
    for (int p = m.first[l]; p < m.first[l + 1]; ++p) {
      const float t = w.a(m.order[p], j) - centre;
      sum = sum + t * t;
    }
    return sum;
  };
  float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
  for (int j = 1; j <= w.ncola; ++j) {
    for (int l = 1; l <= nclust; ++l) w.c(l, j) = w.c(l, j) / static_cast<float>(w.nc(l));
    s1 = add_cluster(1, j, s1);
    s2 = add_cluster(2, j, s2);
    if (nclust >= 3) s3 = add_cluster(3, j, s3);
    if (nclust >= 4) s4 = add_cluster(4, j, s4);
  }
  const float sums[4] = {s1, s2, s3, s4};
  for (int l = 1; l <= nclust; ++l) wss(l) = sums[l - 1];
  return true;
}

// Final centres recomputed from the members, and the within-cluster sums of
// squares, coordinate by coordinate.
void final_centres(Work& w, int nclust, float* WSS) {
  const FVector wss{WSS};
  for (int l = 1; l <= nclust; ++l) wss(l) = 0.0f;
  sum_members(w, nclust);
  if (four_cluster_sums(w, nclust, wss)) return;
  for (int j = 1; j <= w.ncola; ++j) {
    for (int l = 1; l <= nclust; ++l) w.c(l, j) = w.c(l, j) / static_cast<float>(w.nc(l));
    for (int i = 1; i <= w.npts; ++i) {
      const int l = w.ic1(i);
      const float t = w.a(i, j) - w.c(l, j);
      wss(l) = wss(l) + t * t;
    }
  }
}

// One step of the optimal-transfer stage for point i.  Returns true when
// the point was transferred.
bool optra_step(Work& w, int nclust, int i, Lookahead& ahead) {
  const int l1 = w.ic1(i);
  if (w.nc(l1) == 1) return false;  // a cluster is never emptied
  PointDistances dist_to = distances_from(w, i, ahead, i < w.npts ? i + 1 : 0);
  if (w.ncp(l1) != 0) w.d(i) = dist_to(l1) * w.an1(l1);

  const int ll = w.ic2(i);
  int l2 = ll;
  float r2 = dist_to(l2) * w.an2(l2);
  const bool l1_live = i < w.live(l1);
  for (int l = 1; l <= nclust; ++l) {
    if (l == l1 || l == ll) continue;
    if (!l1_live && i >= w.live(l)) continue;
    float dc;
    if (dist_to.below(l, r2 / w.an2(l), dc)) {
      r2 = dc * w.an2(l);
      l2 = l;
    }
  }
  if (r2 >= w.d(i)) {
    w.ic2(i) = l2;
    return false;
  }
  w.live(l1) = w.npts + i;
  w.live(l2) = w.npts + i;
  w.ncp(l1) = i;
  w.ncp(l2) = i;
  move_point(w, i, l1, l2);
  ahead.forget();
  return true;
}

void optimal_transfer(Work& w, int nclust, int& nquiet) {
  // One pass over the points; each goes to the cluster that lowers the
  // total within-cluster sum of squares most.  NCP(L) is the step at which
  // cluster L was last updated (0: not in this stage); L is in the live set
  // for point I while I < LIVE(L).  A point whose own cluster is not live is
  // tried against live clusters only.
  for (int l = 1; l <= nclust; ++l) {
    if (w.itran(l) == 1) w.live(l) = w.npts + 1;
  }
  Lookahead ahead;
  for (int i = 1; i <= w.npts; ++i) {
    nquiet = nquiet + 1;
    if (optra_step(w, nclust, i, ahead)) nquiet = 0;
    if (nquiet == w.npts) return;
  }
  for (int l = 1; l <= nclust; ++l) {
    w.itran(l) = 0;
    w.live(l) = w.live(l) - w.npts;
  }
}

// One step of the quick-transfer stage for point i at stage step istep.
// Returns true when the point was transferred.
bool qtran_step(Work& w, int i, int istep, Lookahead& ahead) {
  const int l1 = w.ic1(i);
  const int l2 = w.ic2(i);
  if (w.nc(l1) == 1) return false;
  PointDistances dist_to = distances_from(w, i, ahead, i % w.npts + 1);
  if (istep <= w.ncp(l1)) w.d(i) = dist_to(l1) * w.an1(l1);
  if (!(istep < w.ncp(l1) || istep < w.ncp(l2))) return false;
  float dd;
  if (!dist_to.below(l2, w.d(i) / w.an2(l2), dd)) return false;
  w.itran(l1) = 1;
  w.itran(l2) = 1;
  w.ncp(l1) = istep + w.npts;
  w.ncp(l2) = istep + w.npts;
  move_point(w, i, l1, l2);
  ahead.forget();
  return true;
}

// Returns false when the stage was ended by the step bound.
bool quick_transfer(Work& w, int& nquiet) {
  // Passes over the points, each tested only against its second-best
  // cluster IC2, until NPTS steps in a row move nothing.  NCP(L) is the step
  // of the last update of cluster L plus NPTS: a pair of clusters neither of
  // which changed in the last NPTS steps cannot gain a transfer.
  //
  // In exact arithmetic every transfer lowers the total sum of squares, so
  // the stage ends; in rounding (or with NaN coordinates, which compare
  // false) it could cycle, so it is ended after kKmeansQtranMaxPasses
  // passes.
  if (w.npts < 1) return true;
  const long long passes_limit = static_cast<long long>(kKmeansQtranMaxPasses) * w.npts;
  const int max_steps = static_cast<int>(std::min<long long>(passes_limit, INT_MAX - w.npts));
  int icoun = 0;
  Lookahead ahead;
  for (int istep = 1; istep <= max_steps; ++istep) {
    const int i = (istep - 1) % w.npts + 1;
    icoun = icoun + 1;
    if (qtran_step(w, i, istep, ahead)) {
      icoun = 0;
      nquiet = 0;
    }
    if (icoun == w.npts) return true;
  }
  return false;
}

// The stage loop.  Returns IFAULT: 0 converged, 2 not converged.
int iterate(Work& w, int nclust, int maxit) {
  int nquiet = 0;
  for (int it = 1; it <= maxit; ++it) {
    optimal_transfer(w, nclust, nquiet);
    if (nquiet == w.npts) return kKmeansOk;
    if (!quick_transfer(w, nquiet)) return kKmeansNotConverged;
    if (nclust == 2) return kKmeansOk;
    for (int l = 1; l <= nclust; ++l) w.ncp(l) = 0;
  }
  return kKmeansNotConverged;
}

bool within_capacity(int NPTS, int NCOLA, int NCLUST, int NCA, int LDC, int LDA) {
  return NPTS <= LDA && NPTS <= NCA && NCLUST <= LDC && NCOLA >= 0 && NCOLA <= NCA &&
         NCOLA <= LDC;
}

// Points and centres whose largest magnitude lies in [2^kLowestExponent,
// 2^kHighestExponent) are clustered as they stand; any others are first
// scaled by a power of two into [1, 2).  Inside the range a difference as
// small as the rounding unit of the largest coordinate (2^-55 at the least)
// still squares to a normal number, and a sum of squared differences stays
// below 2^66 times its count of terms, far from overflow.
constexpr int kLowestExponent = -32;
constexpr int kHighestExponent = 32;

// The points and centres of one call, brought into the comfortable range by
// a factor 2^k: the points through a scaled copy (A is read only), the
// centres in place.  Every step of the method commutes with the factor, so
// the partition is that of the caller's points.  The centres (means, or
// sums when a cluster is empty) return to the caller's units when the guard
// goes out of scope, however kmeans returns; WSS through unscale_sums.
class InRange {
 public:
  InRange(Work& w, int nclust) : w_(w), nclust_(nclust) {
    const float amax = std::max(largest_magnitude(w.a.data, w.npts, w.ncola, w.a.ld),
                                largest_magnitude(w.c.data, nclust, w.ncola, w.c.ld));
    k_ = range_exponent(amax, kLowestExponent, kHighestExponent);
    if (k_ == 0) return;
    points_.resize(static_cast<std::size_t>(w.npts) * w.ncola);
    for (int j = 1; j <= w.ncola; ++j) {
      float* column = points_.data() + static_cast<std::size_t>(j - 1) * w.npts;
      std::copy(&w.a(1, j), &w.a(1, j) + w.npts, column);
      scale_by_power_of_two(column, w.npts, k_);
      scale_by_power_of_two(&w.c(1, j), nclust, k_);
    }
    w.a = CFMatrix{points_.data(), w.npts};
  }
  ~InRange() {
    if (k_ == 0) return;
    for (int j = 1; j <= w_.ncola; ++j) scale_by_power_of_two(&w_.c(1, j), nclust_, -k_);
  }
  InRange(const InRange&) = delete;
  InRange& operator=(const InRange&) = delete;

  // The within-cluster sums of squares, squares of coordinates, back to the
  // caller's units.
  void unscale_sums(float* WSS) const {
    if (k_ != 0) scale_by_power_of_two(WSS, nclust_, -2 * k_);
  }

 private:
  Work& w_;
  int nclust_;
  int k_ = 0;                 // the exponent of the factor; 0 for none
  std::vector<float> points_;  // the scaled points when k_ != 0, point I in row I
};

}  // namespace

void kmeans(const float* A, int NPTS, int NCOLA, float* C, int NCLUST, int* IC1, int* IC2,
            int* NC, float* AN1, float* AN2, int NCA, int LDC, int LDA, int* NCP, float* D,
            int* ITRAN, int* LIVE, int MAXIT, float* WSS, int& IFAULT) {
  // Hartigan-Wong: assign every point to its nearest initial centre, take
  // the cluster means as centres, then alternate an optimal-transfer stage
  // (every point against every cluster) with a quick-transfer stage (every
  // point against its second-best cluster only) until NPTS optimal-transfer
  // steps in a row, counted by NQUIET across both stages, move no point.
  // Moving a point changes the total by D(I) = dist * AN1 of its own cluster
  // (the loss) against dist * AN2 of the other (the gain); centres follow
  // each move incrementally and are recomputed from the members at the end.
  // A point's distances to the centres are summed four centres side by
  // side (centre_distances.h); the early stop of a sum at a bound is then
  // read off the full sum, which changes no decision.  Points and centres
  // outside the comfortable range are first scaled by a power of two
  // (InRange), the results scaled back.
  IFAULT = kKmeansBadClusterCount;
  if (NCLUST <= 1 || NCLUST >= NPTS) return;
  if (!within_capacity(NPTS, NCOLA, NCLUST, NCA, LDC, LDA)) return;

  Work w = make_work(A, NPTS, NCOLA, C, IC1, IC2, NC, AN1, AN2, LDC, LDA, NCP, D, ITRAN, LIVE);
  const InRange in_range(w, NCLUST);
  assign_nearest(w, NCLUST);
  count_members(w, NCLUST);
  sum_members(w, NCLUST);

  IFAULT = kKmeansEmptyCluster;
  for (int l = 1; l <= NCLUST; ++l) {
    if (w.nc(l) == 0) return;
  }

  set_up_clusters(w, NCLUST);
  IFAULT = iterate(w, NCLUST, MAXIT);
  final_centres(w, NCLUST, WSS);
  in_range.unscale_sums(WSS);
}

void optra(const float* A, int NPTS, int NCOLA, float* C, int NCLUST, int* IC1, int* IC2, int* NC,
           float* AN1, float* AN2, int /*NCA*/, int LDC, int LDA, int* NCP, float* D, int* ITRAN,
           int* LIVE, int& NQUIET) {
  Work w = make_work(A, NPTS, NCOLA, C, IC1, IC2, NC, AN1, AN2, LDC, LDA, NCP, D, ITRAN, LIVE);
  optimal_transfer(w, NCLUST, NQUIET);
}

void qtran(const float* A, int NPTS, int NCOLA, float* C, int* IC1, int* IC2, int* NC, float* AN1,
           float* AN2, int /*NCA*/, int LDC, int LDA, int* NCP, float* D, int* ITRAN,
           int& NQUIET) {
  Work w = make_work(A, NPTS, NCOLA, C, IC1, IC2, NC, AN1, AN2, LDC, LDA, NCP, D, ITRAN, nullptr);
  quick_transfer(w, NQUIET);
}

}  // namespace tovrin
