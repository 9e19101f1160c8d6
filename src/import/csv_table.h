// tovrin-import's CSV input: the rows of a CSV, in either layout, read into
// the monthly table.
//
// The long layout has one row per station, year and month (or date); the
// wide layout one row per station and year with twelve month columns (see
// import/columns.h for how the columns are found).  A value cell holds:
//   a number, with a decimal point, or a decimal comma when the separator is
//     ";" or tab: 12, 12.5, 12,5 (stored in the unit finish() chooses);
//   such a number followed by one mark, "*" or a letter (80.2* as the Met
//     Office marks an estimate): the mark becomes the value's flag;
//   nothing, NA, NaN, N/A (any case) or a --missing code (compared as text,
//     and as a number when both are numbers): a missing month, 0 "@".
// A negative number that is not a --missing code is refused.  The flag
// column, when there is one, is empty for an observed value or one printable
// character, kept as it is.  Every wrong row is gathered with its line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "import/columns.h"
#include "import/csv.h"
#include "import/monthly_table.h"

namespace tovrin::import {

struct CsvOptions {
  char separator = kDetectSeparator;
  std::vector<GivenColumn> columns;         // --columns
  int scale_decimals = kAutoScale;         // --scale: 0 whole units, 1 tenths, ...
  std::vector<std::string> missing_codes;  // --missing, each as given
  DayOrder day_order = DayOrder::kUnknown;  // --date-format: DD/MM/YYYY or MM/DD/YYYY
};

// Reads the whole CSV, named `name` in the notes, into a table whose notes
// say what was read and how (separator, columns chosen and ignored, missing
// cells, marks, the unit, the years skipped).  Throws ImportError with every
// problem found (up to the header's, which end the reading at once).
//
// Dates of three numbers with slashes are read in the order --date-format
// gives; without it, in the order the first of them with a number over 12
// shows.  When such a date comes before any that shows the order, the CSV
// is read once more from its start (`csv` must be able to go back there)
// with the order found further on; when none shows it, the CSV is refused
// with the hint to give --date-format.
MonthlyTable read_csv_table(std::istream& csv, const std::string& name, const CsvOptions& options);

}  // namespace tovrin::import
