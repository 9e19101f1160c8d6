// The gauge data set: monthly values with their quality flags for up to 20
// gauges over 200 year slots, shared by every task.
//
// Year slot s (1..200) holds calendar year kFirstYear + s - 1 (1899 is slot
// 1).  A value's usability is decided by its flag alone: blank = observed and
// intact; "@" = no value (also every slot no file covers); "+" = missing when
// a month is prepared from unpatched data; any other character = not intact.
// Patching rewrites values but never flags.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace tovrin {

inline constexpr int kYearSlots = 200;  // year slots 1899..2098
inline constexpr int kMaxGauges = 20;
inline constexpr int kMonths = 12;
inline constexpr int kFirstYear = 1899;  // calendar year of slot 1
inline constexpr int kLastYear = kFirstYear + kYearSlots - 1;  // 2098, the year of slot 200

// The slot (1..200) that holds calendar year `year`.
inline constexpr int year_slot(int year) { return year - kFirstYear + 1; }

inline constexpr char kObservedFlag = ' ';  // blank flag = observed value
inline constexpr char kNoValueFlag = '@';   // no value; initial content
inline constexpr char kPlusFlag = '+';      // missing in an unpatched month

// A value is intact when its flag is blank; any other flag makes it not
// intact (completeness), and the patch re-estimates it.
inline bool is_intact(char flag) { return flag == kObservedFlag; }

// A month prepared for classification from unpatched data leaves out the
// values flagged "@" or "+"; every other flag, blank included, keeps its value.
inline bool missing_when_unpatched(char flag) { return flag == kNoValueFlag || flag == kPlusFlag; }

// Missing values in real matrices (the patch matrix, a month's values, the
// monthly averages).  -999.0 is stored; anything below -900.0 is missing,
// and so is a value that is not a number.  Exactly -900.0 is a value, yet it
// is kept out of the sums that give a mean (the patch's statistics and the
// prescreen's yearly mean), which take only values above -900.0.
inline constexpr float kMissing = -999.0f;
inline constexpr float kMissingBelow = -900.0f;
inline bool is_missing(float x) { return !(x >= kMissingBelow); }
inline bool enters_means(float x) { return x > kMissingBelow; }

// Whether the data set holds patched values (menu choice 2 since the
// last reading).  Patching rewrites values, never flags.
enum class Patched { kNo, kYes };

inline constexpr int kLabelWidth = 8;      // a gauge's label, derived from its file name
inline constexpr int kFileNameWidth = 40;  // file_names: a rainfall file name as listed

struct GaugeData {
  // The value and the flag of year slot `slot` (1..200), gauge `gauge`
  // (1..20) and month `month` (1..12).  Storage is column-major (the slot
  // varies fastest).
  std::int32_t& value(int slot, int gauge, int month) { return values_[index(slot, gauge, month)]; }
  std::int32_t value(int slot, int gauge, int month) const {
    return values_[index(slot, gauge, month)];
  }
  char& flag(int slot, int gauge, int month) { return flags_[index(slot, gauge, month)]; }
  char flag(int slot, int gauge, int month) const { return flags_[index(slot, gauge, month)]; }

  // Gauge labels (8 characters) and rainfall file names (40 characters),
  // blank until read.
  std::array<std::string, kMaxGauges> labels;
  std::array<std::string, kMaxGauges> file_names;
  int gauge_count = 0;  // number of gauges read (0..20)

  // What each gauge's rainfall file says of itself, from its header: the
  // years it covers and whether its values are 5 digits wide.
  struct FileSpan {
    int first_year = 0;
    int last_year = 0;
    bool long_values = false;
    // Whether the file holds a record for `year`.
    bool covers(int year) const { return year >= first_year && year <= last_year; }
  };
  std::array<FileSpan, kMaxGauges> files{};

  GaugeData();

 private:
  static int index(int slot, int gauge, int month) {
    return ((month - 1) * kMaxGauges + (gauge - 1)) * kYearSlots + (slot - 1);
  }
  std::array<std::int32_t, kYearSlots * kMaxGauges * kMonths> values_;
  std::array<char, kYearSlots * kMaxGauges * kMonths> flags_;
};

// The year window: the span of years the tasks work on, both included.  The
// empty window (no year read yet) runs from 2100 back to 1900.  Only the
// reader widens it; the year dialogue can narrow it.  A year's slot is
// computed from the year, so it can never go stale.
class YearWindow {
 public:
  YearWindow() = default;
  // The window of the years first..last.
  static YearWindow of(int first, int last) {
    YearWindow w;
    w.first_year_ = first;
    w.last_year_ = last;
    return w;
  }

  int first_year() const { return first_year_; }
  int last_year() const { return last_year_; }
  int first_slot() const { return year_slot(first_year_); }
  int last_slot() const { return year_slot(last_year_); }
  int years() const { return last_year_ - first_year_ + 1; }  // below 1: no year
  bool holds(int year) const { return year >= first_year_ && year <= last_year_; }

  void set_first_year(int year) { first_year_ = year; }
  void set_last_year(int year) { last_year_ = year; }
  // Widens the window to take in first..last as well.
  void widen(int first, int last) {
    first_year_ = std::min(first_year_, first);
    last_year_ = std::max(last_year_, last);
  }

  bool operator==(const YearWindow&) const = default;

 private:
  int first_year_ = 2100;
  int last_year_ = 1900;
};

// How the values of one gauge over a window stand: intact (blank flag),
// flagged (any other flag, in a year its rainfall file covers) or not
// covered (a year outside its file).  The three add up to 12 values a
// window year.  Of the flagged, `missing` are "@" or "+" (no value); the
// others are quality-flagged (a value with a mark).
struct ValueCounts {
  int intact = 0;
  int flagged = 0;
  int not_covered = 0;
  int missing = 0;
  int quality_flagged() const { return flagged - missing; }
};

// The counts of gauge `gauge` (1..gauge_count) over the years of `window`;
// all 0 for a window without years.
ValueCounts count_values(const GaugeData& data, const YearWindow& window, int gauge);

}  // namespace tovrin
