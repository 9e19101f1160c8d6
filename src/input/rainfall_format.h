// The rainfall file and the file-names file: the one description of their
// layouts that the reader, the importer's writer and the tests all follow.
//
// The file-names file lists one rainfall file name per line; the first 40
// characters of a line are the name (A40).  The 20-gauge session uses at
// most 20 lines; the network mode every one.
//
// A rainfall file is a header record and one yearly record per year:
//     header  cols 1-10 free text (a gauge name), 11-15 first year,
//             16-20 last year, 21-28 a real that is only echoed; when the
//             last blank-separated field of the first 100 columns begins
//             with "L", the values are 5 digits wide, otherwise 4;
//     record  cols 1-8 free, 9-13 the year, 14 free, then 12 times a value
//             (5 or 4 columns) followed by its one-character flag.
// Records follow the header year after year, without gaps: the first record
// is the header's first year, whatever its own year field says.
//
// Example (4-digit values; "@" marks a value missing at the source):
//     RAIN1      1948 1950      0.
//     RAIN1   1948   52   41   38   60   71   45   30   28   40   55   62   70
//     RAIN1   1949   48   39@  0@  55   66   50   33   25   38   52   60   68
#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "input/gauge_data.h"
#include "text/layout.h"

namespace tovrin::rainfall {

inline constexpr int kNameWidth = kFileNameWidth;  // (A40): a listed file name
inline constexpr int kNamesUsed = kMaxGauges;      // lines of the file-names file used
inline constexpr int kHeaderTextWidth = 100;       // the header's first read, (A100)
inline constexpr char kLongMarker = 'L';           // first letter of the 5-digit field
inline constexpr int kHeaderNameWidth = 10;        // header cols 1-10
inline constexpr int kRecordNameWidth = 8;         // record cols 1-8

// What a value field holds, its sign included.
inline constexpr int kShortMin = -999;    // 4 digits
inline constexpr int kShortMax = 9999;
inline constexpr int kLongMin = -9999;    // 5 digits
inline constexpr int kLongMax = 99999;

// The laid-out reads: the header's years and real, and a yearly record of
// 4- or 5-digit values.
const fmt::Layout& header_layout();
const fmt::Layout& record_layout(bool long_values);

// True when the header line's text selects 5-digit values.
bool has_long_marker(std::string_view header_line);

// The lines a writer produces, each ended by "\n".  `name` goes into the
// free columns (cut or padded to 10 or 8 characters); the header ends in
// " L" when `long_values`.  Values must fit their width.
std::string header_line(std::string_view name, int first_year, int last_year, float real,
                        bool long_values);
std::string record_line(std::string_view name, int year, const std::array<int, kMonths>& values,
                        const std::array<char, kMonths>& flags, bool long_values);

// The file names of a file-names file: the first `most` lines (kNamesUsed
// for the 20-gauge session), each cut or padded to kNameWidth characters.
// Sets *more to the number of lines after those that are not blank (the
// names left out; 0 when none), when `more` is given.  Leaves `names` at
// its end: the caller rewinds it.
std::vector<std::string> read_names(std::istream& names, int* more = nullptr,
                                    int most = kNamesUsed);

// The text of a file-names file listing the first `count` of `names`.
template <typename Names>
std::string names_text(const Names& names, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += names[static_cast<std::size_t>(k)] + "\n";
  return text;
}

}  // namespace tovrin::rainfall
