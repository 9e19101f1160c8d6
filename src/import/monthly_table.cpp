#include "import/monthly_table.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "import/csv.h"

namespace tovrin::import {

namespace {

enum Column { kStation, kYear, kMonth, kValue, kFlag, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames = {"station", "year", "month",
                                                                 "value", "flag"};
constexpr int kAbsent = -1;

// Where each column is in a row; kAbsent for a flag column that is not there.
struct ColumnMap {
  std::array<int, kColumns> index;
  std::size_t count = 0;  // fields in the header
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

ColumnMap read_header(const std::vector<std::string>& fields, int line) {
  static const std::string kExpected =
      " (the header names station, year, month, value and optionally flag)";
  ColumnMap map;
  map.index.fill(kAbsent);
  map.count = fields.size();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto* it = std::find(kColumnNames.begin(), kColumnNames.end(), lower(fields[i]));
    if (it == kColumnNames.end())
      refuse(line, "unknown column " + printable(fields[i]) + kExpected);
    int& slot = map.index[static_cast<std::size_t>(it - kColumnNames.begin())];
    if (slot != kAbsent) refuse(line, "column " + printable(fields[i]) + " appears twice");
    slot = static_cast<int>(i);
  }
  for (int c = kStation; c <= kValue; ++c) {
    if (map.index[c] == kAbsent) {
      refuse(line, "missing column \"" + std::string(kColumnNames[c]) + "\"" + kExpected);
    }
  }
  return map;
}

// A whole number: optional sign, digits, optionally a point followed by
// zeros only.  Magnitudes beyond a billion are held at a billion and one, far
// outside every range checked here.
std::optional<long long> parse_whole(std::string_view s) {
  constexpr long long kHeld = 1'000'000'001;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const std::size_t point = s.find('.');
  const std::string_view digits = s.substr(0, point);
  if (digits.empty()) return std::nullopt;
  if (point != std::string_view::npos &&
      s.find_first_not_of('0', point + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(kHeld, value * 10 + (c - '0'));
  }
  return negative ? -value : value;
}

// The whole number in `text`, or `what` refused when it is not one or lies
// outside lo..hi, with `range` telling the user what fits.
int whole_in_range(const std::string& text, const char* what, long long lo, long long hi,
                   const std::string& range, int line) {
  const std::optional<long long> v = parse_whole(text);
  if (!v) refuse(line, std::string(what) + " " + printable(text) + " is not a whole number");
  // A text that parses holds only a sign, digits and a point: safe to show.
  if (*v < lo || *v > hi) refuse(line, std::string(what) + " " + text + range);
  return static_cast<int>(*v);
}

char read_flag(const std::string& text, int line) {
  if (text.empty()) return kObservedFlag;
  if (text.size() > 1) refuse(line, "flag " + printable(text) + " is longer than one character");
  const auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x20 || c >= 0x7F)
    refuse(line, "flag " + printable(text) + " is not a printable character");
  return text[0];
}

// One checked row.
struct Row {
  std::string station;
  int year = 0;
  int month = 0;
  std::int32_t value = 0;
  char flag = kObservedFlag;
};

Row read_row(const std::vector<std::string>& fields, const ColumnMap& map, int line) {
  if (fields.size() != map.count) {
    refuse(line, std::to_string(fields.size()) + " fields where the header has " +
                     std::to_string(map.count));
  }
  Row row;
  row.station = fields[map.index[kStation]];
  if (row.station.empty()) refuse(line, "the station name is empty");
  row.year = whole_in_range(fields[map.index[kYear]], "year", kFirstYear, kLastYear,
                            " is outside 1899-2098, the years TOVRIN can hold", line);
  row.month =
      whole_in_range(fields[map.index[kMonth]], "month", 1, kMonths, " is outside 1-12", line);
  row.value = whole_in_range(fields[map.index[kValue]], "value", kLongMin, kLongMax,
                             " does not fit 5 digits (-9999 to 99999)", line);
  if (map.index[kFlag] != kAbsent) row.flag = read_flag(fields[map.index[kFlag]], line);
  return row;
}

Station& station_for(std::vector<Station>& stations, const std::string& name, int line) {
  for (Station& s : stations) {
    if (s.name == name) return s;
  }
  if (stations.size() == kMaxGauges) {
    refuse(line, "station " + printable(name) + " would be station " +
                     std::to_string(kMaxGauges + 1) + "; TOVRIN reads at most " +
                     std::to_string(kMaxGauges));
  }
  stations.emplace_back().name = name;
  return stations.back();
}

void store(Station& s, const Row& row, int line) {
  MonthCell& cell = s.at(row.year, row.month);
  if (cell.line != 0) {
    refuse(line, "station " + printable(row.station) + " year " + std::to_string(row.year) +
                     " month " + std::to_string(row.month) + " was already given on line " +
                     std::to_string(cell.line));
  }
  cell = MonthCell{row.value, row.flag, line};
  s.first_year = s.first_year == 0 ? row.year : std::min(s.first_year, row.year);
  s.last_year = std::max(s.last_year, row.year);
}

}  // namespace

std::vector<Station> read_monthly_table(std::istream& csv) {
  CsvReader reader(csv);
  std::vector<std::string> fields;
  if (!reader.next(&fields)) refuse(0, "the CSV is empty; it needs a header line and rows");
  const int header_line = reader.line();
  const ColumnMap map = read_header(fields, header_line);
  std::vector<Station> stations;
  stations.reserve(kMaxGauges);
  while (reader.next(&fields)) {
    const Row row = read_row(fields, map, reader.line());
    store(station_for(stations, row.station, reader.line()), row, reader.line());
  }
  if (stations.empty()) refuse(header_line, "no rows follow the header");
  return stations;
}

}  // namespace tovrin::import
