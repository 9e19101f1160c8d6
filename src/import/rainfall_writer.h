// The texts of tovrin-import's output files: one rainfall file per station
// and the file-names file, in the layouts TOVRIN's reader expects.
//
// A rainfall file written here:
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

// 4 when every value of the station fits a 4-digit field (-999..9999), else 5.
int value_width(const Station& station);

// The whole rainfall file of `station` under `stem` (1 to 7 characters).
std::string rainfall_file_text(const Station& station, std::string_view stem);

// The file-names file: each name on its own line, in the order given.
std::string names_file_text(const std::vector<std::string>& file_names);

}  // namespace tovrin::import
