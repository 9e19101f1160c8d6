#include "plot/axis.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "numeric/convert.h"

namespace tovrin {
namespace {

// UNIT: the admissible tick interval mantissas, increasing.  The search
// never reads past the last entry.
constexpr int kUnits = 12;
constexpr std::array<float, kUnits> UNIT = {12.0f, 15.0f, 20.0f, 25.0f,  30.0f,  40.0f,
                                            50.0f, 60.0f, 80.0f, 100.0f, 120.0f, 150.0f};

constexpr float kDegenerate = 5.0E-6f;  // a range narrower than this share of its ends is widened
constexpr float kMargin = 1.0E-5f;      // share of a position kept free, per position, at the ends
constexpr float kAccept = 0.7f;  // ratio from which a larger interval beats a finer lowest tick
constexpr float kDivTol = 0.1f;  // tolerance of the divisibility test
constexpr int kMinNPOS = 2;
constexpr int kMaxNPOS = 10000;

constexpr int kMinNDIG = 2;
constexpr int kMaxNDIG = 20;
constexpr int kMaxNDEC = 20;
// No finite single-precision tick interval is a multiple of 10**41, so a
// smaller NDEC cannot come from scale; refusing it keeps the digit counts small.
constexpr int kMinNDEC = -40;
// Labels that still do not fit after this many wider layouts are not numbers
// a plot can show (finite ticks fit after one or two).
constexpr int kMaxLayoutPasses = 40;

// 10**k in double precision (exact for |k| <= 22).
double ten_to(int k) { return std::pow(10.0, k); }

// ---------------------------------------------------------------------------
// scale

int check_scale(float DMIN, float DMAX, int NPOS, int NPER) {
  int code = kScaleOk;
  if (DMIN > DMAX) code += kScaleBadRange;
  if (NPOS < kMinNPOS || NPOS > kMaxNPOS) code += kScaleBadNPOS;
  if (NPER <= 0 || NPER >= NPOS) code += kScaleBadNPER;
  if (!std::isfinite(DMIN) || !std::isfinite(DMAX)) code += kScaleNotFinite;
  return code;
}

// Widens a range too narrow to scale; returns kScaleWidened when it did.
int widen_degenerate(float& LO, float& HI) {
  const double largest = std::max(std::fabs(double(LO)), std::fabs(double(HI)));
  if (double(HI) - LO > kDegenerate * largest) return kScaleOk;
  if (HI > 0.0f) {
    LO = 0.0f;
  } else if (HI == 0.0f) {
    HI = 1.0f;
  } else {
    HI = 0.0f;
  }
  return kScaleWidened;
}

// Brings S into (10, 100], counting the decades in ICNT.  Fails when S is
// zero or infinite (the range is beyond single precision), which no number
// of decades could mend.
bool normalise(float& S, int& ICNT) {
  if (!(S > 0.0f) || std::isinf(S)) return false;
  ICNT = 0;
  while (S <= 10.0f) {
    S *= 10.0f;
    ++ICNT;
  }
  while (S > 100.0f) {
    S /= 10.0f;
    --ICNT;
  }
  return true;
}

// Whether MDIV divides the mantissa U; the tolerance absorbs a rounded U.
bool divides(float U, int MDIV) {
  return double(U) - kDivTol <= std::trunc((double(U) + kDivTol) / MDIV) * MDIV;
}

// U * 10**(-ICNT), rounded once to single precision.
float tick_interval(float U, int ICNT) {
  return static_cast<float>(ICNT > 0 ? U / ten_to(ICNT) : U * ten_to(-ICNT));
}

// The largest multiple of D = TSTEP / MDIV not above
// LO + (0.5 - 1.0E-5 * NPOS) * TSTEP / NPER.  T (that bound in units of D)
// is kept in double, so that its floor is exact even where T passes 2**24.
float lowest_tick(float LO, float D, int NPER, float R, int MDIV) {
  const double T = double(LO) / D + (0.5 / NPER - double(kMargin) * R) * MDIV;
  return static_cast<float>(std::floor(T) * D);
}

// Whether HI lies below VLOW + (NPOS - 0.5 - 1.0E-5 * NPOS) * TSTEP / NPER.
bool fits(float HI, float VLOW, float TSTEP, int NPER, float R) {
  return HI < VLOW + ((1.0 - kMargin) * R - 0.5 / NPER) * TSTEP;
}

// Whether the next larger mantissa is worth more than a finer lowest tick.
bool try_larger(int IU, int MDIV, float R) {
  return double(UNIT[IU]) / UNIT[IU + 1] * (1.0 - 1.0 / (double(MDIV) * R)) >= kAccept;
}

struct Ticks {
  float VLOW = 0.0f;
  float TSTEP = 0.0f;
  int IU = 0;    // index into UNIT, from 0
  int MDIV = 1;  // divisor of UNIT(IU) giving the granularity of VLOW
};

// The interval search.  IU only grows and MDIV only runs through the
// divisors of UNIT(IU), so it ends; a failed fit at UNIT(12) is a fault
// because the ratio rule would need a thirteenth entry.
int search_interval(float LO, float HI, int NPER, float R, float S, int ICNT, Ticks& t) {
  int IU = 0;
  while (IU < kUnits - 1 && UNIT[IU] < S) ++IU;
  for (; IU < kUnits; ++IU) {
    const float U = UNIT[IU];
    const float TSTEP = tick_interval(U, ICNT);
    for (int MDIV = 1; MDIV <= U; ++MDIV) {
      if (!divides(U, MDIV)) continue;
      const float D = TSTEP / MDIV;
      if (!(D > 0.0f) || std::isinf(D)) return kScaleNotFinite;
      const float VLOW = lowest_tick(LO, D, NPER, R, MDIV);
      if (!std::isfinite(VLOW)) return kScaleNotFinite;
      if (fits(HI, VLOW, TSTEP, NPER, R)) {
        t = Ticks{VLOW, TSTEP, IU, MDIV};
        return kScaleOk;
      }
      if (IU == kUnits - 1) return kScaleNoUnit;
      if (try_larger(IU, MDIV, R)) break;
    }
  }
  return kScaleNoUnit;
}

// NDEC = ICNT, less one when 10 * MDIV divides the mantissa and one more
// when 100 * MDIV does.
int decimal_exponent(int ICNT, const Ticks& t) {
  int NDEC = ICNT;
  if (divides(UNIT[t.IU], 10 * t.MDIV)) --NDEC;
  if (divides(UNIT[t.IU], 100 * t.MDIV)) --NDEC;
  return NDEC;
}

// ---------------------------------------------------------------------------
// axis

int check_axis(float VLOW, float TSTEP, float VHIGH, int NTICK, int NDIG, int NDEC, int NVALS) {
  int code = kAxisOk;
  if (NTICK < 2) code += kAxisFewTicks;
  if (NTICK >= 2 && VHIGH <= VLOW) code += kAxisNotRising;
  if (NDIG < kMinNDIG || NDIG > kMaxNDIG) code += kAxisBadNDIG;
  if (NTICK > NVALS) code += kAxisBadNVALS;
  if (NDEC > kMaxNDEC) code += kAxisBadNDEC;
  if (!std::isfinite(VLOW) || !std::isfinite(TSTEP) || !std::isfinite(VHIGH) || NDEC < kMinNDEC) {
    code += kAxisNotFinite;
  }
  return code;
}

struct Digits {
  int NP = 0;  // digits before the point of the larger end tick magnitude
  int L1 = 0;  // digits needed to write the largest tick exactly
  int L2 = 0;  // L1 less the leading digits the end ticks share
};

// The end ticks are finite and not both zero (the last lies above the
// first), so both magnitude loops end within about 85 turns; the shared-digit
// loop ends when L2 runs out.  Digits are read from single-precision values,
// so ticks one unit apart in their last digit (only possible with two ticks,
// e.g. 12 and 13) can read alike and give 16; with 3 or more ticks the end
// ticks are at least 2 units apart there, and a misread digit only shifts L2.
int count_digits(float VLOW, float VHIGH, int NDEC, Digits& g) {
  float A1 = std::fabs(VHIGH);
  float A2 = std::fabs(VLOW);
  g.NP = 0;
  while (A1 >= 1.0f || A2 >= 1.0f) {
    A1 /= 10.0f;
    A2 /= 10.0f;
    ++g.NP;
  }
  while (A1 < 0.1f && A2 < 0.1f) {
    A1 *= 10.0f;
    A2 *= 10.0f;
    --g.NP;
  }
  g.L1 = NDEC + g.NP;
  g.L2 = g.L1;
  if (!(VLOW > 0.0f || VHIGH < 0.0f)) return kAxisOk;
  for (;;) {
    A1 = std::fmod(A1, 1.0f) * 10.0f;
    A2 = std::fmod(A2, 1.0f) * 10.0f;
    if (g.L2 <= 0) return kAxisSameDigits;
    if (trunc_to_int(A1) != trunc_to_int(A2)) return kAxisOk;
    --g.L2;
  }
}

struct Labels {
  int NDP = 0;
  float OFFSET = 0.0f;
  int IPOW = 0;
};

// One layout for the digit counts g: decimals, power of ten and offset, and
// the labels VALS(1..NTICK) by repeated single-precision addition.
Labels lay_out(float VLOW, float TSTEP, int NTICK, int NDIG, int NDEC, const Digits& g,
               float* VALS) {
  Labels lab;
  lab.NDP = std::max(NDEC, 0);
  if (lab.NDP + std::max(g.NP, 0) > NDIG) {
    if (g.L1 > NDIG) {
      lab.NDP = NDIG - 1;
      lab.IPOW = std::max(NDIG, g.L2) - 1 - NDEC;
    } else {
      lab.IPOW = g.NP - 1;
      lab.NDP = g.L1 - 1;
    }
  }
  const float F = static_cast<float>(ten_to(-lab.IPOW));
  const float S = TSTEP * F;
  float V = VLOW * F;
  if (g.L1 > NDIG) {
    lab.OFFSET = static_cast<float>(std::trunc(double(V) / 10.0) * 10.0);
    V -= lab.OFFSET;
  }
  for (int k = 0; k < NTICK; ++k) {
    VALS[k] = V;
    V += S;
  }
  return lab;
}

// Whether the end labels, scaled by 0.1**NDP, stay below 10**NDIG.
bool labels_fit(const float* VALS, int NTICK, int NDIG, int NDP) {
  const float P10 = static_cast<float>(ten_to(NDIG));
  const float G = static_cast<float>(ten_to(-NDP));
  return P10 > std::fabs(double(VALS[0])) * G + 0.5 &&
         P10 > std::fabs(double(VALS[NTICK - 1])) * G + 0.5;
}

}  // namespace

void scale(float DMIN, float DMAX, int NPOS, int NPER, float& VLOW, float& TSTEP, int& NTICK,
           int& NDEC, int& IFAULT) {
  // The raw interval, the range over the NPOS / NPER intervals of the axis
  // with a small margin, is brought into one decade (10, 100] and rounded up
  // to the first admissible mantissa.  The lowest tick is the largest
  // multiple of the interval over a divisor of its mantissa that keeps the
  // low end within the first half position.  When the high end then falls
  // off the axis, a finer divisor is tried while the gain it can bring is
  // worth it (ratio below 0.7), and otherwise the next larger mantissa.
  // Arithmetic within one expression is in double, every stored value float.
  IFAULT = check_scale(DMIN, DMAX, NPOS, NPER);
  if (IFAULT != kScaleOk) return;
  float LO = DMIN;
  float HI = DMAX;
  const int widened = widen_degenerate(LO, HI);
  const float R = static_cast<float>(NPOS) / static_cast<float>(NPER);
  float S = static_cast<float>((double(HI) - LO) * (1.0 + 2.0 * kMargin) / R);
  int ICNT = 0;
  Ticks t;
  const int code =
      normalise(S, ICNT) ? search_interval(LO, HI, NPER, R, S, ICNT, t) : kScaleNotFinite;
  if (code != kScaleOk) {
    IFAULT = code;
    return;
  }
  VLOW = t.VLOW;
  TSTEP = t.TSTEP;
  NTICK = (NPOS - 1) / NPER + 1;
  NDEC = decimal_exponent(ICNT, t);
  IFAULT = widened;
}

void axis(float VLOW, float TSTEP, int NTICK, int NDIG, int NDEC, int& NDP, float& OFFSET,
          int& IPOW, float* VALS, int NVALS, int& IFAULT) {
  // The digits a label needs are counted from the end ticks: NP before the
  // point, L1 = NDEC + NP in all, and L2 after the leading digits the two
  // ends share (only when zero is not among the ticks).  Labels of more than
  // NDIG digits are scaled by a power of ten, and when even the exact digits
  // exceed NDIG the tens of the scaled first tick become an offset.  When a
  // label rounds up into one more digit, the layout is repeated with every
  // digit count one larger.
  const float VHIGH = static_cast<float>(double(VLOW) + double(TSTEP) * (double(NTICK) - 1.0));
  IFAULT = check_axis(VLOW, TSTEP, VHIGH, NTICK, NDIG, NDEC, NVALS);
  if (IFAULT != kAxisOk) return;
  Digits g;
  IFAULT = count_digits(VLOW, VHIGH, NDEC, g);
  if (IFAULT != kAxisOk) return;
  for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
    const Labels lab = lay_out(VLOW, TSTEP, NTICK, NDIG, NDEC, g, VALS);
    if (labels_fit(VALS, NTICK, NDIG, lab.NDP)) {
      NDP = lab.NDP;
      OFFSET = lab.OFFSET;
      IPOW = lab.IPOW;
      return;
    }
    ++g.NP;
    ++g.L1;
    ++g.L2;
  }
  IFAULT = kAxisNotFinite;
}

}  // namespace tovrin
