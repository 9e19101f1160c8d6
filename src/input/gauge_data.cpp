#include "input/gauge_data.h"

namespace tovrin {

GaugeData::GaugeData() {
  values_.fill(0);
  flags_.fill(kNoValueFlag);
  labels.fill(std::string(kLabelWidth, ' '));
  file_names.fill(std::string(kFileNameWidth, ' '));
}

ValueCounts count_values(const GaugeData& data, const YearWindow& window, int gauge) {
  ValueCounts counts;
  const GaugeData::FileSpan& span = data.files[static_cast<std::size_t>(gauge - 1)];
  for (int year = window.first_year(); year <= window.last_year(); ++year) {
    if (!span.covers(year)) {
      counts.not_covered += kMonths;
      continue;
    }
    const int slot = year_slot(year);
    for (int month = 1; month <= kMonths; ++month) {
      const char flag = data.flag(slot, gauge, month);
      if (is_intact(flag)) {
        ++counts.intact;
      } else {
        ++counts.flagged;
        if (missing_when_unpatched(flag)) ++counts.missing;
      }
    }
  }
  return counts;
}

}  // namespace tovrin
