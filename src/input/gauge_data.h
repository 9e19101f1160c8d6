// The gauge data set: monthly values with their quality flags for up to 20
// gauges over 200 year slots, shared by every task.
//
// Year slot J (1..200) holds calendar year kFirstYear + J - 1, kFirstYear = 1899.  A
// value's usability is decided by its flag alone: blank = observed and
// intact; "@" = no value (also every slot no file covers); "+" = missing when
// a month is prepared from unpatched data; any other character = not intact.
// Patching rewrites IDATA but never JCODE.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tovrin {

inline constexpr int kYearSlots = 200;  // year slots 1899..2098
inline constexpr int kMaxGauges = 20;
inline constexpr int kMonths = 12;
inline constexpr int kFirstYear = 1899;  // calendar year of slot 1
inline constexpr int kLastYear = kFirstYear + kYearSlots - 1;  // 2098, the year of slot 200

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

// IPATCH: whether the data set holds patched values (menu choice 2 since the
// last reading).  Patching rewrites values, never flags.
enum class Patched { kNo, kYes };

inline constexpr int kLabelWidth = 8;      // LABEL: derived from the file name
inline constexpr int kFileNameWidth = 40;  // NGAUGE: a rainfall file name as listed

struct GaugeData {
  // Indexed as the documentation counts: year slot J, gauge I, month K, all
  // from 1.  Storage is column-major (J varies fastest).
  std::int32_t& IDATA(int J, int I, int K) { return values_[index(J, I, K)]; }
  std::int32_t IDATA(int J, int I, int K) const { return values_[index(J, I, K)]; }
  char& JCODE(int J, int I, int K) { return flags_[index(J, I, K)]; }
  char JCODE(int J, int I, int K) const { return flags_[index(J, I, K)]; }

  // Gauge labels (8 characters) and rainfall file names (40 characters),
  // blank until read.
  std::array<std::string, kMaxGauges> LABEL;
  std::array<std::string, kMaxGauges> NGAUGE;
  int NSTAT = 0;  // number of gauges read (0..20)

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
  static int index(int J, int I, int K) {
    return ((K - 1) * kMaxGauges + (I - 1)) * kYearSlots + (J - 1);
  }
  std::array<std::int32_t, kYearSlots * kMaxGauges * kMonths> values_;
  std::array<char, kYearSlots * kMaxGauges * kMonths> flags_;
};

// The year window: the span of years the tasks work on.  Only the reader
// widens it; the year dialogue can narrow it.
struct YearWindow {
  int ISTART = 2100;  // start year
  int IEND = 1900;    // end year
  int NSTART = 0;     // slot of ISTART
  int NEND = 0;       // slot of IEND
  int NYRS = 0;       // IEND - ISTART + 1

  // Recomputes NSTART, NEND and NYRS from ISTART and IEND.
  void set_slots() {
    NSTART = ISTART - kFirstYear + 1;
    NEND = IEND - kFirstYear + 1;
    NYRS = IEND - ISTART + 1;
  }

  // The window of the years first..last.
  static YearWindow of(int first, int last) {
    YearWindow w;
    w.ISTART = first;
    w.IEND = last;
    w.set_slots();
    return w;
  }
};

// How the values of one gauge over a window stand: intact (blank flag),
// flagged (any other flag, in a year its rainfall file covers) or not
// covered (a year outside its file).  The three add up to 12 values a
// window year.
struct ValueCounts {
  int intact = 0;
  int flagged = 0;
  int not_covered = 0;
};

// The counts of gauge I (1..NSTAT) over the years of `window`; all 0 for a
// window without years.
ValueCounts count_values(const GaugeData& data, const YearWindow& window, int I);

}  // namespace tovrin
