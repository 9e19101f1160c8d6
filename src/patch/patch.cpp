#include "patch/patch.h"

#include "numeric/convert.h"
#include "numeric/matrix.h"

namespace tovrin {

namespace {

constexpr float kTOLFAC = 0.001f;  // stopping tolerance per missing entry
constexpr float kWMIN = 1.0E-5f;   // smallest singular value used
constexpr float kRoundUp = 0.3f;   // added before truncation on write-back

// The year-month by gauge matrices of tab2 and the work arrays of togo, at
// full capacity, kept for the run and rebuilt by every patch.
using FillMatrix = FixedMatrix<float, kFillRows, kFillGauges>;
FillMatrix MAT5;  // raw: -999.0 for every value with a non-blank flag
FillMatrix MAT6;  // filled by makfil

struct TogoWork {
  FillMatrix ZOLD;
  FillMatrix U;
  float W[kFillGauges] = {};
  FixedMatrix<float, kFillGauges, kFillGauges> V;
  FixedMatrix<float, 3, kFillGauges> STATS;
  FixedMatrix<float, kFillGauges, kFillGauges> BETA;
  FixedMatrix<float, kFillGauges, kFillGauges> A;
};
TogoWork togo_work;

int row_of(int y, int m, int NSTART, int NMON) { return NMON * (y - NSTART) + m; }

void build_matrix(const GaugeData& data, int NSTART, int NEND, int NSTAT, int NMON) {
  for (int y = NSTART; y <= NEND; ++y) {
    for (int m = 1; m <= NMON; ++m) {
      const int r = row_of(y, m, NSTART, NMON);
      for (int g = 1; g <= NSTAT; ++g) {
        MAT5(r, g) = data.JCODE(y, g, m) == kObservedFlag ? static_cast<float>(data.IDATA(y, g, m))
                                                          : kMissing;
      }
    }
  }
}

void write_back(GaugeData& data, int NSTART, int NEND, int NSTAT, int NMON) {
  for (int y = NSTART; y <= NEND; ++y) {
    for (int m = 1; m <= NMON; ++m) {
      const int r = row_of(y, m, NSTART, NMON);
      for (int g = 1; g <= NSTAT; ++g) {
        const float raised = MAT6(r, g) + kRoundUp;
        const int value = trunc_to_int(raised);
        data.IDATA(y, g, m) = value < 0 ? 0 : value;
      }
    }
  }
}

}  // namespace

void togo(const float* MAT5, float* MAT6, int NDR, int NDC, int M, int N, std::ostream& console) {
  TogoWork& w = togo_work;
  makfil(MAT5, MAT6, w.ZOLD.data, w.U.data, w.W, w.V.data, w.STATS.data, w.BETA.data, M, N, kTOLFAC,
         kWMIN, w.A.data, NDR, NDC, FillMatrix::kRows, kFillGauges, console);
}

void tab2(GaugeData& data, int NSTART, int NEND, int NSTAT, int NMON, std::ostream& console) {
  build_matrix(data, NSTART, NEND, NSTAT, NMON);
  const int NROWS = (NEND - NSTART + 1) * NMON;
  togo(MAT5.data, MAT6.data, FillMatrix::kRows, FillMatrix::kCols, NROWS, NSTAT, console);
  write_back(data, NSTART, NEND, NSTAT, NMON);
}

}  // namespace tovrin
