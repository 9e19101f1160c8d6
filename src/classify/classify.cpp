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

Classification gog(ClassifyWork& work, CFMatrix ZOR, int IFIRST, Analysis analysis,
                   Patched IPATCH, Shift ISHIFT) {
  Classification c;
  c.analysis = analysis;
  c.NROW = ZOR.rows;
  c.gauge_count = ZOR.cols;
  c.IFIRST = IFIRST;
  c.values = copy_of(ZOR);
  const int NYEAR = prescn(work, ZOR, IFIRST, analysis, IPATCH, c.prescreen);
  classy(work, NYEAR, c.gauge_count, ISHIFT, c.biplot, c.groups);
  return c;
}

void add_outlier_counts(const Classification& c, std::array<int, kMaxGauges>& JCOUNT) {
  for (const Outlier& o : c.prescreen.outliers) JCOUNT[static_cast<std::size_t>(o.gauge - 1)] += 1;
}

}  // namespace tovrin
