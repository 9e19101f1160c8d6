#include "patch/patch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/convert.h"

namespace tovrin {

namespace {

constexpr float kTOLFAC = 0.001f;  // stopping tolerance per missing entry
constexpr float kWMIN = 1.0E-5f;   // smallest singular value used
constexpr float kRoundUp = 0.3f;   // added before truncation on write-back

int row_of(int y, int m, int NSTART) { return kMonths * (y - NSTART) + m; }

// The matrix gauge by gauge: column g of MAT5 runs through the window's
// year-months in order.
void build_matrix(const GaugeData& data, const YearWindow& w, PatchWork& work) {
  for (int g = 1; g <= data.gauge_count; ++g) {
    float* z = work.raw.view().col(g);
    for (int y = w.first_slot(); y <= w.last_slot(); ++y) {
      for (int m = 1; m <= kMonths; ++m) {
        const int value = data.value(y, g, m);
        z[row_of(y, m, w.first_slot()) - 1] =
            is_intact(data.flag(y, g, m)) ? static_cast<float>(value) : kMissing;
      }
    }
  }
}

// Writes the filled values back, noting in `result` each value that
// changes, as it was.
void write_back(GaugeData& data, const YearWindow& w, const PatchWork& work,
                PatchResult& result) {
  for (int g = 1; g <= data.gauge_count; ++g) {
    const float* filled = work.filled.view().col(g);
    for (int y = w.first_slot(); y <= w.last_slot(); ++y) {
      for (int m = 1; m <= kMonths; ++m) {
        const int r = row_of(y, m, w.first_slot()) - 1;
        const int value = stored_estimate(filled[r]);
        const int old = data.value(y, g, m);
        if (value != old) result.changed.push_back({(g - 1) * result.rows() + r, old});
        data.value(y, g, m) = value;
      }
    }
  }
}

// Whether gauge K had a regression in the last pass.
bool regressed_last(const FillReport& fill, int K) {
  if (fill.kinds[static_cast<std::size_t>(K - 1)] != GaugeKind::kRegressed) return false;
  if (fill.passes.empty()) return false;
  const std::vector<int>& undefined = fill.passes.back().undefined;
  return std::find(undefined.begin(), undefined.end(), K) == undefined.end();
}

// The root-mean-square residual of gauge K's regression over its observed
// rows, in standardised units; NaN without an observed row.  The estimates
// of all rows are summed column by column (each row's sum still over the
// other gauges in order), then the squared residuals of the observed rows
// in row order.
float standardised_rms(const PatchWork& w, int M, int N, int K, std::vector<float>& estimate) {
  estimate.assign(static_cast<std::size_t>(M), 0.0f);
  float* e = estimate.data();
  for (int J = 1; J <= N; ++J) {
    if (J == K) continue;
    const float b = w.coefficients(J, K);
    const float* z = w.standardised.view().col(J);
    for (int r = 0; r < M; ++r) e[r] = e[r] + b * z[r];
  }
  const float* observed = w.raw.view().col(K);
  const float* zk = w.standardised.view().col(K);
  float sum = 0.0f;
  int rows = 0;
  for (int r = 0; r < M; ++r) {
    if (is_missing(observed[r])) continue;
    const float residual = zk[r] - e[r];
    sum = sum + residual * residual;
    ++rows;
  }
  if (rows == 0) return std::numeric_limits<float>::quiet_NaN();
  return std::sqrt(sum / static_cast<float>(rows));
}

}  // namespace

int stored_estimate(float estimate) {
  const float raised = estimate + kRoundUp;
  return std::max(0, trunc_to_int(raised));
}

std::vector<GaugeFit> gauge_fits(const PatchWork& w, const FillReport& fill, int M, int N) {
  std::vector<GaugeFit> fits(static_cast<std::size_t>(N));
  std::vector<float> estimate;
  for (int K = 1; K <= N; ++K) {
    GaugeFit& f = fits[static_cast<std::size_t>(K - 1)];
    for (int r = 1; r <= M; ++r) f.observed += is_missing(w.raw(r, K)) ? 0 : 1;
    f.estimated = M - f.observed;
    f.mean = w.gauge_stats(2, K);
    f.sd = w.gauge_stats(3, K);
    f.residual_rms = regressed_last(fill, K) ? standardised_rms(w, M, N, K, estimate) * f.sd
                                             : std::numeric_limits<float>::quiet_NaN();
  }
  return fits;
}

FillReport run_infilling(PatchWork& w, int M, int N) {
  using FillMatrix = PatchWork::FillMatrix;
  return infill_by_regression(w.raw.data, w.filled.data, w.standardised.data, w.left_vectors.data, w.singular_values, w.right_vectors.data, w.gauge_stats.data,
                w.coefficients.data, M, N, kTOLFAC, kWMIN, w.pseudo_inverse.data, FillMatrix::kRows, FillMatrix::kCols,
                FillMatrix::kRows, kFillGauges);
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

int PatchResult::value_before(int year, int month, int g, int after) const {
  const int at = (g - 1) * rows() + kMonths * (year - window.first_year()) + month - 1;
  const auto it = std::lower_bound(changed.begin(), changed.end(), at,
                                   [](const Change& c, int index) { return c.index < index; });
  return it != changed.end() && it->index == at ? it->before : after;
}

}  // namespace tovrin
