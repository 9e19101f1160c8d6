#include "patch/patch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/convert.h"

namespace tovrin {

namespace {

constexpr float kTolerancePerMissing = 0.001f;     // stopping tolerance per missing entry
constexpr float kSmallestSingularValue = 1.0E-5f;  // smallest singular value used
constexpr float kRoundUp = 0.3f;                   // added before truncation on write-back

int row_of(int slot, int month, int first_slot) { return kMonths * (slot - first_slot) + month; }

// The matrix gauge by gauge: column `gauge` of the raw matrix runs through
// the window's year-months in order.
void build_matrix(const GaugeData& data, const YearWindow& w, PatchWork& work) {
  for (int gauge = 1; gauge <= data.gauge_count; ++gauge) {
    float* column = work.raw.view().col(gauge);
    for (int slot = w.first_slot(); slot <= w.last_slot(); ++slot) {
      for (int month = 1; month <= kMonths; ++month) {
        const int value = data.value(slot, gauge, month);
        column[row_of(slot, month, w.first_slot()) - 1] =
            is_intact(data.flag(slot, gauge, month)) ? static_cast<float>(value) : kMissing;
      }
    }
  }
}

// Writes the filled values back, noting in `result` each value that
// changes, as it was.
void write_back(GaugeData& data, const YearWindow& w, const PatchWork& work,
                PatchResult& result) {
  for (int gauge = 1; gauge <= data.gauge_count; ++gauge) {
    const float* filled = work.filled.view().col(gauge);
    for (int slot = w.first_slot(); slot <= w.last_slot(); ++slot) {
      for (int month = 1; month <= kMonths; ++month) {
        const int r = row_of(slot, month, w.first_slot()) - 1;
        const int value = stored_estimate(filled[r]);
        const int old = data.value(slot, gauge, month);
        if (value != old) result.changed.push_back({(gauge - 1) * result.rows() + r, old});
        data.value(slot, gauge, month) = value;
      }
    }
  }
}

// Whether `gauge` had a regression in the last pass.
bool regressed_last(const FillReport& fill, int gauge) {
  if (fill.kinds[static_cast<std::size_t>(gauge - 1)] != GaugeKind::kRegressed) return false;
  if (fill.passes.empty()) return false;
  const std::vector<int>& undefined = fill.passes.back().undefined;
  return std::find(undefined.begin(), undefined.end(), gauge) == undefined.end();
}

// The root-mean-square residual of `gauge`'s regression over its observed
// rows, in standardised units; NaN without an observed row.  The estimates
// of all rows are summed column by column (each row's sum still over the
// other gauges in order), then the squared residuals of the observed rows
// in row order.
float standardised_rms(const PatchWork& w, int rows, int gauges, int gauge,
                       std::vector<float>& estimate) {
  estimate.assign(static_cast<std::size_t>(rows), 0.0f);
  float* e = estimate.data();
  for (int other = 1; other <= gauges; ++other) {
    if (other == gauge) continue;
    const float b = w.coefficients(other, gauge);
    const float* column = w.standardised.view().col(other);
    for (int r = 0; r < rows; ++r) e[r] = e[r] + b * column[r];
  }
  const float* observed = w.raw.view().col(gauge);
  const float* own = w.standardised.view().col(gauge);
  float sum = 0.0f;
  int counted = 0;
  for (int r = 0; r < rows; ++r) {
    if (is_missing(observed[r])) continue;
    const float residual = own[r] - e[r];
    sum = sum + residual * residual;
    ++counted;
  }
  if (counted == 0) return std::numeric_limits<float>::quiet_NaN();
  return std::sqrt(sum / static_cast<float>(counted));
}

}  // namespace

int stored_estimate(float estimate) {
  const float raised = estimate + kRoundUp;
  return std::max(0, trunc_to_int(raised));
}

std::vector<GaugeFit> gauge_fits(const PatchWork& w, const FillReport& fill, int rows, int gauges) {
  std::vector<GaugeFit> fits(static_cast<std::size_t>(gauges));
  std::vector<float> estimate;
  for (int gauge = 1; gauge <= gauges; ++gauge) {
    GaugeFit& f = fits[static_cast<std::size_t>(gauge - 1)];
    for (int r = 1; r <= rows; ++r) f.observed += is_missing(w.raw(r, gauge)) ? 0 : 1;
    f.estimated = rows - f.observed;
    f.mean = w.gauge_stats(2, gauge);
    f.sd = w.gauge_stats(3, gauge);
    f.residual_rms = regressed_last(fill, gauge)
                         ? standardised_rms(w, rows, gauges, gauge, estimate) * f.sd
                         : std::numeric_limits<float>::quiet_NaN();
  }
  return fits;
}

FillReport run_infilling(PatchWork& w, int rows, int gauges) {
  using FillMatrix = PatchWork::FillMatrix;
  return infill_by_regression(w.raw.data, w.filled.data, w.standardised.data, w.left_vectors.data,
                              w.singular_values, w.right_vectors.data, w.gauge_stats.data,
                              w.coefficients.data, rows, gauges, kTolerancePerMissing,
                              kSmallestSingularValue, w.pseudo_inverse.data, FillMatrix::kRows,
                              FillMatrix::kCols, FillMatrix::kRows, kFillGauges);
}

PatchResult rough_patch(GaugeData& data, const YearWindow& window, PatchWork& work) {
  PatchResult result;
  result.gauge_count = data.gauge_count;
  result.window = window;
  build_matrix(data, window, work);
  result.fill = run_infilling(work, result.rows(), data.gauge_count);
  result.gauges = gauge_fits(work, result.fill, result.rows(), data.gauge_count);
  write_back(data, window, work, result);
  return result;
}

void undo_patch(const PatchResult& result, GaugeData& data) {
  const int rows = result.rows();
  for (const PatchResult::Change& c : result.changed) {
    const int gauge = c.index / rows + 1;
    const int row = c.index % rows;  // 0-based: 12 (slot - first slot) + month - 1
    data.value(result.window.first_slot() + row / kMonths, gauge, row % kMonths + 1) = c.before;
  }
}

int PatchResult::value_before(int year, int month, int gauge, int after) const {
  const int at = (gauge - 1) * rows() + kMonths * (year - window.first_year()) + month - 1;
  const auto it = std::lower_bound(changed.begin(), changed.end(), at,
                                   [](const Change& c, int index) { return c.index < index; });
  return it != changed.end() && it->index == at ? it->before : after;
}

}  // namespace tovrin
