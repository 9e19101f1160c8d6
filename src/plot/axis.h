// Axis scaling and tick labels for the character scatter plots.
//
// scale picks a round tick interval (one of twelve mantissas times a power of
// ten) and a lowest tick so that a data range fits an axis of NPOS print
// positions with a tick every NPER positions.  axis turns those ticks into
// printable label values, with the number of decimals and, where needed, a
// power of ten and an offset.  Both are pure: no output, no state.  Every
// real result is single precision; both return in bounded time on any input,
// NaN and infinities included.
#pragma once

namespace tovrin {

// IFAULT values of scale.  The positive codes of the argument check (1, 2,
// 4, 8) add up when several hold.
inline constexpr int kScaleOk = 0;
inline constexpr int kScaleWidened = -1;   // degenerate range widened; a success
inline constexpr int kScaleBadRange = 1;   // DMIN > DMAX
inline constexpr int kScaleBadNPOS = 2;    // NPOS outside 2..10000
inline constexpr int kScaleBadNPER = 4;    // NPER outside 1..NPOS-1
inline constexpr int kScaleNotFinite = 8;  // DMIN or DMAX NaN or infinite, or a range
                                           // whose tick interval would overflow or
                                           // vanish in single precision
inline constexpr int kScaleNoUnit = 16;    // even the largest mantissa, 150, fails to fit:
                                           // a guard; not met for the plots' sizes

// Value of print position p (1..NPOS) is VLOW + (p - 1) * TSTEP / NPER; tick
// k (1..NTICK) sits on position 1 + (k - 1) * NPER.
//
// On success (IFAULT 0 or -1) every value of the range, widened when
// degenerate (HI - LO <= 5.0E-6 * max(|LO|, |HI|): LO becomes 0 when HI > 0,
// HI becomes 1 when HI = 0, HI becomes 0 when HI < 0), lies within half a
// position of a position 1..NPOS; NTICK = (NPOS - 1) / NPER + 1; VLOW and
// TSTEP are whole multiples of 10**(-NDEC).  On a positive IFAULT no result
// is set.
void scale(float DMIN, float DMAX, int NPOS, int NPER, float& VLOW, float& TSTEP, int& NTICK,
           int& NDEC, int& IFAULT);

// IFAULT values of axis.  The argument check adds 1, 2, 4, 8, 16 and 32;
// the digit search may then give exactly 16 or exactly 32.
inline constexpr int kAxisOk = 0;
inline constexpr int kAxisFewTicks = 1;     // NTICK < 2
inline constexpr int kAxisNotRising = 2;    // NTICK >= 2 and last tick <= VLOW
inline constexpr int kAxisBadNDIG = 4;      // NDIG outside 2..20
inline constexpr int kAxisBadNVALS = 8;     // NTICK > NVALS
inline constexpr int kAxisBadNDEC = 16;     // NDEC > 20
inline constexpr int kAxisSameDigits = 16;  // the end ticks share every digit
inline constexpr int kAxisNotFinite = 32;   // VLOW, TSTEP or the last tick NaN or
                                            // infinite, NDEC below -40, or labels
                                            // that never fit NDIG digits

// Label k (1..NTICK) is VALS(k); the tick's true value is
// (VALS(k) + OFFSET) * 10**IPOW.  Print the labels with NDP decimals (0..6
// when NDIG is 6 and the ticks come from scale).  Labels are accumulated by
// repeated single-precision addition of the scaled TSTEP.  VALS has capacity
// NVALS.  On a positive IFAULT, NDP, OFFSET and IPOW are not set, and VALS
// is set only when the labels never fit (exactly 32).
void axis(float VLOW, float TSTEP, int NTICK, int NDIG, int NDEC, int& NDP, float& OFFSET,
          int& IPOW, float* VALS, int NVALS, int& IFAULT);

}  // namespace tovrin
