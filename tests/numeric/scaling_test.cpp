#include "numeric/scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tovrin {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kOutside = -9.0E30f;  // fills storage outside the block: never read into the result

// Blocks of every shape the loops distinguish (columns as one run or not,
// runs of 16 entries, whole groups of four, tails of one to three, columns
// of at most four entries four at a time and left over), the
// largest entry placed at every position in turn, with either sign, among
// NaN entries that must not count; the rows beyond the block hold a larger
// value that must not be read into the result.
TEST(Scaling, LargestMagnitudeFindsTheLargestEntryAnywhere) {
  struct Shape {
    int rows, cols, ld;
  };
  const Shape shapes[] = {{1, 1, 1},   {3, 5, 3},   {3, 5, 4},   {4, 7, 9},    {20, 12, 20},
                          {17, 3, 20},  {35, 2, 36},  {2, 200, 200}, {0, 4, 3},  {1, 9, 2},
                          {4, 8, 200},  {3, 11, 4},   {5, 6, 7}};
  for (const Shape& s : shapes) {
    std::vector<float> x(static_cast<std::size_t>(s.ld) * s.cols, kOutside);
    auto at = [&](int i, int j) -> float& { return x[static_cast<std::size_t>(j) * s.ld + i]; };
    for (int j = 0; j < s.cols; ++j) {
      for (int i = 0; i < s.rows; ++i) at(i, j) = (i + j) % 5 == 0 ? kNaN : 0.5f;
    }
    for (int j = 0; j < s.cols; ++j) {
      for (int i = 0; i < s.rows; ++i) {
        SCOPED_TRACE(std::to_string(s.rows) + " x " + std::to_string(s.cols) + " ld " +
                     std::to_string(s.ld) + " at (" + std::to_string(i) + ", " +
                     std::to_string(j) + ")");
        float& e = at(i, j);
        const float kept = e;
        for (const float big : {3.0f, -3.0f}) {
          e = big;
          EXPECT_EQ(largest_magnitude(x.data(), s.rows, s.cols, s.ld), 3.0f);
        }
        e = kept;
      }
    }
    bool any_number = false;  // 0 when the block is empty or all NaN
    for (int j = 0; j < s.cols; ++j) {
      for (int i = 0; i < s.rows; ++i) any_number |= !std::isnan(at(i, j));
    }
    EXPECT_EQ(largest_magnitude(x.data(), s.rows, s.cols, s.ld), any_number ? 0.5f : 0.0f);
  }
}

TEST(Scaling, LargestMagnitudeCountsInfinityAndSubnormals) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const struct {
    std::vector<float> x;
    float largest;
  } cases[] = {
      {{1.0f, -kInf, 2.0f}, kInf},
      {{kNaN, kInf, kNaN}, kInf},
      {{0.0f, -tiny, 0.0f, 0.0f, 0.0f}, tiny},
      {{-0.0f, 0.0f}, 0.0f},
      {{kNaN, kNaN}, 0.0f},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.x.size());
    EXPECT_EQ(largest_magnitude(c.x.data(), n, 1, n), c.largest) << ::testing::PrintToString(c.x);
  }
}

// Within [2^-32, 2^32) nothing is scaled; outside, the factor brings the
// largest magnitude into [1, 2); 0, infinity and NaN are left alone.
TEST(Scaling, RangeExponentBringsTheLargestIntoOneToTwo) {
  const struct {
    float amax;
    int k;
  } cases[] = {
      {1.0f, 0},
      {std::ldexp(1.0f, -32), 0},
      {std::nextafter(std::ldexp(1.0f, 32), 0.0f), 0},
      {std::ldexp(1.0f, 32), -32},
      {std::nextafter(std::ldexp(1.0f, -32), 0.0f), 33},
      {3.0E38f, -127},
      {std::numeric_limits<float>::max(), -127},
      {1.0E-30f, 100},
      {std::numeric_limits<float>::denorm_min(), 149},
      {0.0f, 0},
      {kInf, 0},
      {kNaN, 0},
  };
  for (const auto& c : cases) {
    const int k = range_exponent(c.amax, -32, 32);
    EXPECT_EQ(k, c.k) << c.amax;
    if (k != 0) {
      const float scaled = std::ldexp(c.amax, k);
      EXPECT_TRUE(scaled >= 1.0f && scaled < 2.0f) << c.amax;
    }
  }
}

// Scaling is exact while the results stay normal, and rounds once below.
TEST(Scaling, PowerOfTwoScalingRoundsOnlyBelowTheNormalRange) {
  std::vector<float> x = {3.0f, -0.75f, 1.0E-30f, 3.0E38f, 0.0f};
  scale_by_power_of_two(x.data(), 4, -100);
  EXPECT_EQ(x[0], std::ldexp(3.0f, -100));
  EXPECT_EQ(x[1], std::ldexp(-0.75f, -100));
  // A subnormal result, rounded once.
  EXPECT_EQ(x[2], static_cast<float>(std::ldexp(double{1.0E-30f}, -100)));
  EXPECT_EQ(x[3], std::ldexp(3.0E38f, -100));
  EXPECT_EQ(x[4], 0.0f);
  std::vector<float> y = {std::numeric_limits<float>::denorm_min(), 3.0E38f};
  scale_by_power_of_two(y.data(), 2, 149);
  EXPECT_EQ(y[0], 1.0f);
  EXPECT_EQ(y[1], kInf);
}

}  // namespace
}  // namespace tovrin
