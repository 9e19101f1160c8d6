// The monthly values of tovrin-import's CSV, checked and gathered per
// station.
//
// The CSV has a header line naming the columns station, year, month and value
// and optionally flag, in any order (names compared without regard to case),
// and then one row per station, year and month, in any order.  Every row is
// checked as it is read; the first row that cannot be imported is refused
// with its line number (ImportError, kImportRefused).
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "input/gauge_data.h"
#include "input/rainfall_format.h"

namespace tovrin::import {

inline constexpr int kFirstYear = IBASE;  // 1899, the year of slot 1
using tovrin::kLastYear;                   // 2098, the year of slot 200
using rainfall::kLongMax;                  // the value field's range
using rainfall::kLongMin;
using rainfall::kShortMax;
using rainfall::kShortMin;

// One month of one station.  A month without a row keeps value 0 and flag "@".
struct MonthCell {
  std::int32_t value = 0;
  char flag = kNoValueFlag;
  int line = 0;  // CSV line of its row; 0 when there is none
};

struct Station {
  std::string name;    // as in the CSV, without the blanks around it
  int first_year = 0;  // first and last year with at least one row
  int last_year = 0;
  std::array<MonthCell, kYearSlots * kMonths> cells{};

  MonthCell& at(int year, int month) { return cells[(year - kFirstYear) * kMonths + month - 1]; }
  const MonthCell& at(int year, int month) const {
    return cells[(year - kFirstYear) * kMonths + month - 1];
  }
};

// Reads the whole CSV.  Stations are in the order of their first row; each
// holds every row given for it.  Refuses: a missing, unknown or repeated
// column; a row whose field count differs from the header's; an empty
// station name; a year outside 1899-2098; a month outside 1-12; a year, month
// or value that is not a whole number (optional sign, digits, optionally a
// point and zeros: "12", "-3", "12.0"); a value outside -9999..99999; a flag
// of more than one character or one that is not printable ASCII; a 21st
// station; a second row for the same station, year and month; a CSV with no
// header or no rows.  An empty flag is the blank flag of an observed value.
std::vector<Station> read_monthly_table(std::istream& csv);

}  // namespace tovrin::import
