#include "classify/classify.h"

#include <algorithm>

#include "classify/biplot.h"
#include "classify/prescreen.h"

namespace tovrin {

namespace {

std::vector<float> copy_of(CFMatrix matrix) {
  std::vector<float> values(static_cast<std::size_t>(matrix.rows) *
                            static_cast<std::size_t>(matrix.cols));
  for (int j = 1; j <= matrix.cols; ++j) {
    const auto column = values.begin() + static_cast<std::ptrdiff_t>(j - 1) * matrix.rows;
    std::copy(matrix.col(j), matrix.col(j) + matrix.rows, column);
  }
  return values;
}

}  // namespace

Classification classify(ClassifyWork& work, CFMatrix values, int first_label, Analysis analysis,
                        Patched patched, Shift shift) {
  Classification c;
  c.analysis = analysis;
  c.row_count = values.rows;
  c.gauge_count = values.cols;
  c.first_label = first_label;
  c.values = copy_of(values);
  const int intact_row_count = prescreen(work, values, first_label, analysis, patched, c.prescreen);
  biplot_analysis(work, intact_row_count, c.gauge_count, shift, c.biplot, c.groups);
  return c;
}

void add_outlier_counts(const Classification& c, std::array<int, kMaxGauges>& counts) {
  for (const Outlier& o : c.prescreen.outliers) counts[static_cast<std::size_t>(o.gauge - 1)] += 1;
}

}  // namespace tovrin
