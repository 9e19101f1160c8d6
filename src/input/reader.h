// The rainfall file reader and its field counter.
//
// Reads the rainfall files that a file-names file lists (their layouts are
// in input/rainfall_format.h) into the gauge data set.  Records are stored by
// position: the first record after the header is the header's first year.
// Years before 1899 are skipped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "input/file_system.h"
#include "input/gauge_data.h"

namespace tovrin {

inline constexpr int kFieldWidth = 20;  // width of a field returned by take_field

// Takes the first blank-separated field off the front of `line` into `field`
// (cut or padded to 20 characters; all blanks when there is none) and moves
// the rest of the line to the front, padding it with blanks to its length.
// A field starting with an apostrophe runs to the next apostrophe, blanks
// included, and then to the next blank.
void take_field(std::string& line, std::string& field);

// Counts the fields of `line` (using it up) into `field_count` and, when there
// is at least one field, sets `last_initial` to the first character of the
// last one (left as it is otherwise).
void count_fields(std::string& line, int& field_count, char& last_initial);

// The 8-character label of a gauge from its rainfall file name: the part
// before the first "." right-aligned (at most its first 8 characters, of
// which only characters 3-8 are copied); a name without "." or starting
// with "." leaves `label` as it is.
void derive_label(const std::string& name, std::string& label);

// What a reading is given and what it updates.
// reading: the first reading counts the gauges into gauge_count and lists their
// file names in the report; a refresh does neither.
enum class Reading { kFirst, kRefresh };
struct ReadRequest {
  Reading reading = Reading::kFirst;
};

// One rainfall file as read: what its header announces and its yearly
// records, stored by position from the header's first year on (years
// before 1899 skipped).
struct RainfallRecord {
  int first_year = 0;  // as the header announces
  int last_year = 0;
  float echoed_real = 0.0f;  // the header's real, only echoed
  bool long_values = false;  // 5-digit values
  // 12 per year from stored_first_year() to last_year, January first: the
  // values and their flags (blank = observed).
  std::vector<std::int32_t> values;
  std::string flags;
  int stored_first_year() const { return std::max(first_year, kFirstYear); }
};

// Reads the rainfall file `name` (which exists) as read_gauges reads each
// file, `label` being its gauge's label for the short-file stop.  Tells
// `console` (one line) when a yearly record's year field is not the year it
// is stored as, the first such line of the file, as it is met.  Stops the
// program (throws Stop) with the reader's messages when the file cannot be
// opened, is empty or shorter than its header announces (after the label
// line on `console`), holds a number that cannot be read, or holds years
// that are not from 1 to 2098.
RainfallRecord read_rainfall_file(FileSystem& files, const std::string& name,
                                  const std::string& label, std::ostream& console);

// Reads every rainfall file named in `names` (an open file-names file,
// rewound at the end) into `data` and widens `window` to their years.
// On the first reading counts the gauges into data.gauge_count and lists each file
// name in `report` with (5X,A40).  At every reading tells `console` (one line
// each) when the file-names file names more files than are read, and which
// rainfall files hold a yearly record whose year field is not the year it is
// stored as (the first such line of the file).  Stops the program (throws
// Stop) with the messages of the reader's failures: a missing file, a file
// that cannot be opened, a file shorter than its header announces, a number
// that cannot be read, years after 2098.
void read_gauges(GaugeData& data, YearWindow& window, std::istream& names, FileSystem& files,
                 std::ostream& report, std::ostream& console, const ReadRequest& request);

}  // namespace tovrin
