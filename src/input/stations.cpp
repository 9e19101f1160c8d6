#include "input/stations.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <memory>

namespace tovrin {

namespace {

// `text` without blanks and tabs at either end.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number written in decimal, blanks around it allowed; none otherwise.
std::optional<double> number(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty()) return std::nullopt;
  const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
  double x = 0.0;
  const auto [end, error] = std::from_chars(begin, t.data() + t.size(), x);
  if (error != std::errc{} || end != t.data() + t.size() || !std::isfinite(x)) return std::nullopt;
  return x;
}

// The columns of the table, by header name; -1 when absent.
struct Columns {
  int file = -1, station = -1, name = -1, latitude = -1, longitude = -1, elevation = -1, unit = -1;
};

Columns columns_of(const CsvRow& header) {
  Columns c;
  for (std::size_t k = 0; k < header.fields.size(); ++k) {
    const std::string field = trimmed(header.fields[k]);
    const int at = static_cast<int>(k);
    if (field == "file") c.file = at;
    if (field == "station") c.station = at;
    if (field == "name") c.name = at;
    if (field == "latitude") c.latitude = at;
    if (field == "longitude") c.longitude = at;
    if (field == "elevation") c.elevation = at;
    if (field == "unit") c.unit = at;
  }
  return c;
}

std::string field(const CsvRow& row, int column) {
  if (column < 0 || column >= static_cast<int>(row.fields.size())) return "";
  return trimmed(row.fields[static_cast<std::size_t>(column)]);
}

// The station of `row`, with a sentence for each value that cannot be read.
StationRow station_row(const CsvRow& row, const Columns& c, const std::string& table) {
  StationRow r;
  r.line = row.line;
  r.file = field(row, c.file);
  StationInfo& s = r.station;
  s.station = field(row, c.station);
  s.name = field(row, c.name);
  s.unit = field(row, c.unit);
  const std::string where = table + " line " + std::to_string(row.line) + ": ";
  bool unreadable = false;
  auto coordinate = [&](int column, const char* what, double limit) -> std::optional<double> {
    const std::string text = field(row, column);
    if (text.empty()) return std::nullopt;
    const std::optional<double> x = number(text);
    if (x && *x >= -limit && *x <= limit) return x;
    unreadable = true;
    r.problems.push_back(where + what + " \"" + text + "\" is not a number of degrees from " +
                         std::to_string(static_cast<int>(-limit)) + " to " +
                         std::to_string(static_cast<int>(limit)));
    return std::nullopt;
  };
  s.latitude = coordinate(c.latitude, "latitude", 90.0);
  s.longitude = coordinate(c.longitude, "longitude", 180.0);
  const std::string elevation = field(row, c.elevation);
  if (!elevation.empty()) {
    const std::optional<double> x = number(elevation);
    if (!x) {
      r.problems.push_back(where + "elevation \"" + elevation + "\" is not a number");
    } else if (*x > -999.0) {
      s.elevation = x;
    }
  }
  if (s.latitude.has_value() != s.longitude.has_value() && !unreadable) {
    r.problems.push_back(where + "has a " + (s.latitude ? "latitude" : "longitude") +
                         " without a " + (s.latitude ? "longitude" : "latitude") +
                         " - no coordinates");
  }
  if (!s.has_coordinates()) {
    s.latitude.reset();
    s.longitude.reset();
  }
  return r;
}

}  // namespace

std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

std::vector<CsvRow> read_csv_rows(std::istream& in) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t size = text.size();
  std::size_t k = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::vector<CsvRow> rows;
  int line = 1;
  while (k < size) {
    CsvRow row;
    row.line = line;
    for (;;) {  // one field a turn, to the comma or the line end after it
      std::string field;
      if (text[k] == '"') {
        for (++k; k < size; ++k) {
          if (text[k] == '"') {
            if (k + 1 < size && text[k + 1] == '"') {
              field += '"';
              ++k;
              continue;
            }
            ++k;
            break;
          }
          if (text[k] == '\n') ++line;
          field += text[k];
        }
      }
      while (k < size && text[k] != ',' && text[k] != '\n') field += text[k++];
      if (!field.empty() && field.back() == '\r') field.pop_back();
      row.fields.push_back(std::move(field));
      if (k < size && text[k] == ',') {
        ++k;
        if (k < size) continue;
        row.fields.emplace_back();
      } else if (k < size) {
        ++k;  // the line end
        ++line;
      }
      break;
    }
    if (!(row.fields.size() == 1 && row.fields[0].empty())) rows.push_back(std::move(row));
  }
  return rows;
}

StationTable read_station_table(std::istream& in, const std::string& name) {
  StationTable table;
  const std::vector<CsvRow> rows = read_csv_rows(in);
  if (rows.empty()) {
    table.problem = name + " is empty - no station is known";
    return table;
  }
  const Columns c = columns_of(rows.front());
  if (c.file < 0) {
    table.problem = name + " has no column \"file\" to join its rows to the gauges - not used";
    return table;
  }
  table.rows.reserve(rows.size() - 1);
  for (std::size_t r = 1; r < rows.size(); ++r) table.rows.push_back(station_row(rows[r], c, name));
  return table;
}

std::vector<StationInfo> stations_of(const StationTable& table,
                                     const std::vector<std::string>& files) {
  std::vector<StationInfo> stations(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    for (const StationRow& row : table.rows) {
      if (row.file == files[k]) {
        stations[k] = row.station;
        break;
      }
    }
  }
  return stations;
}

std::vector<StationInfo> read_stations_beside(FileSystem& files, const std::string& names,
                                              const std::vector<std::string>& rainfall_files) {
  const std::string table = folder_of(names) + kStationsFile;
  std::unique_ptr<std::istream> in = files.exists(table) ? files.open_read(table) : nullptr;
  if (!in) return std::vector<StationInfo>(rainfall_files.size());
  return stations_of(read_station_table(*in, table), rainfall_files);
}

std::string common_unit(const std::vector<StationInfo>& stations) {
  if (stations.empty()) return "";
  const std::string& unit = stations.front().unit;
  for (const StationInfo& s : stations) {
    if (s.unit.empty() || s.unit != unit) return "";
  }
  return unit;
}

std::string amount_in_unit(int count, const std::string& unit) {
  // The unit's number as a whole number of 10^-decimals, then times count.
  const std::size_t blank = unit.find(' ');
  if (blank == std::string::npos || blank == 0 || blank + 1 >= unit.size()) return "";
  long long digits = 0;
  int decimals = -1;
  for (std::size_t k = 0; k < blank; ++k) {
    const char c = unit[k];
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (c >= '0' && c <= '9' && digits < 100000000) {
      digits = digits * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    } else {
      return "";
    }
  }
  if (decimals < 0) decimals = 0;
  long long value = digits * count;
  for (; decimals > 0 && value % 10 == 0; --decimals) value /= 10;
  long long scale = 1;
  for (int k = 0; k < decimals; ++k) scale *= 10;
  std::string text = std::to_string(value / scale);
  if (decimals > 0) {
    const std::string fraction = std::to_string(value % scale);
    text.append(1, '.');
    text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text.append(fraction);
  }
  text.append(unit, blank, std::string::npos);
  return text;
}

}  // namespace tovrin
