#include "classify/biplot.h"

#include <cmath>

#include "classify/grouping.h"
#include "numeric/svd.h"

namespace tovrin {

namespace {

constexpr float kNoticeableLoading = 1.0E-6f;

void decompose(ClassifyWork& work, int M, int N) {
  int IERR = 0;  // not examined: the report shows whatever svd returns
  svd(work.B.data, M, N, work.U.data, work.W, work.V.data, true, true, IERR, kClassRows,
      kClassRows, kClassCols);
}

// The rows analysed and their values, as the report publishes them.
void keep_rows(const ClassifyWork& work, int intact_row_count, int gauge_count, Biplot& biplot) {
  biplot.intact_row_count = intact_row_count;
  biplot.row_labels.assign(work.row_labels, work.row_labels + intact_row_count);
  biplot.data.resize(static_cast<std::size_t>(intact_row_count) * static_cast<std::size_t>(gauge_count));
  for (int j = 1; j <= gauge_count; ++j) {
    for (int i = 1; i <= intact_row_count; ++i) {
      biplot.data[static_cast<std::size_t>((j - 1) * intact_row_count + (i - 1))] = work.A(i, j);
    }
  }
}

}  // namespace

int centre_rows(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift) {
  for (float& x : work.XM) x = 0.0f;
  const float stations = static_cast<float>(gauge_count);
  for (int i = 1; i <= intact_row_count; ++i) {
    float S = 0.0f;
    for (int j = 1; j <= gauge_count; ++j) S = S + work.A(i, j);
    work.XM[i - 1] = S / stations;
  }
  for (int j = 1; j <= gauge_count; ++j) {
    float S = 0.0f;
    for (int i = 1; i <= intact_row_count; ++i) {
      const float t = work.A(i, j) - work.XM[i - 1];
      work.B(i, j) = shift == Shift::kNone ? work.A(i, j) : t;
      S = S + t * t;
    }
    work.DST[j - 1] = S;
  }
  if (intact_row_count >= gauge_count) return intact_row_count;
  for (int j = 1; j <= gauge_count; ++j) {
    for (int i = intact_row_count + 1; i <= gauge_count; ++i) work.B(i, j) = 0.0f;
  }
  return gauge_count;
}

Components choose_components(const float* W, int N) {
  Components c;
  int IMIN = 1;
  float SS = 0.0f;
  for (int j = 1; j <= N; ++j) {
    if (W[j - 1] > W[c.IMAX - 1]) c.IMAX = j;
    if (W[j - 1] < W[IMIN - 1]) IMIN = j;
    SS = SS + W[j - 1] * W[j - 1];
  }
  c.ISEC = IMIN;
  for (int j = 1; j <= N; ++j) {
    if (j != c.IMAX && W[j - 1] > W[c.ISEC - 1]) c.ISEC = j;
  }
  const float WMAX = W[c.IMAX - 1];
  const float WSEC = W[c.ISEC - 1];
  c.PCT = 100.0f * (WMAX * WMAX + WSEC * WSEC) / SS;
  c.PCT1 = 100.0f * (WMAX * WMAX) / SS;
  c.PCT2 = 100.0f * (WSEC * WSEC) / SS;
  return c;
}

float station_scale(const ClassifyWork& work, int gauge_count, int IMAX) {
  const float root = std::sqrt(static_cast<float>(gauge_count - 1));
  for (int i = 1; i <= gauge_count; ++i) {
    const float v = work.V(i, IMAX);
    if (std::fabs(v) > kNoticeableLoading) return v > 0.0f ? root : -root;
  }
  return root;
}

void biplot_points(ClassifyWork& work, int intact_row_count, int gauge_count, const Components& c, float SCL,
                   Biplot& biplot) {
  biplot.stations.resize(static_cast<std::size_t>(gauge_count));
  for (int i = 1; i <= gauge_count; ++i) {
    work.V(i, c.IMAX) = work.V(i, c.IMAX) * SCL;
    work.V(i, c.ISEC) = work.V(i, c.ISEC) * SCL;
    biplot.stations[static_cast<std::size_t>(i - 1)] = {work.V(i, c.IMAX), work.V(i, c.ISEC)};
  }
  const float WMAX = work.W[c.IMAX - 1];
  const float WSEC = work.W[c.ISEC - 1];
  biplot.rows.resize(static_cast<std::size_t>(intact_row_count));
  for (int i = 1; i <= intact_row_count; ++i) {
    work.U(i, c.IMAX) = work.U(i, c.IMAX) * WMAX / SCL;
    work.U(i, c.ISEC) = work.U(i, c.ISEC) * WSEC / SCL;
    biplot.rows[static_cast<std::size_t>(i - 1)] = {work.U(i, c.IMAX), work.U(i, c.ISEC)};
  }
}

void classy(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift, Biplot& biplot,
            Groupings& groups) {
  // Gabriel's biplot.  With B = U diag(W) V^T and the two largest singular
  // values at IMAX and ISEC, station j gets the point SCL * (V(j,IMAX),
  // V(j,ISEC)) and row i the point (U(i,IMAX) W(IMAX), U(i,ISEC) W(ISEC)) /
  // SCL, so that their inner product is the rank-two approximation of
  // B(i,j).  |SCL| = sqrt(gauge_count - 1); its sign makes the first station with
  // a noticeable loading lie on the positive side of the first axis.  Rows
  // fewer than stations are padded with zero rows, which leave the singular
  // values and V as they are.
  keep_rows(work, intact_row_count, gauge_count, biplot);
  if (intact_row_count < 1) {
    biplot.outcome = Biplot::Outcome::kNoRows;
    return;
  }
  if (gauge_count < 2) {
    biplot.outcome = Biplot::Outcome::kOneStation;
    return;
  }
  biplot.outcome = Biplot::Outcome::kAnalysed;
  const int M = centre_rows(work, intact_row_count, gauge_count, shift);
  decompose(work, M, gauge_count);
  const Components comp = choose_components(work.W, gauge_count);
  biplot.first_axis = comp.IMAX;
  biplot.second_axis = comp.ISEC;
  biplot.share_percent = comp.PCT;
  biplot.first_share_percent = comp.PCT1;
  biplot.second_share_percent = comp.PCT2;
  biplot.singular_values.assign(work.W, work.W + gauge_count);
  biplot.station_scale = station_scale(work, gauge_count, comp.IMAX);
  biplot_points(work, intact_row_count, gauge_count, comp, biplot.station_scale, biplot);
  groups = group_stations(work, intact_row_count, gauge_count);
}

}  // namespace tovrin
