#include "input/gauge_data.h"

namespace tovrin {

GaugeData::GaugeData() {
  values_.fill(0);
  flags_.fill(kNoValueFlag);
  labels.fill(std::string(kLabelWidth, ' '));
  file_names.fill(std::string(kFileNameWidth, ' '));
}

ValueCounts count_values(const GaugeData& data, const YearWindow& window, int I) {
  ValueCounts counts;
  const GaugeData::FileSpan& span = data.files[static_cast<std::size_t>(I - 1)];
  for (int year = window.first_year(); year <= window.last_year(); ++year) {
    if (!span.covers(year)) {
      counts.not_covered += kMonths;
      continue;
    }
    const int J = year - kFirstYear + 1;
    for (int K = 1; K <= kMonths; ++K) {
      if (is_intact(data.flag(J, I, K))) {
        ++counts.intact;
      } else {
        ++counts.flagged;
      }
    }
  }
  return counts;
}

}  // namespace tovrin
