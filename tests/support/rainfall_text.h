// Rainfall files for the tests, fuzzers and benchmarks, written in the one
// rainfall format that the reader follows (input/rainfall_format.h).
//
//   const std::string text = rainfall_text("G7", 1950, 1952, false,
//       [](int year, int month) { return MonthValue{year % 100 + month}; });
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "input/gauge_data.h"
#include "input/rainfall_format.h"

namespace tovrin::testing {

// One month of a rainfall file: its value and its flag (blank = observed).
struct MonthValue {
  int value = 0;
  char flag = kObservedFlag;
};

// The records of the years first..first + records - 1 (all of first..last
// when `records` is negative), month k of year y holding cell(y, k); the
// header announces first..last.  `name` fills the free columns; the header's
// real is `header_real`.
template <typename Cell>
std::string rainfall_text(std::string_view name, int first, int last, bool long_values,
                          Cell&& cell, int records = -1, float header_real = 850.0f) {
  std::string text = rainfall::header_line(name, first, last, header_real, long_values);
  if (records < 0) records = last >= first ? last - first + 1 : 0;
  std::array<int, kMonths> values;
  std::array<char, kMonths> flags;
  for (int y = first; y < first + records; ++y) {
    for (int k = 1; k <= kMonths; ++k) {
      const MonthValue m = cell(y, k);
      values[static_cast<std::size_t>(k - 1)] = m.value;
      flags[static_cast<std::size_t>(k - 1)] = m.flag;
    }
    text += rainfall::record_line(name, y, values, flags, long_values);
  }
  return text;
}

}  // namespace tovrin::testing
