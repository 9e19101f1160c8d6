#include "network/stations.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>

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

// `row`'s station for `gauge`; problems for values that cannot be read.
StationInfo station_of(const CsvRow& row, const Columns& c, const NetworkGauge& gauge,
                       const std::string& table, std::vector<Problem>& problems) {
  StationInfo s;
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
    problems.push_back(problem_of(gauge, where + what + " \"" + text +
                                             "\" is not a number of degrees from " +
                                             std::to_string(static_cast<int>(-limit)) + " to " +
                                             std::to_string(static_cast<int>(limit))));
    return std::nullopt;
  };
  s.latitude = coordinate(c.latitude, "latitude", 90.0);
  s.longitude = coordinate(c.longitude, "longitude", 180.0);
  const std::string elevation = field(row, c.elevation);
  if (!elevation.empty()) {
    const std::optional<double> x = number(elevation);
    if (!x) {
      problems.push_back(problem_of(gauge, where + "elevation \"" + elevation + "\" is not a number"));
    } else if (*x > -999.0) {
      s.elevation = x;
    }
  }
  if (s.latitude.has_value() != s.longitude.has_value() && !unreadable) {
    problems.push_back(problem_of(gauge, where + "has a " +
                                             (s.latitude ? "latitude" : "longitude") +
                                             " without a " +
                                             (s.latitude ? "longitude" : "latitude") +
                                             " - no coordinates"));
  }
  if (!s.has_coordinates()) {
    s.latitude.reset();
    s.longitude.reset();
  }
  return s;
}

}  // namespace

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

void attach_stations(NetworkData& data, std::istream& in, const std::string& name) {
  const std::vector<CsvRow> rows = read_csv_rows(in);
  if (rows.empty()) {
    data.problems.push_back({0, "", "", name + " is empty - no station is known"});
    return;
  }
  const Columns c = columns_of(rows.front());
  if (c.file < 0) {
    data.problems.push_back(
        {0, "", "", name + " has no column \"file\" to join its rows to the gauges - not used"});
    return;
  }
  std::map<std::string, std::vector<int>> gauges_of_file;  // a file may be listed twice
  for (int g = 0; g < data.gauge_count(); ++g) gauges_of_file[data.gauges[static_cast<std::size_t>(g)].file].push_back(g);
  std::vector<int> row_of(static_cast<std::size_t>(data.gauge_count()), 0);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    const std::string file = field(row, c.file);
    const auto it = gauges_of_file.find(file);
    const std::string where = name + " line " + std::to_string(row.line) + ": ";
    if (it == gauges_of_file.end()) {
      data.problems.push_back(
          {0, "", "", where + "the file \"" + file + "\" is not in " + data.names_file + " - row not used"});
      continue;
    }
    for (int g : it->second) {
      NetworkGauge& gauge = data.gauges[static_cast<std::size_t>(g)];
      if (row_of[static_cast<std::size_t>(g)] != 0) {
        data.problems.push_back(problem_of(
            gauge, where + "a second row for its file; the row of line " +
                       std::to_string(row_of[static_cast<std::size_t>(g)]) + " is used"));
        continue;
      }
      row_of[static_cast<std::size_t>(g)] = row.line;
      gauge.station = station_of(row, c, gauge, name, data.problems);
    }
  }
  bool any_coordinates = false;
  for (const NetworkGauge& g : data.gauges) any_coordinates = any_coordinates || g.station.has_coordinates();
  for (int g = 0; g < data.gauge_count(); ++g) {
    const NetworkGauge& gauge = data.gauges[static_cast<std::size_t>(g)];
    if (row_of[static_cast<std::size_t>(g)] == 0) {
      data.problems.push_back(problem_of(gauge, "has no row in " + name));
    } else if (any_coordinates && !gauge.station.has_coordinates()) {
      data.problems.push_back(problem_of(
          gauge, "has no coordinates in " + name + " while other gauges have - no distances for it"));
    }
  }
}

}  // namespace tovrin
