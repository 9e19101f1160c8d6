#include "network/network_completeness.h"

#include <algorithm>

#include "completeness/completeness.h"

namespace tovrin {

NetworkCompleteness network_completeness(const NetworkData& data, const YearWindow& window) {
  NetworkCompleteness r;
  r.window = window;
  r.gauge_count = data.gauge_count();
  const int years = std::max(0, window.years());
  r.intact_months.assign(static_cast<std::size_t>(r.gauge_count) * static_cast<std::size_t>(years),
                         0);
  r.gauges.resize(static_cast<std::size_t>(r.gauge_count));
  for (int k = 0; k < r.gauge_count; ++k) {
    const NetworkGauge& g = data.gauge(k);
    NetworkCompleteness::GaugeTotals& totals = r.gauges[static_cast<std::size_t>(k)];
    const YearWindow own = own_years(g, window);
    totals.own_years = std::max(0, own.years());
    for (int year = own.first_year(); year <= own.last_year(); ++year) {
      int intact = 0;
      for (int month = 1; month <= kMonths; ++month) intact += g.observed(year, month) ? 1 : 0;
      r.intact_months[static_cast<std::size_t>(k) * static_cast<std::size_t>(years) +
                      static_cast<std::size_t>(year - window.first_year())] =
          static_cast<std::uint8_t>(intact);
      totals.intact += intact;
    }
    totals.percent =
        intact_percentage(totals.intact, static_cast<float>(kMonths * totals.own_years));
  }
  return r;
}

}  // namespace tovrin
