// The monthly values of tovrin-import's stations, gathered from any input
// format, checked, and put into one unit.
//
// A format reader hands every cell it reads to a TableBuilder, which skips
// the years before 1899 (counting them, as TOVRIN's reader skips them),
// keeps every station that has a year from 1899 on, in the order of its
// first such row, and refuses a second cell for the same station, year and
// month.  What the source says about a station besides its values (a
// name, coordinates) is handed over with describe().  Then finish() chooses
// the unit that makes every value whole and checks that each fits a
// rainfall file's value field.  Problems are gathered with their lines,
// never thrown one at a time.  The memory taken grows with the station-years
// read, not with a capacity.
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
inline constexpr int kAutoScale = -1;        // the fewest decimals that keep every value
inline constexpr int kMaxAutoDecimals = 2;   // ... which are at most hundredths
inline constexpr int kMaxScaleDecimals = 3;  // --scale goes to thousandths

// One month of one station.  A month without a row keeps value 0 and flag "@".
struct MonthCell {
  std::int32_t value = 0;
  char flag = kNoValueFlag;
  int line = 0;  // input line of its row; 0 when there is none
};

// What a source says about a station besides its values; "" for what it
// does not say.  Numbers are as written, with a decimal point.
struct StationInfo {
  std::string name;       // the station's name for people (UTF-8), beside its identifier
  std::string latitude;   // decimal degrees, north positive
  std::string longitude;  // decimal degrees, east positive
  std::string elevation;  // metres
};

struct Station {
  std::string name;    // its identifier, as in the input without the blanks around it
  StationInfo info;
  int first_year = 0;  // first and last year from 1899 on with a cell
  int last_year = 0;
  int skipped_years = 0;  // years before 1899 with a cell, skipped
  std::vector<MonthCell> cells;  // 12 a year, from January of first_year to December of last_year

  MonthCell& at(int year, int month) { return cells[index(year, month)]; }
  const MonthCell& at(int year, int month) const { return cells[index(year, month)]; }

 private:
  std::size_t index(int year, int month) const {
    return static_cast<std::size_t>((year - first_year) * kMonths + month - 1);
  }
};

// The stations of one import, in one unit.
struct MonthlyTable {
  std::vector<Station> stations;   // at least one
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
  // `scale_decimals` is the unit to store the values in, as decimals of
  // the input's (0 whole units, 1 tenths ...), or kAutoScale: the fewest,
  // at most 2, that every value has.
  TableBuilder(Problems& problems, int scale_decimals)
      : problems_(problems), scale_decimals_(scale_decimals) {}

  // One month of `station` from line `line` of the input the problems are
  // about (Problems::set_file).  Years after 2098 and before 1000 are
  // refused (shown as `year_text` when the number was held, numbers.h);
  // years before 1899 are counted and skipped.  With kAutoScale a value with
  // more than 2 decimals is refused, and so is a value above 99999 in whole
  // units, which no unit makes fit.
  void add(const std::string& station, long long year, int month, const RawCell& cell, int line,
           std::string_view year_text = {});

  // What the row of `station` for `year` and `month` at `line` says about
  // it.  Each part that is not "" replaces what an earlier month said (the
  // latest month's word wins; of one month's, the last read).  A name that
  // is not UTF-8 is read as Windows-1252; one with a control character is
  // refused.
  void describe(const std::string& station, long long year, int month, StationInfo info,
                int line);

  // The table, with every value in the unit (kAutoScale: the fewest
  // decimals, at most 2, that every value has).  Values with more decimals
  // are rounded half away from zero when a scale is given; a value that
  // does not fit 5 digits and an input without a year from 1899 on are
  // refused.  Adds to the problems; the caller throws them.
  MonthlyTable finish();

 private:
  // A cell as read, kept small: a station-year takes 12 of them.
  struct Gathered {
    long long units = 0;        // Decimal::units
    int line = 0;               // 0: no cell
    std::uint32_t source = 0;   // the input it was read from, an index into files_
    std::int8_t decimals = 0;   // Decimal::decimals, at most kMaxScaleDecimals + 1 kept
    char flag = kObservedFlag;
    bool missing = false;
  };
  using Year = std::array<Gathered, kMonths>;
  // A station's cells as read, by year from `base_year`.
  struct Gathering {
    std::string key;   // the identifier as read
    std::string name;  // ... as written to the files (readable_name)
    std::set<int> skipped_years;
    int base_year = 0;
    std::vector<Year> years;

    Gathered& at(int year, int month);
  };
  // A station's description, with the month of each part's word.
  struct Described {
    StationInfo info;
    std::array<long long, 4> when{-1, -1, -1, -1};  // name, latitude, longitude, elevation
  };

  std::uint32_t source();  // the input being read, as an index into files_
  std::string readable_name(const std::string& name, int line, const char* what);
  Gathering& station_for(const std::string& name, int line);
  int chosen_decimals() const;
  Station converted(const Gathering& g, int decimals);
  std::string unit_note(int decimals) const;

  Problems& problems_;
  int scale_decimals_;
  std::vector<Gathering> stations_;             // those with a year from 1899 on
  std::map<std::string, std::size_t> index_;    // their places in stations_
  std::map<std::string, std::set<int>> early_;  // years before 1899 of the stations not there
  std::map<std::string, Described> described_;
  int rounded_ = 0;
  int recoded_ = 0;        // names read as Windows-1252
  int max_decimals_ = 0;   // most decimals of a value, of those with at most 2
  std::vector<std::string> notes_;
  std::vector<std::string> files_;  // the inputs read, in order
};

// "1 month", "2 months".
std::string count(std::size_t n, const std::string& noun);

}  // namespace tovrin::import
