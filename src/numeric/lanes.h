// Four single-precision lanes that go through the vector unit together.
//
// The kernels use them to advance independent sums side by side: four
// distances, four column sums.  Every lane is rounded exactly as the scalar
// float operation would be (no fused multiply-add, no reordering), so a
// lane holds bit for bit what a plain loop over that one sum gives; the
// terms of any one sum are never regrouped.  With GCC and Clang the lanes
// are a native vector (SSE on every x86-64); elsewhere a plain array.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tovrin {

#if defined(__GNUC__)

using Lanes4 = float __attribute__((vector_size(16)));

inline Lanes4 lanes_load(const float* p) {
  Lanes4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline Lanes4 lanes_splat(float x) { return Lanes4{x, x, x, x}; }
inline Lanes4 lanes_make(float a, float b, float c, float d) { return Lanes4{a, b, c, d}; }
inline void lanes_store(float* p, Lanes4 v) { std::memcpy(p, &v, sizeof v); }

// |a| in every lane: the sign bit cleared.
inline Lanes4 lanes_abs(Lanes4 a) {
  using LaneBits4 = std::int32_t __attribute__((vector_size(16)));
  return std::bit_cast<Lanes4>(std::bit_cast<LaneBits4>(a) & 0x7fffffff);
}
// b in the lanes where b > a, a elsewhere: a NaN in b never replaces a.
inline Lanes4 lanes_max(Lanes4 a, Lanes4 b) { return b > a ? b : a; }

// Lanes i0..i3 of the eight lanes of a then b.
#if defined(__clang__)
#define TOVRIN_LANES_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#else
using LaneIndex4 = int __attribute__((vector_size(16)));
#define TOVRIN_LANES_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shuffle(a, b, LaneIndex4{i0, i1, i2, i3})
#endif

// Rows r[0..3] of a 4 x 4 block become its columns.
inline void lanes_transpose(Lanes4* r) {
  const Lanes4 t0 = TOVRIN_LANES_SHUFFLE(r[0], r[1], 0, 4, 1, 5);
  const Lanes4 t1 = TOVRIN_LANES_SHUFFLE(r[0], r[1], 2, 6, 3, 7);
  const Lanes4 t2 = TOVRIN_LANES_SHUFFLE(r[2], r[3], 0, 4, 1, 5);
  const Lanes4 t3 = TOVRIN_LANES_SHUFFLE(r[2], r[3], 2, 6, 3, 7);
  r[0] = TOVRIN_LANES_SHUFFLE(t0, t2, 0, 1, 4, 5);
  r[1] = TOVRIN_LANES_SHUFFLE(t0, t2, 2, 3, 6, 7);
  r[2] = TOVRIN_LANES_SHUFFLE(t1, t3, 0, 1, 4, 5);
  r[3] = TOVRIN_LANES_SHUFFLE(t1, t3, 2, 3, 6, 7);
}

#undef TOVRIN_LANES_SHUFFLE

#else

struct Lanes4 {
  float v[4];
  friend Lanes4 operator+(Lanes4 a, Lanes4 b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
  }
  friend Lanes4 operator-(Lanes4 a, Lanes4 b) {
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
  }
  friend Lanes4 operator*(Lanes4 a, Lanes4 b) {
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
  }
};

inline Lanes4 lanes_load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline Lanes4 lanes_splat(float x) { return {{x, x, x, x}}; }
inline Lanes4 lanes_make(float a, float b, float c, float d) { return {{a, b, c, d}}; }
inline void lanes_store(float* p, Lanes4 v) { std::memcpy(p, v.v, sizeof v.v); }

// |a| in every lane: the sign bit cleared.
inline Lanes4 lanes_abs(Lanes4 a) {
  return {{std::fabs(a.v[0]), std::fabs(a.v[1]), std::fabs(a.v[2]), std::fabs(a.v[3])}};
}
// b in the lanes where b > a, a elsewhere: a NaN in b never replaces a.
inline Lanes4 lanes_max(Lanes4 a, Lanes4 b) {
  Lanes4 m = a;
  for (int i = 0; i < 4; ++i) m.v[i] = b.v[i] > a.v[i] ? b.v[i] : a.v[i];
  return m;
}

// Rows r[0..3] of a 4 x 4 block become its columns.
inline void lanes_transpose(Lanes4* r) {
  Lanes4 t[4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) t[i].v[j] = r[j].v[i];
  }
  for (int i = 0; i < 4; ++i) r[i] = t[i];
}

#endif

}  // namespace tovrin
