// The monthly values of tovrin-import's stations, gathered from any input
// format, checked, and put into one unit.
//
// A format reader hands every cell it reads to a TableBuilder, which skips
// the years before 1899 (counting them, as TOVRIN's reader skips them),
// keeps the first 20 stations that have a year from 1899 on, in the order of
// their first such row, and refuses a second cell for the same station, year
// and month.  Then finish() chooses the unit that makes every value whole and
// checks that each fits a rainfall file's value field.  Problems are gathered
// with their lines, never thrown one at a time.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "import/numbers.h"
#include "import/problems.h"
#include "input/gauge_data.h"
#include "input/rainfall_format.h"

namespace tovrin::import {

using rainfall::kLongMax;                 // the value field's range
using rainfall::kLongMin;
using rainfall::kShortMax;
using rainfall::kShortMin;
using tovrin::kLastYear;  // 2098, the year of slot 200

inline constexpr int kEarliestYear = 1000;  // a year has four digits
inline constexpr int kAutoScale = -1;        // finish(): the fewest decimals that keep every value
inline constexpr int kMaxAutoDecimals = 2;   // ... which are at most hundredths
inline constexpr int kMaxScaleDecimals = 3;  // --scale goes to thousandths

// One month of one station.  A month without a row keeps value 0 and flag "@".
struct MonthCell {
  std::int32_t value = 0;
  char flag = kNoValueFlag;
  int line = 0;  // input line of its row; 0 when there is none
};

struct Station {
  std::string name;    // as in the input, without the blanks around it
  int first_year = 0;  // first and last year from 1899 on with a cell
  int last_year = 0;
  int skipped_years = 0;  // years before 1899 with a cell, skipped
  std::vector<MonthCell> cells = std::vector<MonthCell>(kYearSlots * kMonths);

  MonthCell& at(int year, int month) { return cells[index(year, month)]; }
  const MonthCell& at(int year, int month) const { return cells[index(year, month)]; }

 private:
  static std::size_t index(int year, int month) {
    return static_cast<std::size_t>((year - kFirstYear) * kMonths + month - 1);
  }
};

// The stations of one import, in one unit.
struct MonthlyTable {
  std::vector<Station> stations;   // 1 to 20
  int scale_decimals = 0;          // a stored value is the input's times 10^scale_decimals
  std::string unit_note;           // for the summary: how the values were put into the unit
  std::vector<std::string> notes;  // for the summary: what else the reading did, a line each
};

// One input file: its name for the messages, and its text.
struct NamedInput {
  std::string name;
  std::istream* in = nullptr;
};

// A cell as a format reader found it: a number with the text it was read
// from, or a missing value.
struct RawCell {
  bool missing = false;
  Decimal number;    // when not missing
  std::string text;  // the number as written, for messages
  char flag = kObservedFlag;
};

class TableBuilder {
 public:
  explicit TableBuilder(Problems& problems) : problems_(problems) {}

  // One month of `station` from line `line` of the input the problems are
  // about (Problems::set_file).  Years after 2098 and before 1000 are
  // refused (shown as `year_text` when the number was held, numbers.h);
  // years before 1899 are counted and skipped.
  void add(const std::string& station, long long year, int month, const RawCell& cell, int line,
           std::string_view year_text = {});

  // The table, with every value in units of 10^-scale_decimals of the
  // input's (kAutoScale: the fewest decimals, at most 2, that every value
  // has).  Values with more decimals are rounded half away from zero when a
  // scale is given, else refused; a value that does not fit 5 digits, a 21st
  // station and an input without a year from 1899 on are refused.  Adds to
  // the problems; the caller throws them.
  MonthlyTable finish(int scale_decimals);

 private:
  // A station's cells as read, by (year - 1899) * 12 + month - 1.
  struct Gathered {
    std::string name;
    std::set<int> skipped_years;
    std::vector<RawCell> cells = std::vector<RawCell>(kYearSlots * kMonths);
    std::vector<int> lines = std::vector<int>(kYearSlots * kMonths, 0);  // 0: no cell
    std::vector<std::size_t> sources = std::vector<std::size_t>(kYearSlots * kMonths, 0);
  };

  std::size_t source();  // the input being read, as an index into files_

  std::string readable_name(const std::string& name, int line);
  Gathered* station_for(const std::string& name, int line);
  int chosen_decimals(int scale_decimals);
  Station converted(const Gathered& g, int decimals);
  std::string unit_note(int decimals, bool given) const;

  Problems& problems_;
  std::vector<Gathered> stations_;              // the first 20 with a year from 1899 on
  std::map<std::string, std::size_t> index_;    // their places in stations_
  std::map<std::string, std::set<int>> early_;  // years before 1899 of the stations not there
  std::set<std::string> extra_;                 // stations after the 20th
  std::string first_extra_;                     // the 21st, and the line of its first row
  int first_extra_line_ = 0;
  int rounded_ = 0;
  int recoded_ = 0;  // station names read as Windows-1252
  int max_decimals_ = 0;   // most decimals of a value, of those with at most 2
  int over_decimals_ = 0;  // most decimals of a value with more than 2; 0 when none
  std::vector<std::string> notes_;
  std::vector<std::string> files_;  // the inputs read, in order
};

// "1 month", "2 months".
std::string count(std::size_t n, const std::string& noun);

}  // namespace tovrin::import
