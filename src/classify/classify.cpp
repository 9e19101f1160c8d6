#include "classify/classify.h"

#include <algorithm>

#include "classify/biplot.h"
#include "classify/prescreen.h"

namespace tovrin {

namespace {

std::vector<float> copy_of(CFMatrix Z) {
  std::vector<float> values(static_cast<std::size_t>(Z.rows) * static_cast<std::size_t>(Z.cols));
  for (int j = 1; j <= Z.cols; ++j) {
    const auto column = values.begin() + static_cast<std::ptrdiff_t>(j - 1) * Z.rows;
    std::copy(Z.col(j), Z.col(j) + Z.rows, column);
  }
  return values;
}

}  // namespace

Classification classify(ClassifyWork& work, CFMatrix ZOR, int first_label, Analysis analysis,
                   Patched patched, Shift shift) {
  Classification c;
  c.analysis = analysis;
  c.row_count = ZOR.rows;
  c.gauge_count = ZOR.cols;
  c.first_label = first_label;
  c.values = copy_of(ZOR);
  const int intact_row_count = prescn(work, ZOR, first_label, analysis, patched, c.prescreen);
  classy(work, intact_row_count, c.gauge_count, shift, c.biplot, c.groups);
  return c;
}

void add_outlier_counts(const Classification& c, std::array<int, kMaxGauges>& JCOUNT) {
  for (const Outlier& o : c.prescreen.outliers) JCOUNT[static_cast<std::size_t>(o.gauge - 1)] += 1;
}

}  // namespace tovrin
