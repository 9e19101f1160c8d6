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
  int intact_rows = 0;  // rows without a missing entry
  int gauges = 0;       // gauges (columns) of the matrix
  bool low_count() const { return intact_rows < 3 * gauges; }
  std::vector<GaugeKind> kinds;  // per gauge 1..gauges (entry j - 1)
  struct Pass {
    int number = 0;              // 0: the first pass, not measured
    float total_change = 0.0f;   // total change of the re-estimated entries (measured passes)
    std::vector<int> undefined;  // gauges without a usable regression in this pass
  };
  std::vector<Pass> passes;  // 2 to 6
};

// Console: the two low-count lines when fewer than three intact rows per
// gauge are found, a line for each gauge kept out of the regression, then
// per pass the gauges without a regression and, for the measured passes,
// (I10,2F10.4) with the pass number and the total change.
void write_fill_report(const FillReport& report, std::ostream& console);

// Fills the missing entries of rows 1..rows, gauges 1..gauges of `raw` into
// `filled`.  Matrices are column-major; row_capacity x column_capacity is
// the capacity of `raw` and `filled`, work_row_capacity the row capacity of
// `standardised`, `left_vectors` and of `filled` as handed to svd (so it must
// equal row_capacity), gauge_capacity the capacity shared by the columns of
// `standardised` and `left_vectors`, by `right_vectors`, `pseudo_inverse` and
// `coefficients`, by the columns of `gauge_stats` (3 x gauge_capacity) and by
// `singular_values`.  Requires 1 <= rows <= 2400, 1 <= gauges <= 20.
//
//  raw              read only.  An entry is missing for the statistics when
//                   <= -900.0 and everywhere else when < -900.0: exactly
//                   -900.0 is left out of its gauge's mean and deviation yet
//                   standardised and kept as present.
//  filled           on return the filled matrix in the units of `raw`:
//                   present entries up to rounding, missing entries their
//                   last estimates.
//  standardised     on return the final standardised matrix.
//  left_vectors     work matrix of svd.
//  singular_values, right_vectors
//                   of the last decomposition.
//  gauge_stats      per gauge j: (1, j) count of present values, (2, j) their
//                   mean, (3, j) their standard deviation with divisor = count.
//  pseudo_inverse   of filled^T filled in the last pass (components whose
//                   singular value is >= smallest_singular_value);
//  coefficients     column k the coefficients of gauge k regressed on the
//                   others, coefficients(k, k) = -1.
//  tolerance_per_missing
//                   stopping tolerance per missing entry (the patch passes
//                   0.001).
//  smallest_singular_value
//                   smallest singular value used (the patch passes 1.0E-5).
//
// The passes: 2 to 6 decompositions, of which all but the first are
// measured and reported.
//
// Gauges the regression cannot standardise are reported and kept out of
// the passes; their column stays at 0.0 (the gauge mean) in
// standardised units, so it adds nothing to the other gauges' estimates:
//  - no present value (count 0): missing entries are returned as -999.0,
//    the mean and deviation in gauge_stats as 0.0;
//  - all present values equal (deviation 0): missing entries take that value.
// Present entries of such a gauge come back exactly as in `raw`.  A gauge k
// whose pseudo_inverse(k, k) is not a positive finite number in a pass keeps
// its estimates of the pass before (the gauge mean before the first), its
// coefficients column is 0.0 apart from coefficients(k, k), and the report
// says so.  No NaN reaches `filled`.
FillReport infill_by_regression(const float* raw, float* filled, float* standardised,
                                float* left_vectors, float* singular_values, float* right_vectors,
                                float* gauge_stats, float* coefficients, int rows, int gauges,
                                float tolerance_per_missing, float smallest_singular_value,
                                float* pseudo_inverse, int row_capacity, int column_capacity,
                                int work_row_capacity, int gauge_capacity);

}  // namespace tovrin
