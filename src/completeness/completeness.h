// Data completeness: the completeness tables of menu choice 1, and the
// yearly listing with the averages over intact years that precedes every
// stations-versus-months classification.  Both look at the flags only: a
// value is intact when its flag is blank; the values themselves are never
// tested.  Each computes a value; its writer shows it.
#pragma once

#include <array>
#include <ostream>
#include <vector>

#include "input/gauge_data.h"
#include "numeric/matrix.h"
#include "text/answers.h"

namespace tovrin {

// Integer percentage of `intact` values out of `possible` ones:
// intact * 100.0 / possible + 0.1, truncated toward zero, in single
// precision.  So 2 of 3 gives 66, 33 of 36 gives 91 and a full count exactly
// 100.  possible <= 0 (no gauges, or a window without years) gives 0: when
// nothing can be intact, nothing is shown as intact.
int intact_percentage(int intact, float possible);

// The two completeness tables.
struct CompletenessTables {
  int gauge_count = 0;
  YearWindow window;
  // Per year slot (all 200, whatever the window): percentage of intact values.
  std::array<int, kYearSlots> intact_percent_by_slot{};
  int complete_slots = 0;  // slots at exactly 100
  // Per month (row) and gauge (column) over the window: percentage of intact values.
  FixedMatrix<int, kMonths, kMaxGauges> intact_percent_by_month{};
  // Per window year (row 1 = the window's first year) and gauge: intact months, 0..12.
  std::vector<int> intact_months;
  int intact(int year, int gauge) const {
    return intact_months[static_cast<std::size_t>((gauge - 1) * window.years() +
                                                  (year - window.first_year()))];
  }
};

// The tables for gauges 1..data.gauge_count; a window without years gives 0
// everywhere in the second table.
CompletenessTables completeness_tables(const GaugeData& data, const YearWindow& window);

// Console: 25 empty lines, the first table ten slots to a row headed by the
// calendar year of its first slot, the count of slots at 100, a pause; then
// the second table, months by gauges, and a pause.  Each table ends by
// asking for the ENTER key, unless the console's pauses do not wait.
void write_completeness_tables(const CompletenessTables& tables, Console& console);

// What yearly_averages finds: which window years are intact (every flag of
// every gauge blank), their count, and the monthly means (months by gauges):
// each gauge's monthly mean over the intact years, or over every window year
// once the data are patched.  The sums are 32-bit, in year order.  With no
// year to average (unpatched data without an intact year, or an empty
// window) every average is 0/0, a NaN.
struct YearlyAverages {
  int gauge_count = 0;
  YearWindow window;
  Patched patched = Patched::kNo;
  std::vector<bool> intact;  // per window year
  int intact_years = 0;              // intact years
  int averaged_not_intact = 0;            // years averaged that are not intact (patched data only)
  FixedMatrix<float, kMonths, kMaxGauges> monthly_means{};
};

YearlyAverages yearly_averages(const GaugeData& data, const YearWindow& window, Patched patched);

// Report: every window year with one line of values and flags per gauge and
// the running count of intact years, the total, and the patched banner when
// the data are patched.  The values are those of `data`.
void write_yearly_listing(const GaugeData& data, const YearlyAverages& averages,
                          std::ostream& report);

}  // namespace tovrin
