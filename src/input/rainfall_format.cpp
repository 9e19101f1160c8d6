#include "input/rainfall_format.h"

#include <vector>

#include "input/reader.h"
#include "text/lines.h"

namespace tovrin::rainfall {

namespace {

std::string fitted(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

}  // namespace

const fmt::Layout& header_layout() {
  static const fmt::Layout layout{"(10X,2I5,F8.0)"};
  return layout;
}

const fmt::Layout& record_layout(bool long_values) {
  static const fmt::Layout long_layout{"(8X,I5,1X,12(I5,A1))"};
  static const fmt::Layout short_layout{"(8X,I5,1X,12(I4,A1))"};
  return long_values ? long_layout : short_layout;
}

bool has_long_marker(std::string_view header_line) {
  std::string header_text(header_line.substr(0, kHeaderTextWidth));  // (A100)
  header_text.resize(kHeaderTextWidth, ' ');
  int field_count = 0;
  char last_initial = ' ';
  count_fields(header_text, field_count, last_initial);
  return last_initial == kLongMarker;
}

std::string header_line(std::string_view name, int first_year, int last_year, float real,
                        bool long_values) {
  static const fmt::Layout short_header{"(A10,2I5,F8.0)"};
  static const fmt::Layout long_header{"(A10,2I5,F8.0,' L')"};
  const std::string free_text = fitted(name, kHeaderNameWidth);
  const fmt::Item items[] = {free_text, first_year, last_year, real};
  std::string out;
  (long_values ? long_header : short_header).format(out, items);
  return out;
}

std::string record_line(std::string_view name, int year, const std::array<int, kMonths>& values,
                        const std::array<char, kMonths>& flags, bool long_values) {
  static const fmt::Layout short_record{"(A8,I5,1X,12(I4,A1))"};
  static const fmt::Layout long_record{"(A8,I5,1X,12(I5,A1))"};
  const std::string free_text = fitted(name, kRecordNameWidth);
  std::vector<fmt::Item> items = {free_text, year};
  items.reserve(2 + 2 * kMonths);
  for (int k = 0; k < kMonths; ++k) {
    items.emplace_back(values[static_cast<std::size_t>(k)]);
    items.emplace_back(flags[static_cast<std::size_t>(k)]);
  }
  std::string out;
  (long_values ? long_record : short_record).format(out, items);
  return out;
}

std::vector<std::string> read_names(std::istream& names, int* more, int most) {
  std::vector<std::string> listed;
  std::string line;
  while (static_cast<int>(listed.size()) < most && read_text_line(names, line)) {
    line.resize(kNameWidth, ' ');
    listed.push_back(line);
  }
  if (more) {
    *more = 0;
    while (read_text_line(names, line)) *more += !all_blank(line);
  }
  return listed;
}

}  // namespace tovrin::rainfall
