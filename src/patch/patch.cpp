#include "patch/patch.h"

#include "numeric/convert.h"

namespace tovrin {

namespace {

constexpr float kTOLFAC = 0.001f;  // stopping tolerance per missing entry
constexpr float kWMIN = 1.0E-5f;   // smallest singular value used
constexpr float kRoundUp = 0.3f;   // added before truncation on write-back

int row_of(int y, int m, int NSTART) { return kMonths * (y - NSTART) + m; }

// The matrix gauge by gauge: column g of MAT5 and of `before` runs through
// the window's year-months in order.
void build_matrix(const GaugeData& data, const YearWindow& w, PatchWork& work,
                  PatchResult& result) {
  const int rows = result.rows();
  result.before.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(data.NSTAT));
  for (int g = 1; g <= data.NSTAT; ++g) {
    float* z = work.MAT5.view().col(g);
    int* before = result.before.data() + static_cast<std::size_t>(g - 1) * rows;
    for (int y = w.NSTART; y <= w.NEND; ++y) {
      for (int m = 1; m <= kMonths; ++m) {
        const int r = row_of(y, m, w.NSTART) - 1;
        const int value = data.IDATA(y, g, m);
        z[r] = is_intact(data.JCODE(y, g, m)) ? static_cast<float>(value) : kMissing;
        before[r] = value;
      }
    }
  }
}

void write_back(GaugeData& data, const YearWindow& w, const PatchWork& work) {
  for (int g = 1; g <= data.NSTAT; ++g) {
    const float* filled = work.MAT6.view().col(g);
    for (int y = w.NSTART; y <= w.NEND; ++y) {
      for (int m = 1; m <= kMonths; ++m) {
        const float raised = filled[row_of(y, m, w.NSTART) - 1] + kRoundUp;
        const int value = trunc_to_int(raised);
        data.IDATA(y, g, m) = value < 0 ? 0 : value;
      }
    }
  }
}

}  // namespace

FillReport togo(PatchWork& w, int M, int N) {
  using FillMatrix = PatchWork::FillMatrix;
  return makfil(w.MAT5.data, w.MAT6.data, w.ZOLD.data, w.U.data, w.W, w.V.data, w.STATS.data,
                w.BETA.data, M, N, kTOLFAC, kWMIN, w.A.data, FillMatrix::kRows, FillMatrix::kCols,
                FillMatrix::kRows, kFillGauges);
}

PatchResult tab2(GaugeData& data, const YearWindow& window, PatchWork& work) {
  PatchResult result;
  result.NSTAT = data.NSTAT;
  result.window = window;
  build_matrix(data, window, work, result);
  result.fill = togo(work, result.rows(), data.NSTAT);
  write_back(data, window, work);
  return result;
}

}  // namespace tovrin
