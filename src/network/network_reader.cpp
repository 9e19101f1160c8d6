#include "network/network_reader.h"

#include <climits>
#include <map>
#include <memory>
#include <sstream>

#include "input/rainfall_format.h"
#include "input/reader.h"
#include "network/stations.h"
#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

namespace {

// `message` without the blanks the 20-gauge reader's lines begin with.
std::string sentence(const std::string& message) {
  const std::size_t first = message.find_first_not_of(' ');
  return first == std::string::npos ? "" : message.substr(first);
}

// The lines the reader wrote while reading one file, one problem each.
void notes_to_problems(const std::string& notes, const NetworkGauge& gauge,
                       std::vector<Problem>& problems) {
  std::istringstream lines(notes);
  for (std::string line; std::getline(lines, line);) {
    if (!all_blank(line)) problems.push_back(problem_of(gauge, sentence(line)));
  }
}

// Reads gauge `gauge`'s file into it; false (with a problem) when it cannot.
bool read_gauge(FileSystem& files, const std::string& folder, NetworkGauge& gauge,
                std::vector<Problem>& problems) {
  const std::string path = !gauge.file.empty() && gauge.file[0] == '/' ? gauge.file : folder + gauge.file;
  if (!files.exists(path)) {
    problems.push_back(problem_of(gauge, "the rainfall file " + path + " cannot be found - skipped"));
    return false;
  }
  std::ostringstream notes;
  RainfallRecord record;
  try {
    record = read_rainfall_file(files, path, gauge.label, notes);
  } catch (const Stop& s) {
    problems.push_back(problem_of(gauge, sentence(s.message) + " - skipped"));
    return false;
  }
  notes_to_problems(notes.str(), gauge, problems);
  if (record.first_year > record.last_year) {
    problems.push_back(problem_of(
        gauge, "holds no year (its header's last year is before its first) - skipped"));
    return false;
  }
  if (record.stored_first_year() > record.last_year) {
    problems.push_back(problem_of(gauge, "holds only years before " + std::to_string(kFirstYear) +
                                             " - skipped"));
    return false;
  }
  gauge.first_year = record.stored_first_year();
  gauge.last_year = record.last_year;
  gauge.long_values = record.long_values;
  gauge.values = std::move(record.values);
  gauge.flags = std::move(record.flags);
  return true;
}

}  // namespace

NetworkData read_network(FileSystem& files, const std::string& names,
                         const std::string& stations) {
  NetworkData data;
  data.names_file = names;
  std::unique_ptr<std::istream> list = files.open_read(names);
  if (!list) {
    stop(StopReason::kNamesFileUnreadable, {names});
  }
  const std::vector<std::string> listed = rainfall::read_names(*list, nullptr, INT_MAX);
  const std::string folder = folder_of(names);
  std::map<std::string, int> line_of_file;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    NetworkGauge gauge;
    gauge.line = static_cast<int>(k) + 1;
    gauge.file = trim_trailing(listed[k]);
    if (all_blank(gauge.file)) continue;
    derive_label(listed[k], gauge.label);
    gauge.label.resize(kLabelWidth, ' ');
    const auto [at, first] = line_of_file.emplace(gauge.file, gauge.line);
    if (!first) {
      data.problems.push_back(problem_of(
          gauge, "is the file of line " + std::to_string(at->second) + " again - skipped"));
      continue;
    }
    if (!read_gauge(files, folder, gauge, data.problems)) continue;
    data.window.widen(gauge.first_year, gauge.last_year);
    data.gauges.push_back(std::move(gauge));
  }
  if (data.gauges.empty()) return data;
  const std::string table = stations.empty() ? folder + kStationsFile : stations;
  if (!stations.empty() || files.exists(table)) {
    std::unique_ptr<std::istream> in = files.open_read(table);
    if (!in) {
      stop(StopReason::kStationsFileUnreadable, {table});
    }
    data.stations_file = table;
    attach_stations(data, *in, table);
  }
  return data;
}

}  // namespace tovrin
