// Squared Euclidean distances from one k-means point to the cluster centres:
// the inner loop of kmeans, in a header of its own so that tests can hold
// the fast form against the plain loops.
//
// A distance is the sum over the coordinates j = 1, 2, ... of (point(j) -
// centre(j))^2, accumulated in that order in single precision.  The early
// stop of the method abandons a sum as soon as its running value reaches or
// exceeds a bound.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "numeric/lanes.h"

namespace tovrin {

// One point and the centres, as kmeans stores them: coordinate j (from 1)
// of the point at point[(j - 1) * point_stride], coordinate j of centre l
// (from 1) at centres[(l - 1) + (j - 1) * ldc], centres 1..ldc available.
struct PointAndCentres {
  const float* point;
  std::ptrdiff_t point_stride;
  const float* centres;
  std::ptrdiff_t ldc;
  int ncola;  // number of coordinates
};

// The distance to centre l.
inline float centre_distance(const PointAndCentres& p, int l) {
  const float* c = p.centres + (l - 1);
  float sum = 0.0f;
  for (int j = 0; j < p.ncola; ++j) {
    const float t = p.point[j * p.point_stride] - c[j * p.ldc];
    sum = sum + t * t;
  }
  return sum;
}

// The distance to centre l with early stop at `bound`: returns true, with
// the distance in `sum`, when the sum completed.
inline bool centre_distance_below(const PointAndCentres& p, int l, float bound, float& sum) {
  const float* c = p.centres + (l - 1);
  sum = 0.0f;
  for (int j = 0; j < p.ncola; ++j) {
    const float t = p.point[j * p.point_stride] - c[j * p.ldc];
    sum = sum + t * t;
    if (sum >= bound) return false;
  }
  return true;
}

// The distances to centres l0 .. l0 + 3 at once: the four sums advance side
// by side in the lanes of one vector, each over the coordinates in order,
// so each lane is bit for bit centre_distance().  Requires l0 + 3 <= ldc.
inline void four_centre_distances(const PointAndCentres& p, int l0, float* out) {
  const float* c = p.centres + (l0 - 1);
  Lanes4 sum = lanes_splat(0.0f);
  for (int j = 0; j < p.ncola; ++j) {
    const Lanes4 t = lanes_splat(p.point[j * p.point_stride]) - lanes_load(c + j * p.ldc);
    sum = sum + t * t;
  }
  lanes_store(out, sum);
}

// four_centre_distances for two points at once: the two points' sums are
// independent, so each runs in a vector of its own and neither waits on
// the other's additions.
inline void four_centre_distances_pair(const PointAndCentres& p, const float* other_point, int l0,
                                       float* out, float* other_out) {
  const float* c = p.centres + (l0 - 1);
  Lanes4 sum = lanes_splat(0.0f);
  Lanes4 other_sum = lanes_splat(0.0f);
  for (int j = 0; j < p.ncola; ++j) {
    const Lanes4 centre = lanes_load(c + j * p.ldc);
    const Lanes4 t = lanes_splat(p.point[j * p.point_stride]) - centre;
    const Lanes4 u = lanes_splat(other_point[j * p.point_stride]) - centre;
    sum = sum + t * t;
    other_sum = other_sum + u * u;
  }
  lanes_store(out, sum);
  lanes_store(other_out, other_sum);
}

// The distances from one more point to the first four centres, summed
// together with another point's and kept for its turn; valid while no
// centre moves (forget() then).
struct Lookahead {
  const float* point = nullptr;  // the point whose distances d holds; nullptr for none
  float d[4] = {};

  void forget() { point = nullptr; }
};

// The distances from one point to the centres, summed four centres at a
// time and kept; for use while no centre moves.
class PointDistances {
 public:
  static constexpr int kGroup = 4;

  explicit PointDistances(const PointAndCentres& p) : p_(p) {}

  // The first four centres' distances come from `ahead` when it holds this
  // point; otherwise they are summed together with those of `next` (a
  // point stored like this one; nullptr for none), which `ahead` keeps.
  PointDistances(const PointAndCentres& p, Lookahead& ahead, const float* next)
      : p_(p), ahead_(&ahead), next_(next) {}

  // centre_distance(p, l).
  float operator()(int l) {
    const int l0 = l - (l - 1) % kGroup;
    if (l0 != first_) fill(l0);
    return d_[l - l0];
  }

  // centre_distance_below(p, l, bound, sum).  The running sum only grows
  // (its terms are squares), so it reaches the bound after some term
  // exactly when the full sum does, and nothing reaches a NaN bound.  Only
  // when a NaN term ends the comparisons part way, or when there is no term
  // to stop after, is the plain loop itself asked.
  bool below(int l, float bound, float& sum) {
    const float full = (*this)(l);
    if (std::isnan(bound)) {
      sum = full;
      return true;
    }
    if (std::isnan(full) || p_.ncola == 0) return centre_distance_below(p_, l, bound, sum);
    if (full >= bound) return false;
    sum = full;
    return true;
  }

 private:
  void fill(int l0) {
    first_ = l0;
    if (l0 + kGroup - 1 <= p_.ldc) {
      if (l0 == 1 && ahead_ != nullptr) {
        if (ahead_->point == p_.point) {
          std::copy(ahead_->d, ahead_->d + kGroup, d_);
          return;
        }
        if (next_ != nullptr) {
          four_centre_distances_pair(p_, next_, l0, d_, ahead_->d);
          ahead_->point = next_;
          return;
        }
      }
      four_centre_distances(p_, l0, d_);
      return;
    }
    for (int k = 0; k < kGroup && l0 + k <= p_.ldc; ++k) d_[k] = centre_distance(p_, l0 + k);
  }

  PointAndCentres p_;
  Lookahead* ahead_ = nullptr;
  const float* next_ = nullptr;
  int first_ = 0;  // first centre of the group held in d_; 0 for none
  float d_[kGroup] = {};
};

}  // namespace tovrin
