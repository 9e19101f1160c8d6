#include "numeric/kmeans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tovrin {
namespace {

// The capacities the grouping stage passes.
constexpr int kLda = 20;   // rows of A (points)
constexpr int kNca = 200;  // columns of A; per-point and per-cluster arrays
constexpr int kLdc = 200;  // rows and columns of C

constexpr int kGarbage = -7;  // entry contents of the working storage

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

using Rows = std::vector<std::vector<float>>;

// One kmeans problem in arrays of the program's capacities.  Every array
// starts filled with kGarbage so that "unchanged" and "contents on entry do
// not matter" can be checked.
struct Problem {
  std::vector<float> a = std::vector<float>(kLda * kNca, 0.0f);
  std::vector<float> c = std::vector<float>(kLdc * kLdc, 0.0f);
  std::vector<int> ic1 = std::vector<int>(kNca, kGarbage);
  std::vector<int> ic2 = ic1, nc = ic1, ncp = ic1, itran = ic1, live = ic1;
  std::vector<float> an1 = std::vector<float>(kNca, kGarbage);
  std::vector<float> an2 = an1, d = an1, wss = an1;
  int npts = 0;
  int ncola = 0;
  int nclust = 0;
  int ifault = kGarbage;

  float& A(int i, int j) { return a[(j - 1) * kLda + (i - 1)]; }
  float& C(int l, int j) { return c[(j - 1) * kLdc + (l - 1)]; }

  Problem(const Rows& points, const Rows& centres) {
    npts = static_cast<int>(points.size());
    ncola = static_cast<int>(points[0].size());
    for (int i = 1; i <= npts; ++i)
      for (int j = 1; j <= ncola; ++j) A(i, j) = points[i - 1][j - 1];
    set_centres(centres);
  }

  void set_centres(const Rows& centres) {
    nclust = static_cast<int>(centres.size());
    for (int l = 1; l <= nclust; ++l)
      for (int j = 1; j <= ncola; ++j) C(l, j) = centres[l - 1][j - 1];
  }

  void run_with_k(int k, int maxit = 20) {
    kmeans(a.data(), npts, ncola, c.data(), k, ic1.data(), ic2.data(), nc.data(), an1.data(),
           an2.data(), kNca, kLdc, kLda, ncp.data(), d.data(), itran.data(), live.data(), maxit,
           wss.data(), ifault);
  }
  void run(int maxit = 20) { run_with_k(nclust, maxit); }

  void run_optra(int& nquiet) {
    optra(a.data(), npts, ncola, c.data(), nclust, ic1.data(), ic2.data(), nc.data(), an1.data(),
          an2.data(), kNca, kLdc, kLda, ncp.data(), d.data(), itran.data(), live.data(), nquiet);
  }
  void run_qtran(int& nquiet) {
    qtran(a.data(), npts, ncola, c.data(), ic1.data(), ic2.data(), nc.data(), an1.data(),
          an2.data(), kNca, kLdc, kLda, ncp.data(), d.data(), itran.data(), nquiet);
  }

  std::vector<int> first(const std::vector<int>& v, int n) const {
    return std::vector<int>(v.begin(), v.begin() + n);
  }
  std::vector<int> clusters() const { return first(ic1, npts); }
  std::vector<int> seconds() const { return first(ic2, npts); }
  std::vector<int> sizes() const { return first(nc, nclust); }
  float total() const {
    float sum = 0.0f;
    for (int l = 0; l < nclust; ++l) sum += wss[l];
    return sum;
  }
};

// Sets the first entries of a working array.
template <typename T>
void put(std::vector<T>& v, std::initializer_list<T> values) {
  std::copy(values.begin(), values.end(), v.begin());
}

// 1-D points from a list of values.
Rows line(std::initializer_list<float> values) {
  Rows rows;
  for (float v : values) rows.push_back({v});
  return rows;
}

// Deterministic rainfall-like data: npts stations in `groups` groups, each
// station its group's profile over ncola years plus noise.
Rows stations(std::uint32_t seed, int npts, int ncola, int groups) {
  std::uint32_t s = seed;
  auto next = [&s]() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;  // [0, 1)
  };
  Rows profile(groups, std::vector<float>(ncola));
  for (auto& p : profile)
    for (float& v : p) v = std::floor(300.0f * next());
  Rows rows(npts, std::vector<float>(ncola));
  for (int i = 0; i < npts; ++i)
    for (int j = 0; j < ncola; ++j)
      rows[i][j] = profile[i % groups][j] + std::floor(80.0f * next());
  return rows;
}

