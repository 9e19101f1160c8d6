// Four single-precision lanes that go through the vector unit together.
//
// The kernels use them to advance independent sums side by side: four
// distances, four column sums.  Every lane is rounded exactly as the scalar
// float operation would be (no fused multiply-add, no reordering), so a
// lane holds bit for bit what a plain loop over that one sum gives; the
// terms of any one sum are never regrouped.  With GCC and Clang the lanes
// are a native vector (SSE on every x86-64); elsewhere a plain array.
#pragma once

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

#endif

}  // namespace tovrin
