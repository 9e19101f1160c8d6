#include "numeric/centre_distances.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tovrin {
namespace {

// Bit for bit, or both NaN.
bool same(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Random points and centres, some coordinates NaN or infinite, in the
// layouts kmeans sees; the four-at-a-time sums (also two points at once) and
// the early stop read off them must give exactly what the plain loops give.
TEST(CentreDistances, FourAtATimeEqualsThePlainLoops) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(-500.0f, 500.0f);
  std::uniform_int_distribution<int> pick(0, 99);
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 0.0f, -0.0f};
  auto draw = [&] {
    const int r = pick(rng);
    return r < 2 ? specials[r % 5] : r < 4 ? specials[2 + r % 3] : value(rng);
  };
  for (int trial = 0; trial < 400; ++trial) {
    const int ncola = trial % 41;
    const int lda = 1 + trial % 5;
    const int ldc = 4 + trial % 6;
    std::vector<float> a(static_cast<std::size_t>(lda) * (ncola + 1));
    std::vector<float> c(static_cast<std::size_t>(ldc) * (ncola + 1));
    for (float& x : a) x = draw();
    for (float& x : c) x = draw();
    std::vector<float> b(a.size());
    for (float& x : b) x = draw();
    const PointAndCentres p{a.data(), lda, c.data(), ldc, ncola};
    const PointAndCentres q{b.data(), lda, c.data(), ldc, ncola};
    // Point p summed together with point q, whose distances are kept for
    // its turn.
    Lookahead ahead;
    PointDistances fast(p, ahead, b.data());
    ASSERT_TRUE(same(fast(1), centre_distance(p, 1))) << "trial " << trial;
    ASSERT_EQ(ahead.point, b.data());
    PointDistances kept(q, ahead, nullptr);
    for (int l = 1; l <= 4; ++l) {
      ASSERT_TRUE(same(kept(l), centre_distance(q, l))) << "trial " << trial << " centre " << l;
    }
    for (int l = 1; l <= ldc; ++l) {
      const float plain = centre_distance(p, l);
      ASSERT_TRUE(same(fast(l), plain)) << "trial " << trial << " centre " << l;
      const float bounds[] = {plain,
                              std::nextafter(plain, 0.0f),
                              plain * 0.5f,
                              plain * 2.0f + 1.0f,
                              0.0f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
      for (float bound : bounds) {
        float expected = -1.0f;
        float got = -1.0f;
        const bool completed = centre_distance_below(p, l, bound, expected);
        ASSERT_EQ(fast.below(l, bound, got), completed) << "trial " << trial << " centre " << l;
        if (completed) {
          ASSERT_TRUE(same(got, expected)) << "trial " << trial << " centre " << l;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tovrin
