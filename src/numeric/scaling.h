// Power-of-two scaling of a kernel's input into the range where its float
// arithmetic neither overflows nor loses digits to underflow.
//
// Multiplying a float by 2^k changes only its exponent, so it is exact
// unless the result leaves the normal range.  Sums, differences, products,
// quotients and square roots commute with such a factor: a kernel run on a
// scaled copy, its results scaled back, gives what the same arithmetic with
// an unbounded exponent gives on the input itself.  An input whose largest
// magnitude already lies in the kernel's comfortable range is not scaled at
// all (factor exactly 1), so its results keep every bit.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tovrin {

// The largest |x[i]| of x[0..n-1] (0 for n <= 0); NaN when one of them is
// NaN.  With the sign bit cleared, floats ordered as integers are ordered by
// size, and every NaN ranks above infinity, so the bits decide.
inline float largest_magnitude(const float* x, int n) {
  std::int32_t top = 0;
  for (int i = 0; i < n; ++i) top = std::max(top, std::bit_cast<std::int32_t>(x[i]) & 0x7fffffff);
  return std::bit_cast<float>(top);
}

// The exponent k that brings amax, the largest magnitude of an input, into
// [1, 2) by the factor 2^k when amax lies outside [2^lowest, 2^highest);
// 0 when it lies inside, and for an amax of 0, infinity or NaN, which no
// factor helps.
inline int range_exponent(float amax, int lowest, int highest) {
  if (!(amax > 0.0f) || std::isinf(amax)) return 0;
  const int e = std::ilogb(amax);  // amax in [2^e, 2^(e+1))
  return e >= lowest && e < highest ? 0 : -e;
}

// x[i] = x[i] * 2^k for i = 0..n-1, each rounded once: exact unless the
// result leaves the normal range (then it is the rounded subnormal, 0 or
// infinity).
inline void scale_by_power_of_two(float* x, int n, int k) {
  for (int i = 0; i < n; ++i) x[i] = std::ldexp(x[i], k);
}

}  // namespace tovrin
