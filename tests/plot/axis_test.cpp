/*
 * Tests scale, which chooses a tick layout (low end VLOW, tick step TSTEP, tick count NTICK and
 * decimals NDEC) from a data range and an axis of NPOS positions with NPER positions per tick. It
 * also tests axis, which turns such a layout into labels with NDP decimals, a power of ten IPOW
 * and an OFFSET. Both report problems as bits added into IFAULT, and a value of zero or below is a
 * usable result. The run_ wrappers preset every output to -77, so the fault tables can check that
 * a failing call leaves each output untouched. One test chains the two calls as a plot does.
 */
#include "plot/axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "text/layout.h"

namespace tovrin {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// No valid result in these tables is -77, so finding it after a call means the call did not write
// there.
constexpr float kUnset = -77.0f;  // results a fault must leave alone start as this
constexpr int kUnsetInt = -77;

struct Scaled {
  float VLOW = kUnset;
  float TSTEP = kUnset;
  int NTICK = kUnsetInt;
  int NDEC = kUnsetInt;
  int IFAULT = kUnsetInt;
};

Scaled run_scale(float DMIN, float DMAX, int NPOS, int NPER) {
  Scaled s;
  scale(DMIN, DMAX, NPOS, NPER, s.VLOW, s.TSTEP, s.NTICK, s.NDEC, s.IFAULT);
  return s;
}

struct Labelled {
  int NDP = kUnsetInt;
  float OFFSET = kUnset;
  int IPOW = kUnsetInt;
  std::vector<float> VALS;
  int IFAULT = kUnsetInt;
};

// VALS holds NVALS slots preset to kUnset, so writes past NTICK stay visible. NDIG defaults to 6.
Labelled run_axis(float VLOW, float TSTEP, int NTICK, int NDEC, int NDIG = 6, int NVALS = 20) {
  Labelled a;
  a.VALS.assign(static_cast<std::size_t>(NVALS), kUnset);
  axis(VLOW, TSTEP, NTICK, NDIG, NDEC, a.NDP, a.OFFSET, a.IPOW, a.VALS.data(), NVALS, a.IFAULT);
  return a;
}

// The first NTICK labels as a plot prints them, F8.NDP each.
std::string printed(const Labelled& a, int NTICK) {
  // Each label is printed 8 characters wide with NDP decimals, so -0.75 at NDP 2 prints as "
  // -0.75".
  std::string out;
  for (int k = 0; k < NTICK; ++k)
    fmt::put_fixed(out, a.VALS[static_cast<std::size_t>(k)], 8, a.NDP);
  return out;
}

// ---------------------------------------------------------------------------
// scale

TEST(Scale, WorkedValuesAndEdgeCases) {
  struct Case {
    float DMIN, DMAX;
    int NPOS, NPER;
    float VLOW, TSTEP;
    int NTICK, NDEC, IFAULT;
  };
  // NTICK is (NPOS - 1) / NPER + 1: on 68 positions with 10 per tick, 67 / 10 + 1 = 7. A
  // degenerate range gives IFAULT kScaleWidened and is widened as in widen() below.
  const Case cases[] = {
      {-0.6f, 0.8f, 68, 10, -0.75f, 0.25f, 7, 2, 0},
      {-0.5f, 0.7f, 21, 5, -0.5f, 0.3f, 5, 1, 0},     // divisor 3: 1 and 2 fail, ratio < 0.7
      {-0.31f, 0.05f, 21, 5, -0.35f, 0.1f, 5, 2, 0},  // divisor 2
      {-250.0f, 4000.0f, 68, 10, -800.0f, 800.0f, 7, -2, 0},
      {0.0f, 0.0f, 21, 5, 0.0f, 0.25f, 5, 2, kScaleWidened},    // widened to 0 .. 1
      {3.0f, 3.0f, 68, 10, 0.0f, 0.5f, 7, 1, kScaleWidened},    // low end moved to 0
      {-3.0f, -3.0f, 21, 5, -3.2f, 0.8f, 5, 1, kScaleWidened},  // high end moved to 0
      {1.23456E7f, 1.234572E7f, 68, 10, 1.23456E7f, 20.0f, 7, -1, 0},
      {1.2E-6f, 1.9E-6f, 21, 5, 1.2E-6f, 2.0E-7f, 5, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.DMIN << " .. " << c.DMAX << " on " << c.NPOS);
    const Scaled s = run_scale(c.DMIN, c.DMAX, c.NPOS, c.NPER);
    EXPECT_EQ(s.IFAULT, c.IFAULT);
    EXPECT_EQ(s.VLOW, c.VLOW);
    EXPECT_EQ(s.TSTEP, c.TSTEP);
    EXPECT_EQ(s.NTICK, c.NTICK);
    EXPECT_EQ(s.NDEC, c.NDEC);
  }
}

TEST(Scale, ArgumentFaultsAddUpAndSetNothing) {
  struct Case {
    float DMIN, DMAX;
    int NPOS, NPER, IFAULT;
  };
  // Bits: 1 for DMIN above DMAX, 2 for NPOS out of range (1 or 10001), 4 for NPER out of range (0,
  // or not below NPOS), and 8 for a non-finite bound or a raw interval that vanishes or overflows.
  // +inf as DMIN is also above DMAX, hence 1 + 8.
  const Case cases[] = {
      {2.0f, 1.0f, 21, 5, 1},
      {0.0f, 1.0f, 1, 5, 2 + 4},
      {0.0f, 1.0f, 1, 1, 2 + 4},
      {0.0f, 1.0f, 10001, 5, 2},
      {0.0f, 1.0f, 21, 0, 4},
      {0.0f, 1.0f, 21, 21, 4},  // NPER = NPOS
      {2.0f, 1.0f, 1, 1, 1 + 2 + 4},
      {kNaN, 1.0f, 21, 5, 8},
      {0.0f, kNaN, 68, 10, 8},
      {-kInf, 0.0f, 21, 5, 8},
      {kInf, 0.0f, 21, 5, 1 + 8},
      {kNaN, kNaN, 1, 1, 2 + 4 + 8},
      {0.0f, 1.4E-45f, 21, 5, 8},      // the raw interval vanishes
      {-3.4E38f, 3.4E38f, 68, 10, 8},  // the raw interval overflows
      {-3.0E38f, 3.0E38f, 10000, 9999, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.DMIN << " .. " << c.DMAX << " " << c.NPOS << "/" << c.NPER);
    const Scaled s = run_scale(c.DMIN, c.DMAX, c.NPOS, c.NPER);
    EXPECT_EQ(s.IFAULT, c.IFAULT);
    EXPECT_EQ(s.VLOW, kUnset);
    EXPECT_EQ(s.TSTEP, kUnset);
    EXPECT_EQ(s.NTICK, kUnsetInt);
    EXPECT_EQ(s.NDEC, kUnsetInt);
  }
}

// The widening of a degenerate range, as the caller is promised it.
void widen(float& LO, float& HI) {
  // A positive top moves the low end to 0 (3 .. 3 becomes 0 .. 3). A zero top becomes 1 (0 .. 0
  // becomes 0 .. 1). A negative top is raised to 0 (-3 .. -3 becomes -3 .. 0).
  if (HI > 0.0f) {
    LO = 0.0f;
  } else if (HI == 0.0f) {
    HI = 1.0f;
  } else {
    HI = 0.0f;
  }
}

bool whole(double v) {
  // The tolerance is relative, 1e-5 of the value but at least 1e-5, so single-precision results
  // still count as whole.
  return std::fabs(v - std::nearbyint(v)) <= 1e-5 * std::max(1.0, std::fabs(v));
}

// The guarantees on a grid of ranges from tiny to huge, for the two plot
// sizes and the extremes of NPOS: the range lies within half a position of
// the axis, the interval is an admissible mantissa times a power of ten, and
// both VLOW and TSTEP are whole multiples of 10**(-NDEC).
TEST(Scale, RangeAlwaysFitsTheAxis) {
  const int sizes[][2] = {{21, 5}, {68, 10}, {2, 1}, {3, 2}, {10000, 9999}, {10000, 7}};
  const float lows[] = {-7.3f, -1.0f, 0.0f, 0.013f, 1.0f, 999.5f};
  const float widths[] = {3.7E-4f, 0.05f, 1.0f, 2.9f, 61.0f, 1.0E4f};
  const double mantissas[] = {10, 12, 15, 20, 25,
                              30, 40, 50, 60, 80};  // 100, 120, 150 as 10, 12, 15
  for (const auto& size : sizes) {
    for (float scale_by : {1.0E-30f, 1.0E-3f, 1.0f, 1.0E6f, 1.0E30f}) {
      for (float low : lows) {
        for (float width : widths) {
          float LO = low * scale_by;
          float HI = LO + width * scale_by;
          SCOPED_TRACE(testing::Message()
                       << LO << " .. " << HI << " on " << size[0] << "/" << size[1]);
          const Scaled s = run_scale(LO, HI, size[0], size[1]);
          ASSERT_LE(s.IFAULT, 0);
          if (s.IFAULT == kScaleWidened) widen(LO, HI);
          // One position spans TSTEP / NPER. The data must start no more than half a position
          // below VLOW and end more than half a position before the last of the NPOS positions.
          const double Q = double(s.TSTEP) / size[1];
          const double margin = (0.5 - 1.0E-5 * size[0]) * Q;
          // On the longest axes a position can be finer than single
          // precision resolves near the range, so allow one unit there.
          const double resolution = std::max(std::fabs(LO), std::fabs(HI)) * FLT_EPSILON;
          const double slack = 1.0E-6 * Q + resolution;
          EXPECT_GE(double(LO), s.VLOW - margin - slack);
          EXPECT_LT(double(HI), s.VLOW + (size[0] - 0.5 - 1.0E-5 * size[0]) * Q + slack);
          EXPECT_EQ(s.NTICK, (size[0] - 1) / size[1] + 1);
          // e is one below the step's decimal exponent, so the mantissa lies in 10 .. 99.9. A step
          // of 8E-3 gives e = -4 and m = 80, and 1.5 gives m = 15.
          const double e = std::floor(std::log10(double(s.TSTEP)) + 1.0E-6) - 1;
          const double m = std::nearbyint(s.TSTEP / std::pow(10.0, e) * 1000) / 1000;
          EXPECT_NE(std::find(std::begin(mantissas), std::end(mantissas), m), std::end(mantissas))
              << m;
          // Both VLOW and TSTEP must be whole multiples of 10**(-NDEC). With NDEC 2, -0.75 times
          // 100 gives -75.
          EXPECT_TRUE(whole(s.VLOW * std::pow(10.0, s.NDEC))) << s.VLOW << " NDEC " << s.NDEC;
          EXPECT_TRUE(whole(s.TSTEP * std::pow(10.0, s.NDEC))) << s.TSTEP << " NDEC " << s.NDEC;
        }
      }
    }
  }
}

// Ranges at the ends of single precision, including subnormal ones, come
// back in bounded time with either a result or a fault.
TEST(Scale, ExtremeRangesReturn) {
  const float ranges[][2] = {{1.0E-38f, 2.0E-38f},  {0.0f, 1.0E-40f},    {0.0f, 1.0E-44f},
                             {-1.4E-45f, 1.4E-45f}, {-3.0E38f, 3.0E38f}, {3.3E38f, 3.4E38f},
                             {0.0f, 3.4E38f},       {-3.4E38f, -3.4E38f}};
  const int sizes[][2] = {{21, 5}, {68, 10}, {2, 1}, {10000, 9999}};
  for (const auto& r : ranges) {
    for (const auto& size : sizes) {
      const Scaled s = run_scale(r[0], r[1], size[0], size[1]);
      // A usable result must be finite with a positive step; any other outcome must be exactly
      // kScaleNotFinite.
      if (s.IFAULT <= 0) {
        EXPECT_TRUE(std::isfinite(s.VLOW) && s.TSTEP > 0.0f && std::isfinite(s.TSTEP))
            << r[0] << " .. " << r[1] << " on " << size[0];
      } else {
        EXPECT_EQ(s.IFAULT, kScaleNotFinite) << r[0] << " .. " << r[1] << " on " << size[0];
      }
    }
  }
}

// ---------------------------------------------------------------------------
// axis

TEST(Axis, WorkedValues) {
  struct Case {
    float VLOW, TSTEP;
    int NTICK, NDEC, NDP, IPOW;
    float OFFSET;
    const char* labels;
  };
  // Labels are the values divided by 10**IPOW, minus OFFSET. 1.23456E7 / 1E6 = 12.3456, less 10
  // gives 2.34560, while 1.2E-6 with IPOW -6 prints as 1.2.
  const Case cases[] = {
      {-0.75f, 0.25f, 7, 2, 2, 0, 0.0f, "   -0.75   -0.50   -0.25    0.00    0.25    0.50    0.75"},
      {-0.5f, 0.3f, 5, 1, 1, 0, 0.0f, "    -0.5    -0.2     0.1     0.4     0.7"},
      {1224.0f, 12.0f, 7, 0, 0, 0, 0.0f,
       "   1224.   1236.   1248.   1260.   1272.   1284.   1296."},
      {1.2E-6f, 2.0E-7f, 5, 7, 1, -6, 0.0f, "     1.2     1.4     1.6     1.8     2.0"},
      {1.0E6f, 20.0f, 7, -1, 5, 6, 0.0f,
       " 1.00000 1.00002 1.00004 1.00006 1.00008 1.00010 1.00012"},
      {1.23456E7f, 20.0f, 7, -1, 5, 6, 10.0f,
       " 2.34560 2.34562 2.34564 2.34566 2.34568 2.34570 2.34572"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.VLOW << " by " << c.TSTEP);
    const Labelled a = run_axis(c.VLOW, c.TSTEP, c.NTICK, c.NDEC);
    ASSERT_EQ(a.IFAULT, 0);
    EXPECT_EQ(a.NDP, c.NDP);
    EXPECT_EQ(a.IPOW, c.IPOW);
    EXPECT_EQ(a.OFFSET, c.OFFSET);
    EXPECT_EQ(printed(a, c.NTICK), c.labels);
    // axis writes only the first NTICK entries of VALS.
    EXPECT_EQ(a.VALS[static_cast<std::size_t>(c.NTICK)], kUnset);  // nothing past NTICK
  }
}

// scale followed by axis, as the plot calls them.
TEST(Axis, LabelsOfScaledRanges) {
  struct Case {
    float DMIN, DMAX;
    int NPOS, NPER, NDEC, NDP, IPOW;
    float OFFSET;
    const char* labels;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 21, 5, 2, 2, 0, 0.0f, "    0.00    0.25    0.50    0.75    1.00"},
      {3.0f, 3.0f, 68, 10, 1, 1, 0, 0.0f,
       "     0.0     0.5     1.0     1.5     2.0     2.5     3.0"},
      {-3.0f, -3.0f, 21, 5, 1, 1, 0, 0.0f, "    -3.2    -2.4    -1.6    -0.8     0.0"},
      {1.23456E7f, 1.234572E7f, 68, 10, -1, 5, 6, 10.0f,
       " 2.34560 2.34562 2.34564 2.34566 2.34568 2.34570 2.34572"},
      {1.2E-6f, 1.9E-6f, 21, 5, 7, 1, -6, 0.0f, "     1.2     1.4     1.6     1.8     2.0"},
      {1.0E-19f, 3.0E-19f, 21, 5, 20, 1, -19, 0.0f, "     1.0     1.5     2.0     2.5     3.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.DMIN << " .. " << c.DMAX << " on " << c.NPOS);
    const Scaled s = run_scale(c.DMIN, c.DMAX, c.NPOS, c.NPER);
    ASSERT_LE(s.IFAULT, 0);
    EXPECT_EQ(s.NDEC, c.NDEC);
    const Labelled a = run_axis(s.VLOW, s.TSTEP, s.NTICK, s.NDEC);
    ASSERT_EQ(a.IFAULT, 0);
    EXPECT_EQ(a.NDP, c.NDP);
    EXPECT_EQ(a.IPOW, c.IPOW);
    EXPECT_EQ(a.OFFSET, c.OFFSET);
    EXPECT_EQ(printed(a, s.NTICK), c.labels);
  }
}

TEST(Axis, LabelsAreAccumulatedInSinglePrecision) {
  // -3.2 + 4 * 0.8 added up one step at a time misses zero by a hair.
  const Scaled s = run_scale(-3.0f, -3.0f, 21, 5);
  const Labelled a = run_axis(s.VLOW, s.TSTEP, s.NTICK, s.NDEC);
  ASSERT_EQ(a.IFAULT, 0);
  // The fifth label sits just below zero yet within 1E-6 of it, so at one decimal it still prints
  // as 0.0, as the scaled-range case shows.
  EXPECT_LT(a.VALS[4], 0.0f);
  EXPECT_GT(a.VALS[4], -1.0E-6f);
}

TEST(Axis, TinyTicksNeedTooManyDecimals) {
  // 1.0E-21 .. 3.0E-21 scales with NDEC 22 on either plot axis, which axis
  // refuses; 1.0E-19 still works on the wider axis too.
  for (const auto& size : {std::pair{68, 10}, std::pair{21, 5}}) {
    const Scaled s = run_scale(1.0E-21f, 3.0E-21f, size.first, size.second);
    ASSERT_EQ(s.IFAULT, 0);
    EXPECT_EQ(s.NDEC, 22);
    // NDEC 22 is refused with kAxisBadNDEC, while NDEC 20 for 1.0E-19 .. 3.0E-19 is accepted.
    EXPECT_EQ(run_axis(s.VLOW, s.TSTEP, s.NTICK, s.NDEC).IFAULT, kAxisBadNDEC);
  }
  const Scaled s = run_scale(1.0E-19f, 3.0E-19f, 68, 10);
  EXPECT_EQ(s.NDEC, 20);
  EXPECT_EQ(run_axis(s.VLOW, s.TSTEP, s.NTICK, s.NDEC).IFAULT, 0);
}

TEST(Axis, FaultsAddUpAndSetNothing) {
  struct Case {
    float VLOW, TSTEP;
    int NTICK, NDEC, NDIG, NVALS, IFAULT;
  };
  // Bits: 1 for a single tick, 2 for a step not above zero, 4 for NDIG of 1 or 21, 8 for NTICK
  // beyond NVALS, 16 for an unusable NDEC (21, or -2 where 1234 and 1235 would print alike), and
  // 32 for non-finite input or a last tick that overflows.
  const Case cases[] = {
      {0.0f, 1.0f, 1, 0, 6, 20, 1},
      {0.0f, 0.0f, 5, 0, 6, 20, 2},
      {1.0f, -1.0f, 5, 0, 6, 20, 2},
      {0.0f, 1.0f, 5, 0, 1, 20, 4},
      {0.0f, 1.0f, 5, 0, 21, 20, 4},
      {0.0f, 1.0f, 21, 0, 6, 20, 8},  // NTICK > NVALS
      {0.0f, 1.0f, 5, 21, 6, 20, 16},
      {0.0f, 1.0f, 1, 21, 1, 20, 1 + 4 + 16},
      {0.0f, 0.0f, 21, 0, 6, 20, 2 + 8},
      {1234.0f, 1.0f, 2, -2, 6, 20, 16},  // 1234 and 1235 agree in all NDEC + NP = 2 digits
      {kNaN, 1.0f, 5, 0, 6, 20, 32},
      {kNaN, 1.0f, 1, 0, 6, 20, 1 + 32},
      {0.0f, kInf, 5, 0, 6, 20, 32},
      {0.0f, kNaN, 5, 0, 6, 20, 32},
      {0.0f, 1.0E38f, 5, -38, 6, 20, 32},  // the last tick overflows
      {0.0f, 1.0f, 5, -41, 6, 20, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.VLOW << " by " << c.TSTEP << " x" << c.NTICK << " NDEC "
                                    << c.NDEC << " NDIG " << c.NDIG);
    const Labelled a = run_axis(c.VLOW, c.TSTEP, c.NTICK, c.NDEC, c.NDIG, c.NVALS);
    EXPECT_EQ(a.IFAULT, c.IFAULT);
    EXPECT_EQ(a.NDP, kUnsetInt);
    EXPECT_EQ(a.OFFSET, kUnset);
    EXPECT_EQ(a.IPOW, kUnsetInt);
    // On any fault, every VALS slot must still hold the preset kUnset.
    for (float v : a.VALS) EXPECT_EQ(v, kUnset);
  }
}

}  // namespace
}  // namespace tovrin
