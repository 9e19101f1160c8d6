#include "patch/patch.h"

#include "numeric/convert.h"

namespace tovrin {

namespace {

constexpr float kTOLFAC = 0.001f;  // stopping tolerance per missing entry
constexpr float kWMIN = 1.0E-5f;   // smallest singular value used
constexpr float kRoundUp = 0.3f;   // added before truncation on write-back

int row_of(int y, int m, int NSTART) { return kMonths * (y - NSTART) + m; }

void build_matrix(const GaugeData& data, const YearWindow& w, PatchWork& work,
                  PatchResult& result) {
  result.before.resize(static_cast<std::size_t>(result.rows() * data.NSTAT));
  for (int y = w.NSTART; y <= w.NEND; ++y) {
    for (int m = 1; m <= kMonths; ++m) {
      const int r = row_of(y, m, w.NSTART);
      for (int g = 1; g <= data.NSTAT; ++g) {
        const int value = data.IDATA(y, g, m);
        work.MAT5(r, g) = is_intact(data.JCODE(y, g, m)) ? static_cast<float>(value) : kMissing;
        result.before[static_cast<std::size_t>((g - 1) * result.rows() + r - 1)] = value;
      }
    }
  }
}

void write_back(GaugeData& data, const YearWindow& w, const PatchWork& work) {
  for (int y = w.NSTART; y <= w.NEND; ++y) {
    for (int m = 1; m <= kMonths; ++m) {
      const int r = row_of(y, m, w.NSTART);
      for (int g = 1; g <= data.NSTAT; ++g) {
        const float raised = work.MAT6(r, g) + kRoundUp;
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
