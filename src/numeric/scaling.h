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
#include <cmath>
#include <cstddef>

#include "numeric/lanes.h"

namespace tovrin {

// The largest |x(i, j)| over rows 0..rows-1 and columns 0..cols-1 of a
// column-major block with row capacity ld >= rows (x(i, j) at
// x[j * ld + i]); 0 for an empty block.  NaN entries do not count.
//
// Four vectors of maxima advance side by side, so that no single chain of
// comparisons holds up the loads.  Columns that follow each other without
// a gap are read as one run.  A column is read four entries to a vector,
// its last one to three entries padded with zeros; columns of at most four
// entries (the centres of k-means) go four at a time instead, entry i of
// each in the lanes of vector i.
inline float largest_magnitude(const float* x, int rows, int cols, int ld) {
  std::ptrdiff_t n = rows;  // entries per run
  if (ld == rows) {
    n *= cols;
    cols = 1;
  }
  Lanes4 top[4];
  for (Lanes4& t : top) t = lanes_splat(0.0f);
  auto take = [](Lanes4& t, Lanes4 group) { t = lanes_max(t, lanes_abs(group)); };
  const std::ptrdiff_t step = ld;
  int j = 0;
  if (n <= 4) {
    for (; j + 4 <= cols; j += 4) {
      const float* c = x + j * step;
      for (std::ptrdiff_t i = 0; i < n; ++i) {
        take(top[i], lanes_make(c[i], c[step + i], c[2 * step + i], c[3 * step + i]));
      }
    }
  }
  for (; j < cols; ++j) {
    const float* c = x + j * step;
    std::ptrdiff_t i = 0;
    for (; i + 16 <= n; i += 16) {
      for (int v = 0; v < 4; ++v) take(top[v], lanes_load(c + i + 4 * v));
    }
    for (int v = 0; v < 3 && i + 4 <= n; ++v, i += 4) take(top[v], lanes_load(c + i));
    if (i < n) {
      const float second = i + 1 < n ? c[i + 1] : 0.0f;
      const float third = i + 2 < n ? c[i + 2] : 0.0f;
      take(top[3], lanes_make(c[i], second, third, 0.0f));
    }
  }
  float lanes[16];
  for (int v = 0; v < 4; ++v) lanes_store(lanes + 4 * v, top[v]);
  return *std::max_element(lanes, lanes + 16);
}

// The exponent k that brings amax, the largest magnitude of an input, into
// [1, 2) by the factor 2^k when amax lies outside [2^lowest, 2^highest);
// 0 when it lies inside, and for an amax of 0 or infinity, which no factor
// helps.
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