// Stations 1, 1 + step, ... as initial centres, as the seeding does.
Rows spread_rows(const Rows& points, int k) {
  Rows centres;
  const int m = static_cast<int>(points.size());
  for (int l = 1; l <= k; ++l) centres.push_back(points[((l - 1) * (m - 1)) / (k - 1)]);
  return centres;
}

double sq_dist(const std::vector<float>& x, const std::vector<double>& centre) {
  double sum = 0.0;
  for (std::size_t j = 0; j < x.size(); ++j) sum += (x[j] - centre[j]) * (x[j] - centre[j]);
  return sum;
}

// Total within-cluster sum of squares of a partition, in double.
double total_ssq(const Rows& points, const std::vector<int>& cluster, int k) {
  const std::size_t ncola = points[0].size();
  std::vector<std::vector<double>> mean(k, std::vector<double>(ncola, 0.0));
  std::vector<int> n(k, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    ++n[cluster[i] - 1];
    for (std::size_t j = 0; j < ncola; ++j) mean[cluster[i] - 1][j] += points[i][j];
  }
  for (int l = 0; l < k; ++l)
    for (double& v : mean[l]) v /= n[l];
  double total = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) total += sq_dist(points[i], mean[cluster[i] - 1]);
  return total;
}

// Nearest initial centre of every point, ties to the earlier centre.
std::vector<int> nearest(const Rows& points, const Rows& centres) {
  std::vector<int> cluster;
  for (const auto& x : points) {
    int best = 1;
    double best_d = std::numeric_limits<double>::infinity();
    for (std::size_t l = 0; l < centres.size(); ++l) {
      const double dl = sq_dist(x, std::vector<double>(centres[l].begin(), centres[l].end()));
      if (dl < best_d) {
        best_d = dl;
        best = static_cast<int>(l) + 1;
      }
    }
    cluster.push_back(best);
  }
  return cluster;
}

// --- Fault codes -----------------------------------------------------------

TEST(Kmeans, BadClusterCountChangesNothing) {
  const Rows points = line({1, 2, 3, 4});
  for (int k : {-1, 0, 1, 4, 5}) {
    Problem p(points, line({1, 2, 3, 4}));
    const std::vector<float> c_before = p.c;
    p.run_with_k(k);
    EXPECT_EQ(p.ifault, kKmeansBadClusterCount) << "NCLUST " << k;
    EXPECT_EQ(p.c, c_before);
    EXPECT_EQ(p.ic1, std::vector<int>(kNca, kGarbage));
    EXPECT_EQ(p.nc, std::vector<int>(kNca, kGarbage));
    EXPECT_EQ(p.wss, std::vector<float>(kNca, kGarbage));
  }
}

TEST(Kmeans, EmptyInitialClusterReturnsTheSums) {
  // Centres 1 and 2 are identical: ties go to the earlier, so cluster 2 gets
  // nothing.  Cluster 3 is checked nowhere near first, yet its sums are set.
  Problem p({{0, 0}, {1, 0}, {10, 10}, {11, 12}}, {{0, 0}, {0, 0}, {10, 11}});
  p.run();
  EXPECT_EQ(p.ifault, kKmeansEmptyCluster);
  EXPECT_EQ(p.clusters(), (std::vector<int>{1, 1, 3, 3}));
  EXPECT_EQ(p.seconds(), (std::vector<int>{2, 2, 1, 1}));
  EXPECT_EQ(p.sizes(), (std::vector<int>{2, 0, 2}));
  EXPECT_EQ(p.C(1, 1), 1.0f);  // coordinate sums, not means
  EXPECT_EQ(p.C(1, 2), 0.0f);
  EXPECT_EQ(p.C(2, 1), 0.0f);
  EXPECT_EQ(p.C(3, 1), 21.0f);
  EXPECT_EQ(p.C(3, 2), 22.0f);
  for (const auto* v : {&p.wss, &p.an1, &p.an2})
    EXPECT_EQ(*v, std::vector<float>(kNca, kGarbage));
  EXPECT_EQ(p.ncp, std::vector<int>(kNca, kGarbage));
  EXPECT_EQ(p.itran, std::vector<int>(kNca, kGarbage));
}

