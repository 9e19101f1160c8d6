#include "classify/biplot.h"

#include <cmath>

#include "classify/grouping.h"
#include "numeric/svd.h"

namespace tovrin {

namespace {

constexpr float kNoticeableLoading = 1.0E-6f;

void decompose(ClassifyWork& work, int rows, int columns) {
  int svd_fault = 0;  // not examined: the report shows whatever svd returns
  svd(work.decomposed.data, rows, columns, work.left_vectors.data, work.singular_values,
      work.right_vectors.data, true, true, svd_fault, kClassRows, kClassRows, kClassCols);
}

// The rows analysed and their values, as the report publishes them.
void keep_rows(const ClassifyWork& work, int intact_row_count, int gauge_count, Biplot& biplot) {
  biplot.intact_row_count = intact_row_count;
  biplot.row_labels.assign(work.row_labels, work.row_labels + intact_row_count);
  biplot.data.resize(static_cast<std::size_t>(intact_row_count) * static_cast<std::size_t>(gauge_count));
  for (int j = 1; j <= gauge_count; ++j) {
    for (int i = 1; i <= intact_row_count; ++i) {
      biplot.data[static_cast<std::size_t>((j - 1) * intact_row_count + (i - 1))] =
          work.analysis(i, j);
    }
  }
}

}  // namespace

void centre_rows(CFMatrix analysis, int intact_row_count, int gauge_count, Shift shift,
                 float* row_means, FMatrix decomposed, float* station_spreads) {
  const float stations = static_cast<float>(gauge_count);
  for (int i = 1; i <= intact_row_count; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= gauge_count; ++j) sum = sum + analysis(i, j);
    row_means[i - 1] = sum / stations;
  }
  for (int j = 1; j <= gauge_count; ++j) {
    float squares = 0.0f;
    for (int i = 1; i <= intact_row_count; ++i) {
      const float t = analysis(i, j) - row_means[i - 1];
      decomposed(i, j) = shift == Shift::kNone ? analysis(i, j) : t;
      squares = squares + t * t;
    }
    station_spreads[j - 1] = squares;
  }
}

int centre_rows(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift) {
  for (float& x : work.row_means) x = 0.0f;
  centre_rows(work.analysis.view(), intact_row_count, gauge_count, shift, work.row_means,
              work.decomposed.view(), work.station_spreads);
  if (intact_row_count >= gauge_count) return intact_row_count;
  for (int j = 1; j <= gauge_count; ++j) {
    for (int i = intact_row_count + 1; i <= gauge_count; ++i) work.decomposed(i, j) = 0.0f;
  }
  return gauge_count;
}

Components choose_components(const float* singular_values, int count) {
  const float* w = singular_values;
  Components c;
  int smallest = 1;
  float total_squares = 0.0f;
  for (int j = 1; j <= count; ++j) {
    if (w[j - 1] > w[c.first - 1]) c.first = j;
    if (w[j - 1] < w[smallest - 1]) smallest = j;
    total_squares = total_squares + w[j - 1] * w[j - 1];
  }
  c.second = smallest;
  for (int j = 1; j <= count; ++j) {
    if (j != c.first && w[j - 1] > w[c.second - 1]) c.second = j;
  }
  const float first_value = w[c.first - 1];
  const float second_value = w[c.second - 1];
  c.share_percent =
      100.0f * (first_value * first_value + second_value * second_value) / total_squares;
  c.first_share_percent = 100.0f * (first_value * first_value) / total_squares;
  c.second_share_percent = 100.0f * (second_value * second_value) / total_squares;
  return c;
}

float station_scale(CFMatrix station_vectors, int gauge_count, int first) {
  const float root = std::sqrt(static_cast<float>(gauge_count - 1));
  for (int i = 1; i <= gauge_count; ++i) {
    const float v = station_vectors(i, first);
    if (std::fabs(v) > kNoticeableLoading) return v > 0.0f ? root : -root;
  }
  return root;
}

float station_scale(const ClassifyWork& work, int gauge_count, int first) {
  return station_scale(work.right_vectors.view(), gauge_count, first);
}

void biplot_points(FMatrix v, FMatrix u, const float* singular_values, int intact_row_count,
                   int gauge_count, const Components& c, float scale, Biplot& biplot) {
  biplot.stations.resize(static_cast<std::size_t>(gauge_count));
  for (int i = 1; i <= gauge_count; ++i) {
    v(i, c.first) = v(i, c.first) * scale;
    v(i, c.second) = v(i, c.second) * scale;
    biplot.stations[static_cast<std::size_t>(i - 1)] = {v(i, c.first), v(i, c.second)};
  }
  const float first_value = singular_values[c.first - 1];
  const float second_value = singular_values[c.second - 1];
  biplot.rows.resize(static_cast<std::size_t>(intact_row_count));
  for (int i = 1; i <= intact_row_count; ++i) {
    u(i, c.first) = u(i, c.first) * first_value / scale;
    u(i, c.second) = u(i, c.second) * second_value / scale;
    biplot.rows[static_cast<std::size_t>(i - 1)] = {u(i, c.first), u(i, c.second)};
  }
}

void biplot_points(ClassifyWork& work, int intact_row_count, int gauge_count, const Components& c,
                   float scale, Biplot& biplot) {
  biplot_points(work.right_vectors.view(), work.left_vectors.view(), work.singular_values,
                intact_row_count, gauge_count, c, scale, biplot);
}

void biplot_analysis(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift,
                     Biplot& biplot, Groupings& groups) {
  // Gabriel's biplot.  With the decomposed matrix b = u diag(w) v^T and the
  // two largest singular values at p and q, station j gets the point
  // s (v(j, p), v(j, q)) and row i the point (u(i, p) w(p), u(i, q) w(q)) / s,
  // so that their inner product is the rank-two approximation of b(i, j).
  // The station scale |s| = sqrt(gauge_count - 1); its sign makes the first
  // station with a noticeable loading lie on the positive side of the first
  // axis.  Rows fewer than stations are padded with zero rows, which leave
  // the singular values and v as they are.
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
  const int rows = centre_rows(work, intact_row_count, gauge_count, shift);
  decompose(work, rows, gauge_count);
  const Components components = choose_components(work.singular_values, gauge_count);
  biplot.first_axis = components.first;
  biplot.second_axis = components.second;
  biplot.share_percent = components.share_percent;
  biplot.first_share_percent = components.first_share_percent;
  biplot.second_share_percent = components.second_share_percent;
  biplot.singular_values.assign(work.singular_values, work.singular_values + gauge_count);
  biplot.station_scale = station_scale(work, gauge_count, components.first);
  biplot_points(work, intact_row_count, gauge_count, components, biplot.station_scale, biplot);
  groups = group_stations(work, intact_row_count, gauge_count);
}

}  // namespace tovrin
