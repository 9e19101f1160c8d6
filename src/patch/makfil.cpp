#include "patch/makfil.h"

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

constexpr int kLastMeasuredPass = 5;  // ITER of the last pass that may run
constexpr int kBlock = 16;            // rows whose missing entries one bit mask marks
constexpr int kGroupRows = 8;         // missing rows re-estimated together
constexpr int kBlocks = kFillRows / kBlock;
using BlockBits = std::uint16_t;  // bit l: row l of a block
static_assert(kFillRows % kBlock == 0 && sizeof(BlockBits) * 8 == kBlock);


// The arrays of one call as 1-based views, and what the steps learn about
// each gauge (index 1..N).
struct Fill {
  CFMatrix Z;
  FMatrix ZOR, ZOLD, V, STATS, BETA, A;
  FVector W;
  int M = 0;
  int N = 0;
  GaugeKind kind[kFillGauges + 1] = {};
  bool defined[kFillGauges + 1] = {};  // A(K,K) usable in the current pass
  // Rows with Z < -900.0 by blocks of kBlock rows: block b holds rows
  // b * kBlock + 1 .. (b + 1) * kBlock; blocks first_block[j] up to
  // end_block[j] - 1 hold every missing row of gauge j.
  BlockBits missing_rows[kFillGauges + 1][kBlocks];
  int first_block[kFillGauges + 1] = {};
  int end_block[kFillGauges + 1] = {};
};

// The statistics: count, mean and standard deviation (divisor = count) of each
// gauge's present values; returns NMISS.  The rows are walked once for all
// gauges together, so the N sums advance side by side, each still over its
// rows in order; adding 0.0 for a missing entry leaves a sum unchanged.
int statistics(Fill& f) {
  int count[kFillGauges + 1] = {};
  float sum[kFillGauges + 1] = {};
  float squares[kFillGauges + 1] = {};
  float mean[kFillGauges + 1] = {};
  for (int i = 1; i <= f.M; ++i) {
    for (int j = 1; j <= f.N; ++j) {
      const float z = f.Z(i, j);
      const bool present = enters_means(z);
      count[j] += present ? 1 : 0;
      sum[j] = sum[j] + (present ? z : 0.0f);
    }
  }
  for (int j = 1; j <= f.N; ++j) {
    if (count[j] > 0) mean[j] = sum[j] / static_cast<float>(count[j]);
  }
  for (int i = 1; i <= f.M; ++i) {
    for (int j = 1; j <= f.N; ++j) {
      const float d = f.Z(i, j) - mean[j];
      squares[j] = squares[j] + (enters_means(f.Z(i, j)) ? d * d : 0.0f);
    }
  }
  int NMISS = 0;
  for (int j = 1; j <= f.N; ++j) {
    const float c = static_cast<float>(count[j]);
    const float sd = count[j] > 0 ? std::sqrt(squares[j] / c) : 0.0f;
    NMISS += f.M - count[j];
    f.STATS(1, j) = c;
    f.STATS(2, j) = mean[j];
    f.STATS(3, j) = sd;
    f.kind[j] = count[j] == 0 ? GaugeKind::kNoValue
                : sd > 0.0f   ? GaugeKind::kRegressed
                              : GaugeKind::kConstant;
  }
  return NMISS;
}

