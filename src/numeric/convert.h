// Real-to-integer conversion that is defined for every input.
//
// Converting a NaN, an infinity or an out-of-range real to an integer is
// undefined behaviour in C++.  Every such conversion in TOVRIN goes through
// these helpers: NaN gives 0, values beyond the int range give INT_MIN or
// INT_MAX, everything else is truncated toward zero (or floored).
#pragma once

#include <climits>
#include <cmath>

namespace tovrin {

// Truncation toward zero, as the Fortran INT intrinsic; saturating.
inline int trunc_to_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT_MAX;
  if (x <= -2147483648.0) return INT_MIN;
  return static_cast<int>(x);
}

// Largest integer not above x; saturating, NaN gives 0.
inline int floor_to_int(double x) { return trunc_to_int(std::floor(x)); }

// Least integer not below x; saturating, NaN gives 0.
inline int ceil_to_int(double x) { return trunc_to_int(std::ceil(x)); }

}  // namespace tovrin
