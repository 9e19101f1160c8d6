#include "classify/prescreen.h"

#include <cmath>

#include "input/gauge_data.h"
#include "numeric/matrix.h"

namespace tovrin {

namespace {

// Above this deviation (in the units of the data) a flagged value is listed.
constexpr float kListedDeviation = 100.0f;

bool intact_row(CFMatrix Z, int i) {
  for (int j = 1; j <= Z.cols; ++j) {
    if (is_missing(Z(i, j))) return false;
  }
  return true;
}

// Screens row i, appending what it flags to `found`.
void screen_year(CFMatrix Z, int i, int first_label, std::vector<Outlier>& found) {
  float S = 0.0f;
  float n = 0.0f;
  for (int j = 1; j <= Z.cols; ++j) {
    if (enters_means(Z(i, j))) {
      S = S + Z(i, j);
      n = n + 1.0f;
    }
  }
  if (n < 1.9f) return;
  const float m = S / n;
  const float f = n / (n - 1.0f);
  float SS = 0.0f;
  for (int j = 1; j <= Z.cols; ++j) {
    if (enters_means(Z(i, j))) {
      const float t = Z(i, j) - m;
      SS = SS + t * t;
    }
  }
  const float s = std::sqrt(SS / (n - 1.0f));

  for (int j = 1; j <= Z.cols; ++j) {
    const float x = Z(i, j);
    if (!enters_means(x)) continue;
    const float d = std::fabs(x - m);
    if (!(d * f > 2.0f * s)) continue;
    Outlier o;
    o.row = i;
    o.year = first_label + i - 1;
    o.gauge = j;
    o.value = x;
    o.others_mean = (S - x) / (n - 1.0f);
    o.distance = d * f;
    o.threshold = 2.0f * s;
    o.index = 100.0f * (d * f - 2.0f * s) / (2.0f * s);
    o.listed = d > kListedDeviation;
    found.push_back(o);
  }
}

}  // namespace

int count_intact_years(CFMatrix Z, Patched patched) {
  if (patched == Patched::kYes) return Z.rows;
  int count = 0;
  for (int i = 1; i <= Z.rows; ++i) {
    if (intact_row(Z, i)) ++count;
  }
  return count;
}

std::vector<Outlier> screen_outliers(CFMatrix Z, int first_label) {
  std::vector<Outlier> found;
  for (int i = 1; i <= Z.rows; ++i) screen_year(Z, i, first_label, found);
  return found;
}

int build_analysis_matrix(ClassifyWork& work, CFMatrix Z, int first_label) {
  int intact_row_count = 0;
  for (int i = 1; i <= Z.rows; ++i) {
    if (!intact_row(Z, i)) continue;
    ++intact_row_count;
    work.row_labels[intact_row_count - 1] = first_label + i - 1;
    for (int j = 1; j <= Z.cols; ++j) work.A(intact_row_count, j) = Z(i, j);
  }
  return intact_row_count;
}

int prescn(ClassifyWork& work, CFMatrix Z, int first_label, Analysis analysis, Patched patched,
           Prescreen& result) {
  // A single month is first screened: its intact years are counted (patched
  // data count as intact throughout) and every year's values are compared
  // with the mean of the other present values of that year.  Whatever the
  // month, only the rows without a missing value enter the analysis.
  if (analysis.is_one_month()) {
    result.intact_years = count_intact_years(Z, patched);
    result.outliers = screen_outliers(Z, first_label);
  }
  return build_analysis_matrix(work, Z, first_label);
}

}  // namespace tovrin
