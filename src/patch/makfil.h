// Iterative regression infilling of a year-month by gauge matrix: each
// missing entry is re-estimated, pass after pass, by the least-squares
// regression of its gauge on all the other gauges of the same row, with the
// regression coefficients taken from a singular value decomposition of the
// standardised matrix.  What happened is returned in a FillReport, which
// write_fill_report shows on the console.
#pragma once

#include <ostream>
#include <vector>

#include "input/gauge_data.h"

namespace tovrin {

inline constexpr int kFillRows = kYearSlots * kMonths;  // 2400 year-month rows
inline constexpr int kFillGauges = kMaxGauges;          // 20 gauge columns

// How a gauge takes part in the passes.
enum class GaugeKind {
  kRegressed,  // standardised and re-estimated from the other gauges
  kNoValue,    // no present value: nothing to standardise by
  kConstant,   // all present values equal: standard deviation 0
};

// What one infilling did, in the order the console shows it.
struct FillReport {
  int intact_rows = 0;  // intact rows (no missing entry)
  int gauges = 0;      // gauges
  bool low_count() const { return intact_rows < 3 * gauges; }
  std::vector<GaugeKind> kinds;  // per gauge 1..N (entry j - 1)
  struct Pass {
    int number = 0;       // 0: the first pass, not measured
    float total_change = 0.0f;  // total change of the re-estimated entries (measured passes)
    std::vector<int> undefined;  // gauges without a usable regression in this pass
  };
  std::vector<Pass> passes;  // 2 to 6
};

// Console: the two low-count lines when fewer than 3N rows are intact, a
// line for each gauge kept out of the regression, then per pass the gauges
// without a regression and, for the measured passes, (I10,2F10.4) with the
// pass number and the total change.
void write_fill_report(const FillReport& report, std::ostream& console);

// Fills the missing entries of rows 1..M, gauges 1..N of Z into ZOR.
// Matrices are column-major; NDZ x NCZ is the capacity of Z and ZOR, NDU the
// row capacity of ZOLD, U and of ZOR as handed to svd (so NDU must equal
// NDZ), NDV the capacity shared by the columns of ZOLD and U, V, A, BETA, the
// columns of STATS (3 x NDV) and W.  Requires 1 <= M <= 2400, 1 <= N <= 20.
//
//  Z      read only.  An entry is missing for the statistics when <= -900.0
//         and everywhere else when < -900.0: exactly -900.0 is left out of
//         its gauge's mean and deviation yet standardised and kept as present.
//  ZOR    on return the filled matrix in the units of Z: present entries up
//         to rounding, missing entries their last estimates.
//  ZOLD   on return the final standardised matrix.
//  U      work matrix of svd.
//  W, V   singular values and right vectors of the last decomposition.
//  STATS  per gauge j: (1, j) count of present values, (2, j) their mean,
//         (3, j) their standard deviation with divisor = count.
//  A      pseudo-inverse of ZOR^T ZOR of the last pass (components with
//         W >= WMIN); BETA column K the coefficients of gauge K, BETA(K,K) = -1.
//  TOLFAC stopping tolerance per missing entry (the patch passes 0.001).
//  WMIN   smallest singular value used (the patch passes 1.0E-5).
//
// The passes: 2 to 6 decompositions, of which all but the first are
// measured and reported.
//
// Gauges the regression cannot standardise are reported and kept out of
// the passes; their column stays at 0.0 (the gauge mean) in
// standardised units, so it adds nothing to the other gauges' estimates:
//  - no present value (count 0): missing entries are returned as -999.0,
//    STATS mean and deviation as 0.0;
//  - all present values equal (deviation 0): missing entries take that value.
// Present entries of such a gauge come back exactly as in Z.  A gauge whose
// A(K,K) is not a positive finite number in a pass keeps its estimates of
// the pass before (the gauge mean before the first), its BETA column is 0.0
// apart from BETA(K,K), and the report says so.  No NaN reaches ZOR.
FillReport infill_by_regression(const float* Z, float* ZOR, float* ZOLD, float* U, float* W, float* V,
                  float* STATS, float* BETA, int M, int N, float TOLFAC, float WMIN, float* A,
                  int NDZ, int NCZ, int NDU, int NDV);

}  // namespace tovrin
