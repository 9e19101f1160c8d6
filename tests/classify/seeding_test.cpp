#include "classify/seeding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace tovrin {
namespace {

constexpr int kCap = 200;                 // capacity of the ranking's arrays, and of the centres
constexpr int kPointCapacity = 20;        // rows of the point matrix (stations)
constexpr int kCoordinateCapacity = 200;  // columns of the point matrix
constexpr int kUnset = -7;

std::vector<int> ranking(const std::vector<float>& values) {
  std::vector<float> arrin(values);
  arrin.resize(kCap, 0.0f);
  std::vector<int> indx(kCap, kUnset);
  indexx(kCap, static_cast<int>(values.size()), arrin.data(), indx.data());
  return std::vector<int>(indx.begin(), indx.begin() + values.size());
}

TEST(Indexx, HeapsortOrders) {
  const struct {
    std::vector<float> values;
    std::vector<int> order;
  } cases[] = {
      {{3, 1, 2}, {2, 3, 1}},
      {{5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
      {{2, 1}, {2, 1}},
      {{1, 2}, {1, 2}},
      // Equal values leave in the heap's order, not the input order.
      {{1, 1, 1}, {2, 3, 1}},
      {{2, 2, 1, 1}, {4, 3, 2, 1}},
      {{1, 2, 2}, {1, 3, 2}},
      {{7}, {1}},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(ranking(tc.values), tc.order) << "first value " << tc.values[0];
  }
}

TEST(Indexx, SortsAnyInputWithoutChangingIt) {
  std::uint32_t s = 99;
  for (int n = 2; n <= kCap; n += 11) {
    std::vector<float> values(n);
    for (float& v : values) {
      s = s * 1664525u + 1013904223u;
      v = static_cast<float>(s >> 28);  // 0..15: many ties
    }
    std::vector<float> arrin(values);
    std::vector<int> indx(n, kUnset);
    indexx(n, n, arrin.data(), indx.data());
    EXPECT_EQ(arrin, values);
    std::vector<int> sorted(indx);
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(n);
    std::iota(identity.begin(), identity.end(), 1);
    ASSERT_EQ(sorted, identity) << "N " << n;
    for (int j = 1; j < n; ++j) EXPECT_LE(values[indx[j - 1] - 1], values[indx[j] - 1]);
  }
}

TEST(Indexx, NothingWrittenOutsideTheRange) {
  std::vector<float> arrin(4, 1.0f);
  for (int n : {0, -3, 5}) {
    std::vector<int> indx(4, kUnset);
    indexx(4, n, arrin.data(), indx.data());
    EXPECT_EQ(indx, std::vector<int>(4, kUnset)) << "N " << n;
  }
}

TEST(Indexx, NaNValuesStillGiveAPermutation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<int> order = ranking({3, nan, 1, nan, 2});
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The point matrix of m stations: station s has the value 100 s + j in
// column j.  The ranking is reversed, so rank p holds station m + 1 - p.
struct Seeding {
  int m;
  int n;
  std::vector<float> points = std::vector<float>(kPointCapacity * kCoordinateCapacity, 0.0f);
  std::vector<int> ranked = std::vector<int>(kCap, kUnset);
  std::vector<float> centres = std::vector<float>(kCap * kCap, kUnset);

  Seeding(int m_, int n_) : m(m_), n(n_) {
    for (int s = 1; s <= m; ++s)
      for (int j = 1; j <= n; ++j) points[(j - 1) * kPointCapacity + (s - 1)] = 100.0f * s + j;
    for (int p = 1; p <= m; ++p) ranked[p - 1] = m + 1 - p;
  }
  float centre(int l, int j) const { return centres[(j - 1) * kCap + (l - 1)]; }

  void call(int k, int mode) {
    seed_centres(points.data(), ranked.data(), m, n, k, centres.data(), kCoordinateCapacity, kCap,
                 kPointCapacity, mode);
  }

  // The rank position each of the k centres came from.
  std::vector<int> positions(int k, int mode) {
    call(k, mode);
    std::vector<int> result;
    for (int l = 1; l <= k; ++l) {
      const int station = static_cast<int>(centre(l, 1)) / 100;
      for (int j = 1; j <= n; ++j) EXPECT_EQ(centre(l, j), 100.0f * station + j);
      result.push_back(m + 1 - station);
    }
    return result;
  }
};

TEST(SeedCentres, RankPositionsOfTheThreeModes) {
  const struct {
    int m, k, mode;
    std::vector<int> positions;
  } cases[] = {
      {10, 4, 1, {2, 5, 7, 10}},  {10, 4, 2, {1, 3, 6, 8}},  {10, 4, 3, {1, 4, 7, 10}},
      {20, 4, 1, {5, 10, 15, 20}}, {20, 4, 2, {1, 6, 11, 16}}, {20, 4, 3, {1, 7, 13, 20}},
      {3, 2, 1, {1, 3}},          {3, 2, 2, {1, 2}},          {3, 2, 3, {1, 3}},
      {5, 4, 1, {1, 2, 3, 5}},    {5, 4, 2, {1, 2, 3, 4}},    {5, 4, 3, {1, 2, 3, 5}},
      {4, 1, 1, {4}},             {4, 1, 2, {1}},
  };
  for (const auto& tc : cases) {
    Seeding s(tc.m, 200);
    EXPECT_EQ(s.positions(tc.k, tc.mode), tc.positions)
        << tc.m << " stations, " << tc.k << " clusters, mode " << tc.mode;
    EXPECT_EQ(s.centre(tc.k + 1, 1), kUnset);  // rows beyond k untouched
  }
}

TEST(SeedCentres, BadArgumentsLeaveTheCentresAlone) {
  const struct {
    int m, k, mode;
  } cases[] = {{10, 4, 0}, {10, 4, 4}, {10, 0, 1}, {10, 11, 2}, {10, 1, 3}, {21, 4, 1}};
  for (const auto& tc : cases) {
    Seeding s(std::min(tc.m, kPointCapacity), 5);
    s.m = tc.m;
    s.call(tc.k, tc.mode);
    EXPECT_EQ(s.centres, std::vector<float>(kCap * kCap, kUnset))
        << tc.m << " stations, " << tc.k << " clusters, mode " << tc.mode;
  }
  Seeding s(10, 5);
  s.ranked[4] = 0;  // a ranking that is not a permutation of 1..m
  s.call(2, 1);
  EXPECT_EQ(s.centres, std::vector<float>(kCap * kCap, kUnset));
}

}  // namespace
}  // namespace tovrin
