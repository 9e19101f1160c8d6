// Rough patch (menu choice 2): every value of the year window whose flag is
// not blank is re-estimated by iterated least-squares regression on the other
// gauges of the same year-month (infill_by_regression), and every value of
// the window is written back as a whole number >= 0.  Flags are never
// changed.  The console shows what the infilling did (write_fill_report);
// nothing goes to the report.
#pragma once

#include <vector>

#include "input/gauge_data.h"
#include "numeric/matrix.h"
#include "patch/infill.h"

namespace tovrin {

// The year-month by gauge matrices of a patch and the infilling's work
// arrays, at full capacity.  The session keeps one for the run
// (make_zeroed); every patch rebuilds it.
struct PatchWork {
  using FillMatrix = FixedMatrix<float, kFillRows, kFillGauges>;
  FillMatrix raw;           // -999.0 for every value with a non-blank flag
  FillMatrix filled;        // filled by the infilling
  FillMatrix standardised;  // the final standardised matrix
  FillMatrix left_vectors;  // the decomposition's work matrix
  float singular_values[kFillGauges];
  FixedMatrix<float, kFillGauges, kFillGauges> right_vectors;
  FixedMatrix<float, 3, kFillGauges> gauge_stats;  // per gauge: count, mean, standard deviation
  FixedMatrix<float, kFillGauges, kFillGauges> coefficients;
  FixedMatrix<float, kFillGauges, kFillGauges> pseudo_inverse;
};

// What the patch of one gauge rests on, and how closely its regression
// follows the values that were observed.
struct GaugeFit {
  int observed = 0;   // window values that entered as present (blank flag, not below -900)
  int estimated = 0;  // window values re-estimated: every other one
  float mean = 0.0f;  // mean of the observed values (those above -900), data units
  float sd = 0.0f;    // their standard deviation (divisor = count), data units
  // How far the estimates may be off, in data units: the root-mean-square
  // residual of the last pass's regression of the gauge on the other gauges,
  // over the rows where the gauge was observed, from the final standardised
  // matrix, times sd.  NaN when the gauge had no regression in the last pass
  // (no observed value, all observed values equal, or no usable diagonal
  // element of the pseudo-inverse).
  float residual_rms = 0.0f;
};

// What a patch did.
struct PatchResult {
  int gauge_count = 0;
  YearWindow window;
  FillReport fill;
  std::vector<GaugeFit> gauges;  // per gauge g (entry g - 1)
  // The values the patch changed, as they were before it: the value of
  // window year-month row r = 12 (s - first slot) + m (year slot s, month m)
  // and gauge g lies at index (g - 1) * rows + r - 1, in ascending order.
  // The data set holds the values after the patch.
  struct Change {
    int index = 0;
    int before = 0;
  };
  std::vector<Change> changed;
  int rows() const { return kMonths * window.years(); }
  // The value of `year`, `month`, `gauge` before the patch; `after` is the
  // data set's value now.
  int value_before(int year, int month, int gauge, int after) const;
};

// Patches the window of gauges 1..data.gauge_count in place.  Row
// r = 12 (s - first slot) + m of the matrix handed to infill_by_regression
// holds year slot s, month m; a value with a non-blank flag enters it as
// -999.0, a value with a blank flag as itself.  Every value of the window is
// then rewritten as the integer part of its estimate + 0.3 (so a fraction of
// 0.7 or more goes up), and 0 when that is negative: present values come
// back unchanged unless negative, and the missing values of a gauge without
// any present value (left at -999.0 by the infilling) become 0.  Values
// outside the window and gauges beyond gauge_count are not touched.
// Requires 1 <= window.first_slot() <= window.last_slot() <= 200 and
// 1 <= gauge_count <= 20.
PatchResult rough_patch(GaugeData& data, const YearWindow& window, PatchWork& work);

// Puts back into `data`, the data set `result`'s patch rewrote, the values
// it changed: the data set as it was before the patch.
void undo_patch(const PatchResult& result, GaugeData& data);

// The fit of gauges 1..gauges after `fill`, the infilling of rows 1..rows of
// work.raw (work holding what the infilling left: the gauge statistics, the
// coefficients and the standardised matrix of the last pass).  Sums are
// 32-bit, over the rows in order and the other gauges in order.
std::vector<GaugeFit> gauge_fits(const PatchWork& work, const FillReport& fill, int rows,
                                 int gauges);

// How the patch stores an estimate: the integer part, cut toward zero, of
// estimate + 0.3 (so a fraction of 0.7 or more goes up), and 0 when that is
// negative.
int stored_estimate(float estimate);

// Runs infill_by_regression on rows 1..rows, gauges 1..gauges of work.raw
// into work.filled with a tolerance of 0.001 per missing entry and singular
// values from 1.0E-5 up.  Requires 1 <= rows <= 2400, 1 <= gauges <= 20.
FillReport run_infilling(PatchWork& work, int rows, int gauges);

}  // namespace tovrin