// The standardisation: ZOR and ZOLD in standardised units, missing entries at 0.0 (the
// gauge mean); a gauge outside the regression is 0.0 throughout.  Notes
// each gauge's missing rows, block by block; returns NGOOD, the number of
// intact rows.
int standardise(Fill& f) {
  const int blocks = (f.M + kBlock - 1) / kBlock;
  BlockBits broken[kBlocks] = {};
  for (int j = 1; j <= f.N; ++j) {
    const float* z = f.Z.col(j);
    float* zor = f.ZOR.col(j);
    const float mean = f.STATS(2, j);
    const float sd = f.STATS(3, j);
    if (f.kind[j] == GaugeKind::kRegressed) {
      for (int i = 0; i < f.M; ++i) zor[i] = is_missing(z[i]) ? 0.0f : (z[i] - mean) / sd;
    } else {
      std::fill(zor, zor + f.M, 0.0f);
    }
    std::copy(zor, zor + f.M, f.ZOLD.col(j));
    BlockBits* bits = f.missing_rows[j];
    for (int block = 0; block < blocks; ++block) {
      const int i = block * kBlock;
      const int rows = std::min(kBlock, f.M - i);
      unsigned m = 0;
      for (int l = 0; l < rows; ++l) m |= (is_missing(z[i + l]) ? 1u : 0u) << l;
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
  int NGOOD = f.M;
  for (int b = 0; b < blocks; ++b) NGOOD -= std::popcount(broken[b]);
  return NGOOD;
}

// The coefficients of every gauge: A = sum over the components with
// W(L) >= WMIN of (V(J,L)/W(L)) (V(K,L)/W(L)), and BETA(J,K) =
// -A(J,K)/A(K,K).  A and BETA depend on W and V only, so they are formed
// for all gauges before the pass re-estimates any.  The quotients V/W are
// formed once; every A(J,K) is still summed over L in ascending order.
void coefficients(Fill& f, float WMIN, FillReport::Pass& pass) {
  float VW[kFillGauges][kFillGauges + 1];  // VW[n][J] = V(J,L)/W(L), n-th L used
  int used = 0;
  for (int L = 1; L <= f.N; ++L) {
    if (!(f.W(L) >= WMIN)) continue;
    for (int J = 1; J <= f.N; ++J) VW[used][J] = f.V(J, L) / f.W(L);
    ++used;
  }
  for (int K = 1; K <= f.N; ++K) {
    float a[kFillGauges + 1] = {};
    for (int n = 0; n < used; ++n) {
      const float vk = VW[n][K];
      for (int J = 1; J <= f.N; ++J) a[J] = a[J] + VW[n][J] * vk;
    }
    for (int J = 1; J <= f.N; ++J) f.A(J, K) = a[J];
    const float AKK = a[K];
    const bool regressed = f.kind[K] == GaugeKind::kRegressed;
    f.defined[K] = regressed && AKK > 0.0f && std::isfinite(AKK);
    for (int J = 1; J <= f.N; ++J) f.BETA(J, K) = f.defined[K] ? -a[J] / AKK : 0.0f;
    f.BETA(K, K) = -1.0f;
    if (regressed && !f.defined[K]) pass.undefined.push_back(K);
  }
}

// The re-estimation of gauge K: each missing entry becomes the regression on the
// other gauges of its row, from the current ZOR (gauges before K already
// carry this pass's estimates).  The missing rows are taken eight at a
// time, in ascending order, and their sums advance side by side in the
// lanes of two vectors, each over J = 1..N in order; column K itself is no term, so
// the rows do not depend on one another.  The change is summed over the
// missing rows in ascending order, measured when ITER > 0.  ZOLD is written
// at the missing rows only: everywhere else it has equalled ZOR since the
// standardisation.
float reestimate(Fill& f, int K, int ITER) {
  const float* terms[kFillGauges];
  float b[kFillGauges];
  int n_terms = 0;
  for (int J = 1; J <= f.N; ++J) {
    if (J == K) continue;
    terms[n_terms] = f.ZOR.col(J);
    b[n_terms] = f.BETA(J, K);
    ++n_terms;
  }
  float* zor = f.ZOR.col(K);
  float* zold = f.ZOLD.col(K);
  float change = 0.0f;
  int rows[kGroupRows];  // 0-based rows of the group; unused lanes repeat the last
  int n = 0;
  auto estimate = [&](int count) {
    Lanes4 low = lanes_splat(0.0f);  // rows[0..3]
    Lanes4 high = lanes_splat(0.0f);  // rows[4..7]
    for (int t = 0; t < n_terms; ++t) {
      const float* z = terms[t];
      const Lanes4 bt = lanes_splat(b[t]);
      low = low + lanes_make(z[rows[0]], z[rows[1]], z[rows[2]], z[rows[3]]) * bt;
      high = high + lanes_make(z[rows[4]], z[rows[5]], z[rows[6]], z[rows[7]]) * bt;
    }
    float e[kGroupRows];
    lanes_store(e, low);
    lanes_store(e + 4, high);
    for (int q = 0; q < count; ++q) {
      const int i = rows[q];
      if (ITER > 0) change = change + std::fabs(e[q] - zold[i]);
      zor[i] = e[q];
      zold[i] = e[q];
    }
  };
  for (int block = f.first_block[K]; block < f.end_block[K]; ++block) {
    for (unsigned bits = f.missing_rows[K][block]; bits != 0; bits &= bits - 1) {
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

// The back-transformation: ZOLD keeps the standardised result, ZOR returns to raw units.
void back_transform(Fill& f) {
  for (int j = 1; j <= f.N; ++j) {
    const float* z = f.Z.col(j);
    float* zor = f.ZOR.col(j);
    std::copy(zor, zor + f.M, f.ZOLD.col(j));
    const float mean = f.STATS(2, j);
    const float sd = f.STATS(3, j);
    switch (f.kind[j]) {
      case GaugeKind::kRegressed:
        for (int i = 0; i < f.M; ++i) zor[i] = zor[i] * sd + mean;
        break;
      case GaugeKind::kNoValue:
        for (int i = 0; i < f.M; ++i) zor[i] = is_missing(z[i]) ? kMissing : z[i];
        break;
      case GaugeKind::kConstant:
        for (int i = 0; i < f.M; ++i) zor[i] = is_missing(z[i]) ? mean : z[i];
        break;
    }
  }
}

}  // namespace

FillReport infill_by_regression(const float* Z, float* ZOR, float* ZOLD, float* U, float* W, float* V,
                  float* STATS, float* BETA, int M, int N, float TOLFAC, float WMIN, float* A,
                  int NDZ, int /*NCZ*/, int NDU, int NDV) {
  // Standardise every gauge, start each missing entry at its gauge mean,
  // then pass after pass decompose the current matrix (svd), take from W
  // and V the pseudo-inverse A of the cross-product matrix, whose columns
  // give the coefficients of each gauge regressed on all the others, and
  // re-estimate the missing entries gauge by gauge.  The first pass is not
  // measured; the passes stop at the first measured one whose total change
  // DIFF is at most TOL = TOLFAC * NMISS, or after pass 5.
  Fill f;
  f.Z = {Z, NDZ};
  f.ZOR = {ZOR, NDZ};
  f.ZOLD = {ZOLD, NDU};
  f.V = {V, NDV};
  f.STATS = {STATS, 3};
  f.BETA = {BETA, NDV};
  f.A = {A, NDV};
  f.W = {W};
  f.M = M;
  f.N = N;

  const int NMISS = statistics(f);
  const float TOL = TOLFAC * static_cast<float>(NMISS);
  FillReport report;
  report.gauges = N;
  report.intact_rows = standardise(f);
  report.kinds.assign(f.kind + 1, f.kind + N + 1);

  int ITER = 0;
  for (;;) {
    FillReport::Pass& pass = report.passes.emplace_back();
    pass.number = ITER;
    float DIFF = 0.0f;
    int IERR = 0;
    svd(ZOR, M, N, U, W, V, false, true, IERR, NDU, NDU, NDV);
    coefficients(f, WMIN, pass);
    for (int K = 1; K <= N; ++K) {
      if (f.defined[K] && f.first_block[K] < f.end_block[K]) {
        DIFF = DIFF + reestimate(f, K, ITER);
      }
    }
    pass.total_change = DIFF;
    ++ITER;
    if (!(ITER <= kLastMeasuredPass && (DIFF > TOL || ITER == 1))) break;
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
    for (int K : pass.undefined) fmt::write(console, kUndefined, {K, pass.number});
    if (pass.number > 0) fmt::write(console, kProgress, {pass.number, pass.total_change});
  }
}

}  // namespace tovrin
