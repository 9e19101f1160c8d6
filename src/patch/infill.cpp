#include "patch/infill.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/lanes.h"
#include "numeric/matrix.h"
#include "numeric/svd.h"
#include "text/layout.h"

namespace tovrin {

namespace {

constexpr int kLastMeasuredPass = 5;  // number of the last pass that may run
constexpr int kBlock = 16;            // rows whose missing entries one bit mask marks
constexpr int kGroupRows = 8;         // missing rows re-estimated together
constexpr int kBlocks = kFillRows / kBlock;
using BlockBits = std::uint16_t;  // bit l: row l of a block
static_assert(kFillRows % kBlock == 0 && sizeof(BlockBits) * 8 == kBlock);

// The arrays of one call as 1-based views, and what the steps learn about
// each gauge (index 1..gauges).  `previous` is the `standardised` argument:
// during the passes it holds the estimates of the pass before, in
// standardised units.
struct Fill {
  CFMatrix raw;
  FMatrix filled, previous, right_vectors, gauge_stats, coefficients, pseudo_inverse;
  FVector singular_values;
  int rows = 0;
  int gauges = 0;
  GaugeKind kind[kFillGauges + 1] = {};
  bool defined[kFillGauges + 1] = {};  // pseudo_inverse(k, k) usable in the current pass
  // Rows with raw < -900.0 by blocks of kBlock rows: block b holds rows
  // b * kBlock + 1 .. (b + 1) * kBlock; blocks first_block[j] up to
  // end_block[j] - 1 hold every missing row of gauge j.
  BlockBits missing_rows[kFillGauges + 1][kBlocks];
  int first_block[kFillGauges + 1] = {};
  int end_block[kFillGauges + 1] = {};
};

// The statistics: count, mean and standard deviation (divisor = count) of
// each gauge's present values; returns the number of missing entries.  The
// rows are walked once for all gauges together, so the sums of the gauges
// advance side by side, each still over its rows in order; adding 0.0 for a
// missing entry leaves a sum unchanged.
int statistics(Fill& f) {
  int count[kFillGauges + 1] = {};
  float sum[kFillGauges + 1] = {};
  float squares[kFillGauges + 1] = {};
  float mean[kFillGauges + 1] = {};
  for (int i = 1; i <= f.rows; ++i) {
    for (int j = 1; j <= f.gauges; ++j) {
      const float value = f.raw(i, j);
      const bool present = enters_means(value);
      count[j] += present ? 1 : 0;
      sum[j] = sum[j] + (present ? value : 0.0f);
    }
  }
  for (int j = 1; j <= f.gauges; ++j) {
    if (count[j] > 0) mean[j] = sum[j] / static_cast<float>(count[j]);
  }
  for (int i = 1; i <= f.rows; ++i) {
    for (int j = 1; j <= f.gauges; ++j) {
      const float d = f.raw(i, j) - mean[j];
      squares[j] = squares[j] + (enters_means(f.raw(i, j)) ? d * d : 0.0f);
    }
  }
  int missing = 0;
  for (int j = 1; j <= f.gauges; ++j) {
    const float c = static_cast<float>(count[j]);
    const float sd = count[j] > 0 ? std::sqrt(squares[j] / c) : 0.0f;
    missing += f.rows - count[j];
    f.gauge_stats(1, j) = c;
    f.gauge_stats(2, j) = mean[j];
    f.gauge_stats(3, j) = sd;
    f.kind[j] = count[j] == 0 ? GaugeKind::kNoValue
                : sd > 0.0f   ? GaugeKind::kRegressed
                              : GaugeKind::kConstant;
  }
  return missing;
}

// The standardisation: `filled` and `previous` in standardised units,
// missing entries at 0.0 (the gauge mean); a gauge outside the regression is
// 0.0 throughout.  Notes each gauge's missing rows, block by block; returns
// the number of intact rows.
int standardise(Fill& f) {
  const int blocks = (f.rows + kBlock - 1) / kBlock;
  BlockBits broken[kBlocks] = {};
  for (int j = 1; j <= f.gauges; ++j) {
    const float* raw = f.raw.col(j);
    float* column = f.filled.col(j);
    const float mean = f.gauge_stats(2, j);
    const float sd = f.gauge_stats(3, j);
    if (f.kind[j] == GaugeKind::kRegressed) {
      for (int i = 0; i < f.rows; ++i) column[i] = is_missing(raw[i]) ? 0.0f : (raw[i] - mean) / sd;
    } else {
      std::fill(column, column + f.rows, 0.0f);
    }
    std::copy(column, column + f.rows, f.previous.col(j));
    BlockBits* bits = f.missing_rows[j];
    for (int block = 0; block < blocks; ++block) {
      const int i = block * kBlock;
      const int rows = std::min(kBlock, f.rows - i);
      unsigned m = 0;
      for (int l = 0; l < rows; ++l) m |= (is_missing(raw[i + l]) ? 1u : 0u) << l;
      bits[block] = static_cast<BlockBits>(m);
    }
    int first = 0;
    while (first < blocks && bits[first] == 0) ++first;
    int end = blocks;
    while (end > first && bits[end - 1] == 0) --end;
    f.first_block[j] = first;
    f.end_block[j] = end;
    for (int b = 0; b < blocks; ++b) broken[b] |= bits[b];
  }
  int intact_rows = f.rows;
  for (int b = 0; b < blocks; ++b) intact_rows -= std::popcount(broken[b]);
  return intact_rows;
}

// The coefficients of every gauge, with v the right vectors and w the
// singular values: pseudo_inverse(j, k) = the sum over the components c
// with w(c) >= smallest_singular_value of (v(j, c) / w(c)) (v(k, c) / w(c)),
// and coefficients(j, k) = -pseudo_inverse(j, k) / pseudo_inverse(k, k).
// Both depend on v and w only, so they are formed for all gauges before the
// pass re-estimates any.  The quotients v / w are formed once; every
// pseudo_inverse(j, k) is still summed over c in ascending order.
void form_coefficients(Fill& f, float smallest_singular_value, FillReport::Pass& pass) {
  float scaled[kFillGauges][kFillGauges + 1];  // scaled[n][j] = v(j, c) / w(c), n-th c used
  int used = 0;
  for (int c = 1; c <= f.gauges; ++c) {
    if (!(f.singular_values(c) >= smallest_singular_value)) continue;
    for (int j = 1; j <= f.gauges; ++j) {
      scaled[used][j] = f.right_vectors(j, c) / f.singular_values(c);
    }
    ++used;
  }
  for (int k = 1; k <= f.gauges; ++k) {
    float a[kFillGauges + 1] = {};
    for (int n = 0; n < used; ++n) {
      const float vk = scaled[n][k];
      for (int j = 1; j <= f.gauges; ++j) a[j] = a[j] + scaled[n][j] * vk;
    }
    for (int j = 1; j <= f.gauges; ++j) f.pseudo_inverse(j, k) = a[j];
    const float diagonal = a[k];
    const bool regressed = f.kind[k] == GaugeKind::kRegressed;
    f.defined[k] = regressed && diagonal > 0.0f && std::isfinite(diagonal);
    for (int j = 1; j <= f.gauges; ++j) {
      f.coefficients(j, k) = f.defined[k] ? -a[j] / diagonal : 0.0f;
    }
    f.coefficients(k, k) = -1.0f;
    if (regressed && !f.defined[k]) pass.undefined.push_back(k);
  }
}

// The re-estimation of gauge k: each missing entry becomes the regression
// on the other gauges of its row, from the current `filled` (gauges before k
// already carry this pass's estimates).  The missing rows are taken eight
// at a time, in ascending order, and their sums advance side by side in the
// lanes of two vectors, each over the gauges j = 1..gauges in order; column
// k itself is no term, so the rows do not depend on one another.  The
// change is summed over the missing rows in ascending order, measured when
// the pass number is above 0.  `previous` is written at the missing rows
// only: everywhere else it has equalled `filled` since the standardisation.
float reestimate(Fill& f, int k, int pass_number) {
  const float* terms[kFillGauges];
  float b[kFillGauges];
  int n_terms = 0;
  for (int j = 1; j <= f.gauges; ++j) {
    if (j == k) continue;
    terms[n_terms] = f.filled.col(j);
    b[n_terms] = f.coefficients(j, k);
    ++n_terms;
  }
  float* column = f.filled.col(k);
  float* previous = f.previous.col(k);
  float change = 0.0f;
  int rows[kGroupRows];  // 0-based rows of the group; unused lanes repeat the last
  int n = 0;
  auto estimate = [&](int count) {
    Lanes4 low = lanes_splat(0.0f);   // rows[0..3]
    Lanes4 high = lanes_splat(0.0f);  // rows[4..7]
    for (int t = 0; t < n_terms; ++t) {
      const float* other = terms[t];
      const Lanes4 bt = lanes_splat(b[t]);
      low = low + lanes_make(other[rows[0]], other[rows[1]], other[rows[2]], other[rows[3]]) * bt;
      high = high + lanes_make(other[rows[4]], other[rows[5]], other[rows[6]], other[rows[7]]) * bt;
    }
    float e[kGroupRows];
    lanes_store(e, low);
    lanes_store(e + 4, high);
    for (int q = 0; q < count; ++q) {
      const int i = rows[q];
      if (pass_number > 0) change = change + std::fabs(e[q] - previous[i]);
      column[i] = e[q];
      previous[i] = e[q];
    }
  };
  for (int block = f.first_block[k]; block < f.end_block[k]; ++block) {
    for (unsigned bits = f.missing_rows[k][block]; bits != 0; bits &= bits - 1) {
      rows[n++] = block * kBlock + std::countr_zero(bits);
      if (n == kGroupRows) {
        estimate(kGroupRows);
        n = 0;
      }
    }
  }
  if (n > 0) {
    for (int q = n; q < kGroupRows; ++q) rows[q] = rows[n - 1];
    estimate(n);
  }
  return change;
}

// The back-transformation: `previous` keeps the standardised result,
// `filled` returns to raw units.
void back_transform(Fill& f) {
  for (int j = 1; j <= f.gauges; ++j) {
    const float* raw = f.raw.col(j);
    float* column = f.filled.col(j);
    std::copy(column, column + f.rows, f.previous.col(j));
    const float mean = f.gauge_stats(2, j);
    const float sd = f.gauge_stats(3, j);
    switch (f.kind[j]) {
      case GaugeKind::kRegressed:
        for (int i = 0; i < f.rows; ++i) column[i] = column[i] * sd + mean;
        break;
      case GaugeKind::kNoValue:
        for (int i = 0; i < f.rows; ++i) column[i] = is_missing(raw[i]) ? kMissing : raw[i];
        break;
      case GaugeKind::kConstant:
        for (int i = 0; i < f.rows; ++i) column[i] = is_missing(raw[i]) ? mean : raw[i];
        break;
    }
  }
}

}  // namespace

FillReport infill_by_regression(const float* raw, float* filled, float* standardised,
                                float* left_vectors, float* singular_values, float* right_vectors,
                                float* gauge_stats, float* coefficients, int rows, int gauges,
                                float tolerance_per_missing, float smallest_singular_value,
                                float* pseudo_inverse, int row_capacity, int /*column_capacity*/,
                                int work_row_capacity, int gauge_capacity) {
  // Standardise every gauge, start each missing entry at its gauge mean,
  // then pass after pass decompose the current matrix (svd), take from its
  // singular values and right vectors the pseudo-inverse of the
  // cross-product matrix, whose columns give the coefficients of each gauge
  // regressed on all the others, and re-estimate the missing entries gauge
  // by gauge.  The first pass is not measured; the passes stop at the first
  // measured one whose total change is at most the tolerance
  // (tolerance_per_missing times the number of missing entries), or after
  // pass 5.
  Fill f;
  f.raw = {raw, row_capacity};
  f.filled = {filled, row_capacity};
  f.previous = {standardised, work_row_capacity};
  f.right_vectors = {right_vectors, gauge_capacity};
  f.gauge_stats = {gauge_stats, 3};
  f.coefficients = {coefficients, gauge_capacity};
  f.pseudo_inverse = {pseudo_inverse, gauge_capacity};
  f.singular_values = {singular_values};
  f.rows = rows;
  f.gauges = gauges;

  const int missing = statistics(f);
  const float tolerance = tolerance_per_missing * static_cast<float>(missing);
  FillReport report;
  report.gauges = gauges;
  report.intact_rows = standardise(f);
  report.kinds.assign(f.kind + 1, f.kind + gauges + 1);

  int pass_number = 0;
  for (;;) {
    FillReport::Pass& pass = report.passes.emplace_back();
    pass.number = pass_number;
    float total_change = 0.0f;
    int svd_fault = 0;  // the passes go on whatever the decomposition's fault code
    svd(filled, rows, gauges, left_vectors, singular_values, right_vectors, false, true, svd_fault,
        work_row_capacity, work_row_capacity, gauge_capacity);
    form_coefficients(f, smallest_singular_value, pass);
    for (int k = 1; k <= gauges; ++k) {
      if (f.defined[k] && f.first_block[k] < f.end_block[k]) {
        total_change = total_change + reestimate(f, k, pass_number);
      }
    }
    pass.total_change = total_change;
    ++pass_number;
    if (!(pass_number <= kLastMeasuredPass && (total_change > tolerance || pass_number == 1))) {
      break;
    }
  }
  back_transform(f);
  return report;
}

void write_fill_report(const FillReport& report, std::ostream& console) {
  static const fmt::Layout kLowCount{
      "(' Data count is low:  number of intact rows =',I3,/,"
      "'                     number of variables   =',I3)"};
  static const fmt::Layout kNoValue{
      "(' Gauge',I3,' has no observed value in the window; its values become 0')"};
  static const fmt::Layout kConstant{
      "(' Gauge',I3,' has all present values equal; its missing values take that value')"};
  static const fmt::Layout kUndefined{
      "(' Gauge',I3,' has no regression in pass',I2,'; its estimates are kept')"};
  static const fmt::Layout kProgress{"(I10,2F10.4)"};
  if (report.low_count()) fmt::write(console, kLowCount, {report.intact_rows, report.gauges});
  for (int j = 1; j <= static_cast<int>(report.kinds.size()); ++j) {
    const GaugeKind kind = report.kinds[static_cast<std::size_t>(j - 1)];
    if (kind == GaugeKind::kNoValue) fmt::write(console, kNoValue, {j});
    if (kind == GaugeKind::kConstant) fmt::write(console, kConstant, {j});
  }
  for (const FillReport::Pass& pass : report.passes) {
    for (int gauge : pass.undefined) fmt::write(console, kUndefined, {gauge, pass.number});
    if (pass.number > 0) fmt::write(console, kProgress, {pass.number, pass.total_change});
  }
}

}  // namespace tovrin
