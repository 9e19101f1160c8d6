#include "network/stations.h"

#include <map>
#include <vector>

namespace tovrin {

void attach_stations(NetworkData& data, std::istream& in, const std::string& name) {
  const StationTable table = read_station_table(in, name);
  if (!table.problem.empty()) {
    data.problems.push_back({0, "", "", table.problem});
    return;
  }
  std::map<std::string, std::vector<int>> gauges_of_file;  // a file may be listed twice
  for (int g = 0; g < data.gauge_count(); ++g) gauges_of_file[data.gauges[static_cast<std::size_t>(g)].file].push_back(g);
  std::vector<int> row_of(static_cast<std::size_t>(data.gauge_count()), 0);
  for (const StationRow& row : table.rows) {
    const auto it = gauges_of_file.find(row.file);
    const std::string where = name + " line " + std::to_string(row.line) + ": ";
    if (it == gauges_of_file.end()) {
      data.problems.push_back({0, "", "",
                               where + "the file \"" + row.file + "\" is not in " +
                                   data.names_file + " - row not used"});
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
      for (const std::string& p : row.problems) data.problems.push_back(problem_of(gauge, p));
      gauge.station = row.station;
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
