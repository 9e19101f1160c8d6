#include "import/rainfall_writer.h"

#include <array>

namespace tovrin::import {

namespace {

constexpr float kUnknownHeaderReal = 0.0f;  // columns 21-28: nothing known to put there

}  // namespace

int value_width(const Station& station) {
  for (const MonthCell& cell : station.cells) {
    if (cell.value < kShortMin || cell.value > kShortMax) return 5;
  }
  return 4;
}

std::string rainfall_file_text(const Station& station, std::string_view stem) {
  const bool long_values = value_width(station) == 5;
  std::string out = rainfall::header_line(stem, station.first_year, station.last_year,
                                          kUnknownHeaderReal, long_values);
  std::array<int, kMonths> values;
  std::array<char, kMonths> flags;
  for (int year = station.first_year; year <= station.last_year; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      const MonthCell& cell = station.at(year, month);
      values[static_cast<std::size_t>(month - 1)] = cell.value;
      flags[static_cast<std::size_t>(month - 1)] = cell.flag;
    }
    out += rainfall::record_line(stem, year, values, flags, long_values);
  }
  return out;
}

std::string names_file_text(const std::vector<std::string>& file_names) {
  std::string out;
  for (const std::string& name : file_names) out += name + "\n";
  return out;
}

}  // namespace tovrin::import