TEST(Kmeans, CentreFartherThanAnotherFromEveryPointStaysEmpty) {
  Problem p(line({0, 1, 2, 3}), line({0, 3, 50}));
  p.run();
  EXPECT_EQ(p.ifault, kKmeansEmptyCluster);
  EXPECT_EQ(p.sizes(), (std::vector<int>{2, 2, 0}));
}

TEST(Kmeans, InitialAssignmentTieRules) {
  // Point 1 at 0 against 1-D centres; the other points only fill clusters.
  // Ties keep the earlier centre nearest, and a distance equal to the
  // second-nearest one is abandoned.
  const struct {
    std::vector<float> centres;
    int ic1, ic2;
  } cases[] = {
      {{1, -1, 5}, 1, 2},      // equal first two: no swap
      {{2, 1, -1}, 2, 3},      // equal to the nearest: becomes second
      {{1, 3, -1}, 1, 3},
      {{1, 2, -2}, 1, 2},      // equal to the second: abandoned
      {{3, 2, 1, -1}, 3, 4},
  };
  for (const auto& tc : cases) {
    Rows points = line({0});
    for (float c : tc.centres) points.push_back({c * 100});
    Rows centres;
    for (float c : tc.centres) centres.push_back({c});
    Problem p(points, centres);
    p.run(0);
    EXPECT_EQ(p.ic1[0], tc.ic1) << "centres from " << tc.centres[0];
    EXPECT_EQ(p.ic2[0], tc.ic2) << "centres from " << tc.centres[0];
  }
}

TEST(Kmeans, IterationLimitStillGivesAValidPartition) {
  // Three clusters, initially {1} {2 3} {6 10 11}.  The first iteration moves
  // 6, then 2 and 3, leaving {1 2 3} {6} {10 11}: one iteration is not enough,
  // MAXIT 0 (or less) keeps the initial assignment.  Either way one cluster
  // holds a single point, and its AN1 is BIG.
  const Rows points = line({1, 2, 3, 6, 10, 11});
  struct {
    int maxit;
    std::vector<int> clusters;
    int lone;
  } cases[] = {{0, {1, 2, 2, 3, 3, 3}, 1}, {-3, {1, 2, 2, 3, 3, 3}, 1}, {1, {1, 1, 1, 2, 3, 3}, 2}};
  for (const auto& tc : cases) {
    Problem p(points, line({1, 2, 6}));
    p.run(tc.maxit);
    EXPECT_EQ(p.ifault, kKmeansNotConverged) << "MAXIT " << tc.maxit;
    EXPECT_EQ(p.clusters(), tc.clusters) << "MAXIT " << tc.maxit;
    EXPECT_EQ(p.total(), static_cast<float>(total_ssq(points, tc.clusters, 3)));
    EXPECT_EQ(p.an1[tc.lone - 1], kKmeansBig);
  }
}

// --- Results -----------------------------------------------------------------

