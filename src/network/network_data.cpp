#include "network/network_data.h"

#include <algorithm>

namespace tovrin {

Problem problem_of(const NetworkGauge& gauge, std::string message) {
  return {gauge.line, gauge.file, gauge.label, std::move(message)};
}

YearWindow own_years(const NetworkGauge& gauge, const YearWindow& window) {
  return YearWindow::of(std::max(gauge.first_year, window.first_year()),
                        std::min(gauge.last_year, window.last_year()));
}

NetworkCounts count_values(const NetworkGauge& gauge, const YearWindow& window) {
  NetworkCounts counts;
  const YearWindow own = own_years(gauge, window);
  for (int year = own.first_year(); year <= own.last_year(); ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      const char flag = gauge.flag(year, month);
      if (is_intact(flag)) {
        ++counts.observed;
      } else if (missing_when_unpatched(flag)) {
        ++counts.missing;
      } else {
        ++counts.quality_flagged;
      }
    }
  }
  return counts;
}

}  // namespace tovrin
