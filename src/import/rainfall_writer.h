// The texts of tovrin-import's output files: one rainfall file per station,
// the file-names file, and STATIONS.CSV, the table of which station went
// into which file.
//
// A rainfall file written here, in the layouts of input/rainfall_format.h:
//     header  (A10,2I5,F8.0) stem left-aligned, first year, last year, 0.
//             followed by " L" when the values are 5 digits wide;
//     records (A8,I5,1X,12(I4,A1)), or 12(I5,A1) for 5-digit values: the
//             stem, the year, then each month's value and flag;
// one record for every year from the station's first to its last, a month
// without a row as value 0 with flag "@".  Lines end in LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/monthly_table.h"

namespace tovrin::import {

inline constexpr std::string_view kStationsFile = "STATIONS.CSV";

// 4 when every value of the station fits a 4-digit field (-999..9999), else 5.
int value_width(const Station& station);

// The whole rainfall file of `station` under `stem` (1 to 7 characters), in
// the 5-digit layout when `long_values` or when a value needs it.
std::string rainfall_file_text(const Station& station, std::string_view stem, bool long_values);

// The file-names file: each name on its own line, in the order given.
std::string names_file_text(const std::vector<std::string>& file_names);

// The months of a station's span, first to last year, by flag.
struct MonthCounts {
  int observed = 0;  // a value with a blank flag
  int flagged = 0;   // quality-flagged: a value with another flag, not intact to TOVRIN
  int missing = 0;   // no value: "@" or "+", and the months without a row
};
MonthCounts month_counts(const Station& station);

// One station of STATIONS.CSV.
struct StationEntry {
  const Station* station = nullptr;
  std::string file;  // its rainfall file
  std::string unit;  // what one stored unit is: "0.1 mm", "1 mm", "0.01 in" ...
  int digits = 4;    // the width of its values
};

// STATIONS.CSV: the header line
//     station,file,first_year,last_year,unit,digits,observed,flagged,missing,years_before_1899,
//     name,latitude,longitude,elevation
// and one line per station, the identifier and the name in double quotes
// when they hold a comma, a quote or blanks at an end; name, latitude,
// longitude and elevation (StationInfo) empty where the source does not say.
std::string stations_file_text(const std::vector<StationEntry>& entries);

}  // namespace tovrin::import