TEST(Kmeans, HandWorkedTwoClusters) {
  // Points 1 2 3 6 10 11, centres 1 and 2.  Initially {1} and {2 3 6 10 11}
  // (mean 6.4).  The optimal-transfer stage moves 2 (loss 24.2 > gain 0.5),
  // then 3 (27 > 1.5), then 6 (13.5 > 12: mean 9, n 3 against mean 2, n 3);
  // 10 and 11 stay.  The quick-transfer stage moves nothing and, with two
  // clusters, the iterations end.
  Problem p(line({1, 2, 3, 6, 10, 11}), line({1, 2}));
  p.run();
  EXPECT_EQ(p.ifault, kKmeansOk);
  EXPECT_EQ(p.clusters(), (std::vector<int>{1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(p.seconds(), (std::vector<int>{2, 2, 2, 2, 1, 1}));
  EXPECT_EQ(p.sizes(), (std::vector<int>{4, 2}));
  EXPECT_EQ(p.C(1, 1), 3.0f);
  EXPECT_EQ(p.C(2, 1), 10.5f);
  EXPECT_EQ(p.wss[0], 14.0f);
  EXPECT_EQ(p.wss[1], 0.5f);
}

TEST(Kmeans, HandWorkedFirstOptimalTransferStage) {
  // The first stage of the example above, from the state kmeans sets up.
  Problem p(line({1, 2, 3, 6, 10, 11}), line({1, 6.4f}));
  put(p.ic1, {1, 2, 2, 2, 2, 2});
  put(p.ic2, {2, 1, 1, 1, 1, 1});
  put(p.nc, {1, 5});
  put(p.an1, {kKmeansBig, 1.25f});
  put(p.an2, {0.5f, 5.0f / 6.0f});
  put(p.itran, {1, 1});
  put(p.ncp, {-1, -1});
  int nquiet = 0;
  p.run_optra(nquiet);
  EXPECT_EQ(nquiet, 2);  // points 5 and 6 since the last transfer (of 4)
  EXPECT_EQ(p.clusters(), (std::vector<int>{1, 1, 1, 1, 2, 2}));
  EXPECT_EQ(p.seconds(), (std::vector<int>{2, 2, 2, 2, 1, 1}));
  EXPECT_EQ(p.sizes(), (std::vector<int>{4, 2}));
  EXPECT_EQ(p.first(p.ncp, 2), (std::vector<int>{4, 4}));
  EXPECT_EQ(p.first(p.live, 2), (std::vector<int>{4, 4}));  // NPTS + 4, less NPTS
  EXPECT_EQ(p.first(p.itran, 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(p.C(1, 1), 3.0f);
  EXPECT_EQ(p.C(2, 1), 10.5f);
  EXPECT_FLOAT_EQ(p.an1[0], 4.0f / 3.0f);
  EXPECT_EQ(p.an2[0], 0.8f);
  EXPECT_EQ(p.an1[1], 2.0f);
  EXPECT_FLOAT_EQ(p.an2[1], 2.0f / 3.0f);
  EXPECT_EQ(p.d[4], 0.5f);  // point 5: 0.5 squared times AN1 = 2
}

TEST(Kmeans, WellSeparatedGroupsKeepTheInitialAssignment) {
  const Rows points = {{0, 0},   {1, 0},   {0, 1},  {20, 20}, {21, 20},
                       {20, 22}, {-20, 5}, {-21, 6}};
  Problem p(points, {{0.5f, 0.5f}, {20, 21}, {-20, 5}});
  p.run(1);  // the first optimal-transfer stage already converges
  EXPECT_EQ(p.ifault, kKmeansOk);
  EXPECT_EQ(p.clusters(), (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3}));
  EXPECT_EQ(p.sizes(), (std::vector<int>{3, 3, 2}));
  EXPECT_FLOAT_EQ(p.C(1, 1), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(p.C(2, 2), 62.0f / 3.0f);
  EXPECT_EQ(p.C(3, 1), -20.5f);
  EXPECT_EQ(p.C(3, 2), 5.5f);
  EXPECT_FLOAT_EQ(p.wss[0], 4.0f / 3.0f);
  EXPECT_FLOAT_EQ(p.wss[1], 2.0f / 3.0f + 8.0f / 3.0f);
  EXPECT_EQ(p.wss[2], 1.0f);
}

TEST(Kmeans, TwoClustersRunOneIterationAndReportSuccess) {
  // With two clusters kmeans stops after the first quick-transfer stage
  // and returns 0 even though no optimal-transfer stage confirmed it.
  for (const Rows& centres : {line({1, 2}), line({10, 11}), line({3, 6})}) {
    Problem p(line({1, 2, 3, 6, 10, 11}), centres);
    p.run(1);
    EXPECT_EQ(p.ifault, kKmeansOk);
    EXPECT_EQ(p.clusters(), (std::vector<int>{1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(p.total(), 14.5f);
  }
}

TEST(Kmeans, SamePartitionEveryTime) {
  const Rows points = stations(7, 20, 200, 3);
  std::vector<float> c;
  std::vector<int> ic1;
  std::vector<float> wss;
  for (int garbage : {kGarbage, 0, 12345}) {
    Problem p(points, spread_rows(points, 4));
    for (auto* v : {&p.ic1, &p.ic2, &p.nc, &p.ncp, &p.itran, &p.live})
      std::fill(v->begin(), v->end(), garbage);
    for (auto* v : {&p.an1, &p.an2, &p.d}) std::fill(v->begin(), v->end(), garbage);
    p.run();
    if (ic1.empty()) {
      c = p.c;
      ic1 = p.ic1;
      wss = p.wss;
      continue;
    }
    EXPECT_EQ(std::memcmp(c.data(), p.c.data(), c.size() * sizeof(float)), 0);
    EXPECT_EQ(std::vector<int>(ic1.begin(), ic1.begin() + 20), p.clusters());
    EXPECT_EQ(std::memcmp(wss.data(), p.wss.data(), 4 * sizeof(float)), 0);
  }
}

// Invariants over generated station data: a valid partition, centres and
// sums recomputed from the members in order, a total never above that of the
// initial assignment, and no single point whose move would lower it.
TEST(Kmeans, ResultInvariants) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    const int ncola = 5 + 17 * static_cast<int>(seed % 12);
    const Rows points = stations(seed, 20, ncola, 2 + seed % 4);
    for (int k = 2; k <= 4; ++k) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " K " + std::to_string(k));
      const Rows centres = spread_rows(points, k);
      Problem p(points, centres);
      p.run();
      ASSERT_EQ(p.ifault, kKmeansOk);

      std::vector<int> count(k, 0);
      for (int cl : p.clusters()) {
        ASSERT_GE(cl, 1);
        ASSERT_LE(cl, k);
        ++count[cl - 1];
      }
      EXPECT_EQ(p.sizes(), count);

      for (int l = 1; l <= k; ++l) {
        float ssq = 0.0f;
        for (int j = 1; j <= ncola; ++j) {
          float sum = 0.0f;
          for (int i = 1; i <= 20; ++i)
            if (p.ic1[i - 1] == l) sum = sum + p.A(i, j);
          const float mean = sum / static_cast<float>(count[l - 1]);
          ASSERT_EQ(p.C(l, j), mean);
          for (int i = 1; i <= 20; ++i)
            if (p.ic1[i - 1] == l) ssq = ssq + (p.A(i, j) - mean) * (p.A(i, j) - mean);
        }
        EXPECT_EQ(p.wss[l - 1], ssq);
      }

      const double initial = total_ssq(points, nearest(points, centres), k);
      const double final = total_ssq(points, p.clusters(), k);
      EXPECT_LE(final, initial * (1.0 + 1e-6));
      EXPECT_NEAR(p.total(), final, final * 1e-5);

      for (int i = 0; i < 20; ++i) {
        const int l1 = p.ic1[i];
        if (count[l1 - 1] == 1) continue;
        auto d = [&](int l) {
          double s = 0.0;
          for (int j = 1; j <= ncola; ++j)
            s += (p.A(i + 1, j) - p.C(l, j)) * (p.A(i + 1, j) - p.C(l, j));
          return s;
        };
        const double loss = d(l1) * count[l1 - 1] / (count[l1 - 1] - 1);
        for (int l = 1; l <= k; ++l) {
          if (l == l1) continue;
          EXPECT_GE(d(l) * count[l - 1] / (count[l - 1] + 1), loss * (1.0 - 1e-5))
              << "point " << i + 1 << " to cluster " << l;
        }
      }
    }
  }
}

// --- The stages --------------------------------------------------------------

TEST(Kmeans, LoneMemberIsNeverMoved) {
  // Cluster 2 holds point 3 alone, its centre drifted by rounding: with AN1 =
  // BIG its loss would be 1.0E4 against a gain of 0.5.  Neither stage may
  // empty the cluster.
  for (int stage = 0; stage < 2; ++stage) {
    Problem p(line({0, 1, 5, 6}), line({0.5f, 5.001f, 6}));
    put(p.ic1, {1, 1, 2, 3});
    put(p.ic2, {2, 2, 3, 2});
    put(p.nc, {2, 1, 1});
    put(p.an1, {2.0f, kKmeansBig, kKmeansBig});
    put(p.an2, {2.0f / 3.0f, 0.5f, 0.5f});
    put(p.ncp, {5, 5, 5});
    put(p.itran, {1, 1, 1});
    int nquiet = 0;
    if (stage == 0) p.run_optra(nquiet);
    if (stage == 1) p.run_qtran(nquiet);
    EXPECT_EQ(p.clusters(), (std::vector<int>{1, 1, 2, 3})) << "stage " << stage;
    EXPECT_EQ(p.sizes(), (std::vector<int>{2, 1, 1})) << "stage " << stage;
  }
}

TEST(Kmeans, OptimalTransferTriesOnlyLiveClustersForAPointOfADeadCluster) {
  // Point 3 (at 9) sits in cluster 1 = {0, 1, 9}; its IC2, cluster 2 = {30},
  // is far, cluster 3 = {10, 11} close.  Cluster 3 is tried for point 3 only
  // if cluster 1 or cluster 3 is live for it (3 < LIVE).
  struct {
    int live1, live3;
    int cluster, ic2;
  } cases[] = {
      {3, 3, 1, 2},  // neither live: stays, IC2 kept
      {4, 3, 3, 1},  // own cluster live: every cluster is tried
      {3, 4, 3, 1},  // cluster 3 live
  };
  for (const auto& tc : cases) {
    Problem p(line({0, 1, 9, 30, 10, 11}), line({10.0f / 3.0f, 30, 10.5f}));
    put(p.ic1, {1, 1, 1, 2, 3, 3});
    put(p.ic2, {2, 2, 2, 1, 1, 1});
    put(p.nc, {3, 1, 2});
    put(p.an1, {1.5f, kKmeansBig, 2.0f});
    put(p.an2, {0.75f, 0.5f, 2.0f / 3.0f});
    put(p.ncp, {0, 0, 0});  // nothing updated yet: the stored D is used
    put(p.d, {50.0f / 3.0f, 49.0f / 6.0f, 289.0f / 6.0f, 0.0f, 0.5f, 0.5f});
    put(p.itran, {0, 0, 0});  // so LIVE is used as it stands
    put(p.live, {tc.live1, 0, tc.live3});
    int nquiet = 0;
    p.run_optra(nquiet);
    EXPECT_EQ(p.ic1[2], tc.cluster) << "LIVE " << tc.live1 << ", " << tc.live3;
    EXPECT_EQ(p.ic2[2], tc.ic2) << "LIVE " << tc.live1 << ", " << tc.live3;
  }
}

TEST(Kmeans, QuickTransferMovesOnlyBetweenRecentlyUpdatedClusters) {
  // Point 3 (at 4) in {0, 1, 4} would gain by moving to {6, 7}: with both
  // clusters updated within the last NPTS steps (NCP 5) it moves at step 3
  // and the stage ends NPTS steps later; with NCP 0 nothing is tried.
  struct {
    int ncp;
    std::vector<int> clusters;
    std::vector<int> ncp_after;
    int nquiet_after;
  } cases[] = {{5, {1, 1, 2, 2, 2}, {8, 8}, 0}, {0, {1, 1, 1, 2, 2}, {0, 0}, 3}};
  for (const auto& tc : cases) {
    Problem p(line({0, 1, 4, 6, 7}), line({5.0f / 3.0f, 6.5f}));
    put(p.ic1, {1, 1, 1, 2, 2});
    put(p.ic2, {2, 2, 2, 1, 1});
    put(p.nc, {3, 2});
    put(p.an1, {1.5f, 2.0f});
    put(p.an2, {0.75f, 2.0f / 3.0f});
    put(p.ncp, {tc.ncp, tc.ncp});
    put(p.d, {25.0f / 6.0f, 2.0f / 3.0f, 49.0f / 6.0f, 0.5f, 0.5f});
    put(p.itran, {0, 0});
    int nquiet = 3;
    p.run_qtran(nquiet);
    EXPECT_EQ(p.clusters(), tc.clusters) << "NCP " << tc.ncp;
    EXPECT_EQ(p.first(p.ncp, 2), tc.ncp_after);
    EXPECT_EQ(nquiet, tc.nquiet_after);
    if (tc.ncp == 5) {
      EXPECT_EQ(p.seconds(), (std::vector<int>{2, 2, 1, 1, 1}));
      EXPECT_EQ(p.sizes(), (std::vector<int>{2, 3}));
      EXPECT_EQ(p.first(p.itran, 2), (std::vector<int>{1, 1}));
      EXPECT_EQ(p.C(1, 1), 0.5f);
      EXPECT_FLOAT_EQ(p.C(2, 1), 17.0f / 3.0f);
      EXPECT_EQ(p.an1[0], 2.0f);
      EXPECT_FLOAT_EQ(p.an2[0], 2.0f / 3.0f);
      EXPECT_EQ(p.an1[1], 1.5f);
      EXPECT_EQ(p.an2[1], 0.75f);
    }
  }
}

TEST(Kmeans, EqualGainsNeverMoveAPoint) {
  // Point 2 at (0, 2) in {(0, 0), (0, 2)}: loss 1 x 2; the lone points
  // (2, 2) and (-2, 2) each gain 4 x 0.5.  A transfer needs a strictly
  // greater gain, and of equal candidates the first (IC2 = 3) stays.
  for (int stage = 0; stage < 2; ++stage) {
    Problem p({{0, 0}, {0, 2}, {2, 2}, {-2, 2}}, {{0, 1}, {2, 2}, {-2, 2}});
    put(p.ic1, {1, 1, 2, 3});
    put(p.ic2, {2, 3, 1, 1});
    put(p.nc, {2, 1, 1});
    put(p.an1, {2.0f, kKmeansBig, kKmeansBig});
    put(p.an2, {2.0f / 3.0f, 0.5f, 0.5f});
    put(p.ncp, {5, 5, 5});
    put(p.itran, {1, 1, 1});
    int nquiet = 0;
    if (stage == 0) p.run_optra(nquiet);
    if (stage == 1) p.run_qtran(nquiet);
    EXPECT_EQ(p.clusters(), (std::vector<int>{1, 1, 2, 3})) << "stage " << stage;
    EXPECT_EQ(p.ic2[1], 3) << "stage " << stage;
  }
}

// --- Non-finite input ----------------------------------------------------------

TEST(Kmeans, NonFiniteValuesReturn) {
  const Rows base = line({1, 2, 3, 6, 10, 11, 12, 20});
  struct {
    const char* what;
    int point;  // 0: the first centre instead
    float value;
  } cases[] = {{"NaN point", 2, kNaN},   {"NaN point", 8, kNaN}, {"infinite point", 4, kInf},
               {"-infinite", 1, -kInf}, {"NaN centre", 0, kNaN}, {"infinite centre", 0, kInf}};
  for (const auto& tc : cases) {
    for (int k = 2; k <= 4; ++k) {
      Rows points = base;
      Rows centres = spread_rows(base, k);
      if (tc.point > 0) points[tc.point - 1][0] = tc.value;
      if (tc.point == 0) centres[0][0] = tc.value;
      Problem p(points, centres);
      p.run();
      SCOPED_TRACE(std::string(tc.what) + " K " + std::to_string(k));
      EXPECT_GE(p.ifault, kKmeansOk);
      EXPECT_LE(p.ifault, kKmeansNotConverged);
      for (int cl : p.clusters()) {
        EXPECT_GE(cl, 1);
        EXPECT_LE(cl, k);
      }
    }
  }
}

TEST(Kmeans, CyclingQuickTransferStageIsCutOff) {
  // With two clusters only the step bound of the quick-transfer stage can
  // make kmeans report no convergence.
  struct {
    const char* what;
    Rows points;
    Rows centres;
  } cases[] = {
      // Points 4 (1, 1) and 14 (-1, -1) tie exactly between the clusters
      // (losses 52/9 and 20/9 against equal gains); rounded, each move
      // lowers the total, and the two points take turns moving forever.
      {"rounding",
       {{-2, 0}, {0, -2}, {0, -1}, {1, 1},  {-1, -2}, {-2, 2}, {1, -1}, {1, -2}, {0, -2},
        {-2, -1}, {-2, 0}, {1, -1}, {2, -1}, {-1, -1}, {-1, 1}, {-1, 2}, {-2, -1}, {0, 1}},
       {{-2, 0}, {0, -2}}},
      // A NaN loss and a NaN bound stop no distance sum: the NaN point and
      // the others of its cluster keep moving.
      {"NaN", line({kNaN, 1, 2, 10, 11, 12}), line({1, 11})},
  };
  for (const auto& tc : cases) {
    Problem p(tc.points, tc.centres);
    p.run();
    EXPECT_EQ(p.ifault, kKmeansNotConverged) << tc.what;
    EXPECT_EQ(p.sizes()[0] + p.sizes()[1], p.npts) << tc.what;
  }
}

// --- Scale -----------------------------------------------------------------------

// Rows times 2^k, exactly (the values here stay in the normal range).
Rows times_power_of_two(const Rows& rows, int k) {
  Rows scaled = rows;
  for (auto& row : scaled)
    for (float& v : row) v = std::ldexp(v, k);
  return scaled;
}

// Coordinates far from the rainfall scale: near 1e19 a squared distance
// overflows, near 1e-19 it falls among the subnormal numbers.  Points and
// centres times a power of two give the partition of the points themselves,
// the centres times that power and the sums of squares times its square,
// exactly (near 1e-19 the sums of squares lie below the normal range and
// come back rounded once, as those values are).  The stations form two
// groups 1000 apart in every coordinate (values 0 to about 1400), so that
// distances across the groups overflow near 1e19 while the sums of squares
// within clusters fit the float range.
TEST(Kmeans, PowerOfTwoMultiplesClusterAlike) {
  Rows points = stations(11, 20, 12, 2);
  for (std::size_t i = 0; i < points.size(); ++i)
    for (float& v : points[i]) v += 1000.0f * static_cast<float>(i % 2);
  const struct {
    const char* what;
    int k;
  } cases[] = {{"near 1e19", 53}, {"near 1e-19", -73}, {"in range", 10}};
  for (int K = 2; K <= 4; ++K) {
    Problem base(points, spread_rows(points, K));
    base.run();
    ASSERT_EQ(base.ifault, kKmeansOk);
    for (const auto& tc : cases) {
      SCOPED_TRACE(std::string(tc.what) + " K " + std::to_string(K));
      const Rows scaled = times_power_of_two(points, tc.k);
      Problem p(scaled, spread_rows(scaled, K));
      p.run();
      EXPECT_EQ(p.ifault, kKmeansOk);
      EXPECT_EQ(p.clusters(), base.clusters());
      EXPECT_EQ(p.seconds(), base.seconds());
      EXPECT_EQ(p.sizes(), base.sizes());
      for (int l = 1; l <= K; ++l) {
        for (int j = 1; j <= p.ncola; ++j) {
          ASSERT_EQ(p.C(l, j), std::ldexp(base.C(l, j), tc.k)) << "C(" << l << ", " << j << ")";
        }
        EXPECT_TRUE(std::isfinite(p.wss[l - 1]));
        EXPECT_GT(p.wss[l - 1], 0.0f);
        EXPECT_EQ(p.wss[l - 1], std::ldexp(base.wss[l - 1], 2 * tc.k)) << "WSS(" << l << ")";
      }
    }
  }
}

// When a cluster gets no point, the coordinate sums left in C are in the
// caller's units too.
TEST(Kmeans, EmptyInitialClusterLeavesSumsInTheCallersUnits) {
  const Rows points = {{0, 0}, {1, 0}, {10, 10}, {11, 12}};
  const Rows centres = {{0, 0}, {0, 0}, {10, 11}};
  for (int k : {-80, 80}) {
    Problem p(times_power_of_two(points, k), times_power_of_two(centres, k));
    p.run();
    EXPECT_EQ(p.ifault, kKmeansEmptyCluster) << k;
    EXPECT_EQ(p.sizes(), (std::vector<int>{2, 0, 2})) << k;
    EXPECT_EQ(p.C(1, 1), std::ldexp(1.0f, k));
    EXPECT_EQ(p.C(2, 1), 0.0f);
    EXPECT_EQ(p.C(3, 1), std::ldexp(21.0f, k));
    EXPECT_EQ(p.C(3, 2), std::ldexp(22.0f, k));
    EXPECT_EQ(p.wss, std::vector<float>(kNca, kGarbage));
  }
}

}  // namespace
}  // namespace tovrin
