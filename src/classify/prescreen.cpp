#include "classify/prescreen.h"

#include <cmath>

#include "input/gauge_data.h"
#include "numeric/matrix.h"

namespace tovrin {

namespace {

// Above this deviation (in the units of the data) a flagged value is listed.
constexpr float kListedDeviation = 100.0f;

bool intact_row(CFMatrix values, int i) {
  for (int j = 1; j <= values.cols; ++j) {
    if (is_missing(values(i, j))) return false;
  }
  return true;
}

// Screens row i, appending what it flags to `found`.
void screen_year(CFMatrix values, int i, int first_label, std::vector<Outlier>& found) {
  const ScreenedSet set = screened_set(values.data + (i - 1), values.cols, values.ld);
  if (!set.screened()) return;
  for (int j = 1; j <= values.cols; ++j) {
    const float x = values(i, j);
    if (!enters_means(x)) continue;
    Outlier o;
    if (!judge(x, set, o)) continue;
    o.row = i;
    o.year = first_label + i - 1;
    o.gauge = j;
    found.push_back(o);
  }
}

}  // namespace

ScreenedSet screened_set(const float* values, int count, std::ptrdiff_t stride) {
  ScreenedSet set;
  for (int k = 0; k < count; ++k) {
    const float x = values[k * stride];
    if (enters_means(x)) {
      set.sum = set.sum + x;
      set.n = set.n + 1.0f;
    }
  }
  if (!set.screened()) return set;
  set.mean = set.sum / set.n;
  set.factor = set.n / (set.n - 1.0f);
  float squares = 0.0f;
  for (int k = 0; k < count; ++k) {
    const float x = values[k * stride];
    if (enters_means(x)) {
      const float t = x - set.mean;
      squares = squares + t * t;
    }
  }
  set.spread = std::sqrt(squares / (set.n - 1.0f));
  return set;
}

bool judge(float x, const ScreenedSet& set, Outlier& o) {
  const float d = std::fabs(x - set.mean);
  const float distance = d * set.factor;
  const float threshold = 2.0f * set.spread;
  if (!(distance > threshold)) return false;
  o.value = x;
  o.others_mean = (set.sum - x) / (set.n - 1.0f);
  o.distance = distance;
  o.threshold = threshold;
  o.index = 100.0f * (distance - threshold) / threshold;
  o.listed = d > kListedDeviation;
  return true;
}

int count_intact_years(CFMatrix values, Patched patched) {
  if (patched == Patched::kYes) return values.rows;
  int count = 0;
  for (int i = 1; i <= values.rows; ++i) {
    if (intact_row(values, i)) ++count;
  }
  return count;
}

std::vector<Outlier> screen_outliers(CFMatrix values, int first_label) {
  std::vector<Outlier> found;
  for (int i = 1; i <= values.rows; ++i) screen_year(values, i, first_label, found);
  return found;
}

int build_analysis_matrix(ClassifyWork& work, CFMatrix values, int first_label) {
  int intact_row_count = 0;
  for (int i = 1; i <= values.rows; ++i) {
    if (!intact_row(values, i)) continue;
    ++intact_row_count;
    work.row_labels[intact_row_count - 1] = first_label + i - 1;
    for (int j = 1; j <= values.cols; ++j) work.analysis(intact_row_count, j) = values(i, j);
  }
  return intact_row_count;
}

int prescreen(ClassifyWork& work, CFMatrix values, int first_label, Analysis analysis,
              Patched patched, Prescreen& result) {
  // A single month is first screened: its intact years are counted (patched
  // data count as intact throughout) and every year's values are compared
  // with the mean of the other present values of that year.  Whatever the
  // month, only the rows without a missing value enter the analysis.
  if (analysis.is_one_month()) {
    result.intact_years = count_intact_years(values, patched);
    result.outliers = screen_outliers(values, first_label);
  }
  return build_analysis_matrix(work, values, first_label);
}

}  // namespace tovrin
