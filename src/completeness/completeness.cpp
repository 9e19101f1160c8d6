#include "completeness/completeness.h"

#include <algorithm>
#include <vector>

#include "numeric/convert.h"
#include "text/layout.h"

namespace tovrin {

namespace {

constexpr char kPressEnter[] = " Strike the ENTER key when you are ready to go on";

// Percentage of intact values in every year slot (all 200, whatever the
// window) and the count of slots at exactly 100.
void year_percentages(const GaugeData& data, CompletenessTables& t) {
  const float possible = static_cast<float>(t.gauge_count * kMonths);
  for (int slot = 1; slot <= kYearSlots; ++slot) {
    int intact = 0;
    for (int gauge = 1; gauge <= t.gauge_count; ++gauge) {
      for (int month = 1; month <= kMonths; ++month) {
        intact += is_intact(data.flag(slot, gauge, month)) ? 1 : 0;
      }
    }
    t.intact_percent_by_slot[slot - 1] = intact_percentage(intact, possible);
    if (t.intact_percent_by_slot[slot - 1] == 100) ++t.complete_slots;
  }
}

// Percentage of intact values per month and gauge over the window, and the
// intact months of each gauge and window year.
void window_percentages(const GaugeData& data, CompletenessTables& t) {
  const YearWindow& w = t.window;
  const float possible = static_cast<float>(w.last_slot() - w.first_slot() + 1);
  for (int gauge = 1; gauge <= t.gauge_count; ++gauge) {
    for (int month = 1; month <= kMonths; ++month) {
      int intact = 0;
      for (int slot = w.first_slot(); slot <= w.last_slot(); ++slot) {
        intact += is_intact(data.flag(slot, gauge, month)) ? 1 : 0;
      }
      t.intact_percent_by_month(month, gauge) = intact_percentage(intact, possible);
    }
  }
  t.intact_months.assign(static_cast<std::size_t>(std::max(0, w.years()) * t.gauge_count), 0);
  for (int gauge = 1; gauge <= t.gauge_count; ++gauge) {
    for (int slot = w.first_slot(); slot <= w.last_slot(); ++slot) {
      int months = 0;
      for (int month = 1; month <= kMonths; ++month) {
        months += is_intact(data.flag(slot, gauge, month)) ? 1 : 0;
      }
      t.intact_months[static_cast<std::size_t>((gauge - 1) * w.years() + (slot - w.first_slot()))] =
          months;
    }
  }
}

// The first table: the title's years are fixed text while the rows cover
// all 200 slots, ten to a row.  `waits`: the pause that follows waits, and
// the table says so.
void write_year_table(const CompletenessTables& t, std::ostream& out, bool waits) {
  static const fmt::Layout kTitle{"(25(/),A//A/)"};
  static const fmt::Layout kRow{"(11I5)"};
  static const fmt::Layout kCount{"(/A,I3/A/)"};
  fmt::write(out, kTitle,
             {" Percentage of Intact data in each year from 1900 to 1999",
              "         0    1    2    3    4    5    6    7    8    9"});
  std::vector<fmt::Item> row;
  for (int row_end = 10; row_end <= kYearSlots; row_end += 10) {
    row.assign({kFirstYear + row_end - 10});
    for (int slot = row_end - 9; slot <= row_end; ++slot) {
      row.emplace_back(t.intact_percent_by_slot[slot - 1]);
    }
    fmt::write(out, kRow, row);
  }
  if (waits) {
    fmt::write(out, kCount, {" The Number of Years with Intact Data is", t.complete_slots, kPressEnter});
  } else {
    static const fmt::Layout kCountOnly{"(/A,I3/)"};
    fmt::write(out, kCountOnly, {" The Number of Years with Intact Data is", t.complete_slots});
  }
}

// The second table.  The gauge numbers start in column 10 and the
// percentages in column 11, so each number stands one column left of its
// percentages.
void write_window_table(const CompletenessTables& t, std::ostream& out, bool waits) {
  static const fmt::Layout kTitle{"(A,I4,A,I4//A/A,20I5)"};
  static const fmt::Layout kRow{"(I5,5X,20I5)"};
  static const fmt::Layout kClosing{"(/A)"};
  std::vector<fmt::Item> title{" Percentage of Intact Data per Station and Month between ",
                               kFirstYear + t.window.first_slot() - 1,
                               " and ",
                               kFirstYear + t.window.last_slot() - 1,
                               "            <------   Stations   ------>",
                               " Months  "};
  for (int gauge = 1; gauge <= t.gauge_count; ++gauge) title.emplace_back(gauge);
  fmt::write(out, kTitle, title);
  fmt::write_list(out, {});
  std::vector<fmt::Item> row;
  for (int month = 1; month <= kMonths; ++month) {
    row.assign({month});
    for (int gauge = 1; gauge <= t.gauge_count; ++gauge) {
      row.emplace_back(t.intact_percent_by_month(month, gauge));
    }
    fmt::write(out, kRow, row);
  }
  if (waits) fmt::write(out, kClosing, {kPressEnter});
}

}  // namespace

int intact_percentage(int intact, float possible) {
  if (!(possible > 0.0f)) return 0;
  const float percent = static_cast<float>(intact) * 100.0f / possible + 0.1f;
  return trunc_to_int(percent);
}

CompletenessTables completeness_tables(const GaugeData& data, const YearWindow& window) {
  CompletenessTables t;
  t.gauge_count = data.gauge_count;
  t.window = window;
  year_percentages(data, t);
  window_percentages(data, t);
  return t;
}

void write_completeness_tables(const CompletenessTables& tables, Console& console) {
  write_year_table(tables, console.out(), console.waits());
  console.pause();
  fmt::write_list(console.out(), {" Computing ..."});
  write_window_table(tables, console.out(), console.waits());
  console.pause();
}

YearlyAverages yearly_averages(const GaugeData& data, const YearWindow& window, Patched patched) {
  // A year enters the averages when every flag of every gauge is blank, or
  // every year once the data are patched.  Each monthly mean is a 32-bit sum
  // taken in year order, divided at the end by the number of years used.
  YearlyAverages r;
  r.gauge_count = data.gauge_count;
  r.window = window;
  r.patched = patched;
  for (int slot = window.first_slot(); slot <= window.last_slot(); ++slot) {
    bool year_intact = true;
    for (int gauge = 1; gauge <= r.gauge_count; ++gauge) {
      for (int month = 1; month <= kMonths; ++month) {
        year_intact = year_intact && is_intact(data.flag(slot, gauge, month));
      }
    }
    r.intact.push_back(year_intact);
    if (year_intact) {
      ++r.intact_years;
    } else if (patched == Patched::kYes) {
      ++r.averaged_not_intact;
    }
    if (!year_intact && patched == Patched::kNo) continue;
    for (int gauge = 1; gauge <= r.gauge_count; ++gauge) {
      for (int month = 1; month <= kMonths; ++month) {
        r.monthly_means(month, gauge) =
            r.monthly_means(month, gauge) + static_cast<float>(data.value(slot, gauge, month));
      }
    }
  }
  float divisor = static_cast<float>(r.intact_years);
  if (patched == Patched::kYes) divisor = divisor + static_cast<float>(r.averaged_not_intact);
  for (int gauge = 1; gauge <= r.gauge_count; ++gauge) {
    for (int month = 1; month <= kMonths; ++month) {
      r.monthly_means(month, gauge) = r.monthly_means(month, gauge) / divisor;
    }
  }
  return r;
}

void write_yearly_listing(const GaugeData& data, const YearlyAverages& r, std::ostream& report) {
  static const fmt::Layout kSpacing{"(//)"};
  static const fmt::Layout kYear{"(/1X,A,I5/)"};
  static const fmt::Layout kValues{"(1X,12(I5,A1))"};
  static const fmt::Layout kRunning{"(/1X,A,I3)"};
  static const fmt::Layout kTotal{"(//2X,A,I4//)"};
  static const fmt::Layout kBanner{"(A/A/A//)"};
  constexpr char kHashes[] =
      " # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # ";
  fmt::write(report, kSpacing, {});
  std::vector<fmt::Item> line;
  line.reserve(2 * kMonths);
  int running = 0;
  for (int slot = r.window.first_slot(); slot <= r.window.last_slot(); ++slot) {
    fmt::write(report, kYear, {"DATA FOR YEAR", kFirstYear + slot - 1});
    for (int gauge = 1; gauge <= r.gauge_count; ++gauge) {
      line.clear();
      for (int month = 1; month <= kMonths; ++month) {
        line.emplace_back(data.value(slot, gauge, month));
        line.emplace_back(data.flag(slot, gauge, month));
      }
      fmt::write(report, kValues, line);
    }
    if (r.intact[static_cast<std::size_t>(slot - r.window.first_slot())]) ++running;
    fmt::write(report, kRunning, {"CURRENT TOTAL OF INTACT YEARS IS", running});
  }
  fmt::write(report, kTotal, {"THE NUMBER OF YEARS WITH INTACT DATA IS", r.intact_years});
  if (r.patched == Patched::kYes) {
    fmt::write(
        report, kBanner,
        {kHashes, " # # # # # THESE DATA HAVE BEEN ROUGHLY PATCHED FOR CLASSIFICATION # # # # # ",
         kHashes});
  }
}

}  // namespace tovrin
