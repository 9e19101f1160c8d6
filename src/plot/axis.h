// Axis scaling and tick labels for the character scatter plots.
//
// scale picks a round tick interval (one of twelve mantissas times a power of
// ten) and a lowest tick so that a data range fits an axis of NPOS print
// positions with a tick every NPER positions.  axis turns those ticks into
// printable label values, with the number of decimals and, where needed, a
// power of ten and an offset.  Both are pure: no output, no state.
#pragma once

namespace tovrin {

// scale: IFAULT 0 success; -1 success after widening a degenerate range;
// positive sum of 1 (DMIN > DMAX), 2 (NPOS outside 2..10000), 4 (NPER outside
// 1..NPOS-1) with no other result set.
void scale(float DMIN, float DMAX, int NPOS, int NPER, float& VLOW, float& TSTEP, int& NTICK,
           int& NDEC, int& IFAULT);

// axis: IFAULT 0 success; positive sum of 1 (NTICK < 2), 2 (last tick not
// above the first), 4 (NDIG outside 2..20), 8 (NTICK > NVALS), 16 (NDEC > 20);
// or exactly 16 when the end ticks share every digit.  No result is set on a
// fault.  VALS has capacity NVALS; entries 1..NTICK are set on success.
void axis(float VLOW, float TSTEP, int NTICK, int NDIG, int NDEC, int& NDP, float& OFFSET,
          int& IPOW, float* VALS, int NVALS, int& IFAULT);

}  // namespace tovrin
