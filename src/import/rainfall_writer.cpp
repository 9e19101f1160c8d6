#include "import/rainfall_writer.h"

#include <array>

namespace tovrin::import {

namespace {

constexpr float kUnknownHeaderReal = 0.0f;  // columns 21-28: nothing known to put there

std::string csv_field(const std::string& s) {
  const bool quote = s.find_first_of(",\"") != std::string::npos ||
                     (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

}  // namespace

int value_width(const Station& station) {
  for (const MonthCell& cell : station.cells) {
    if (cell.value < kShortMin || cell.value > kShortMax) return 5;
  }
  return 4;
}

std::string rainfall_file_text(const Station& station, std::string_view stem, bool long_values) {
  long_values = long_values || value_width(station) == 5;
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

MonthCounts month_counts(const Station& station) {
  MonthCounts counts;
  for (int year = station.first_year; year <= station.last_year; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      const char flag = station.at(year, month).flag;
      if (flag == kObservedFlag) {
        ++counts.observed;
      } else if (flag == kNoValueFlag || flag == kPlusFlag) {
        ++counts.missing;
      } else {
        ++counts.flagged;
      }
    }
  }
  return counts;
}

std::string stations_file_text(const std::vector<StationEntry>& entries) {
  std::string out =
      "station,file,first_year,last_year,unit,digits,observed,flagged,missing,"
      "years_before_1899,name,latitude,longitude,elevation\n";
  for (const StationEntry& e : entries) {
    const Station& s = *e.station;
    const MonthCounts c = month_counts(s);
    for (const std::string& field :
         {csv_field(s.name), csv_field(e.file), std::to_string(s.first_year),
          std::to_string(s.last_year), csv_field(e.unit), std::to_string(e.digits),
          std::to_string(c.observed), std::to_string(c.flagged), std::to_string(c.missing),
          std::to_string(s.skipped_years), csv_field(s.info.name), s.info.latitude,
          s.info.longitude}) {
      out += field + ",";
    }
    out += s.info.elevation + "\n";
  }
  return out;
}

}  // namespace tovrin::import
