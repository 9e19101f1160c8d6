#include "import/rainfall_writer.h"

#include <vector>

#include "text/layout.h"

namespace tovrin::import {

namespace {

constexpr float kUnknownHeaderReal = 0.0f;  // columns 21-28: nothing known to put there
constexpr int kHeaderNameWidth = 10;        // columns 1-10 of the header
constexpr int kRecordNameWidth = 8;         // columns 1-8 of a yearly record

std::string left_aligned(std::string_view text, int width) {
  std::string out(text);
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

void append_header(std::string& out, const Station& s, std::string_view stem, bool long_values) {
  static const fmt::Layout kShortHeader{"(A10,2I5,F8.0)"};
  static const fmt::Layout kLongHeader{"(A10,2I5,F8.0,' L')"};
  const std::string name = left_aligned(stem, kHeaderNameWidth);
  const fmt::Item items[] = {name, s.first_year, s.last_year, kUnknownHeaderReal};
  (long_values ? kLongHeader : kShortHeader).format(out, items);
}

void append_record(std::string& out, const Station& s, std::string_view stem, int year,
                   bool long_values) {
  static const fmt::Layout kShortRecord{"(A8,I5,1X,12(I4,A1))"};
  static const fmt::Layout kLongRecord{"(A8,I5,1X,12(I5,A1))"};
  const std::string name = left_aligned(stem, kRecordNameWidth);
  std::vector<fmt::Item> items = {name, year};
  items.reserve(2 + 2 * kMonths);
  for (int month = 1; month <= kMonths; ++month) {
    const MonthCell& cell = s.at(year, month);
    items.emplace_back(static_cast<int>(cell.value));
    items.emplace_back(cell.flag);
  }
  (long_values ? kLongRecord : kShortRecord).format(out, items);
}

}  // namespace

int value_width(const Station& station) {
  for (const MonthCell& cell : station.cells) {
    if (cell.value < kShortMin || cell.value > kShortMax) return 5;
  }
  return 4;
}

std::string rainfall_file_text(const Station& station, std::string_view stem) {
  const bool long_values = value_width(station) == 5;
  std::string out;
  append_header(out, station, stem, long_values);
  for (int year = station.first_year; year <= station.last_year; ++year) {
    append_record(out, station, stem, year, long_values);
  }
  return out;
}

std::string names_file_text(const std::vector<std::string>& file_names) {
  std::string out;
  for (const std::string& name : file_names) out += name + "\n";
  return out;
}

}  // namespace tovrin::import
