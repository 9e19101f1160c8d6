#include "console/check.h"

#include <exception>
#include <memory>
#include <sstream>
#include <vector>

#include "export/exporter.h"
#include "input/reader.h"
#include "input/stations.h"
#include "patch/patch.h"
#include "text/layout.h"
#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

namespace {

// The data set of the file-names file, as a session's start-up reads it;
// returns the names of the files read.
std::vector<std::string> read_network(const std::string& names, GaugeData& data,
                                      YearWindow& window, FileSystem& files, std::ostream& notes) {
  std::unique_ptr<std::istream> list = files.open_read(trim_trailing(names));
  if (!list) {
    stop(StopReason::kNamesFileUnreadable, {names});
  }
  std::ostringstream no_report;
  read_gauges(data, window, *list, files, no_report, notes, ReadRequest{});
  if (data.gauge_count == 0) {
    stop(StopReason::kNamesFileListsNothing);
  }
  std::vector<std::string> read = {trim_trailing(names)};
  for (int gauge = 1; gauge <= data.gauge_count; ++gauge) {
    read.push_back(trim_trailing(data.file_names[gauge - 1]));
  }
  return read;
}

// patch_skill.csv, patch_skill.svg and the page, the data set described
// over the window checked; false when a file could not be written (named
// on `err`).
bool export_skill(const CheckOptions& options, const std::vector<std::string>& inputs,
                  const GaugeData& data, const YearWindow& window,
                  const std::vector<StationInfo>& stations, const PatchSkill& skill,
                  FileSystem& files, std::ostream& err) {
  Exporter exporter(files, options.export_dir, err);
  exporter.protect(inputs);
  exporter.data_read(data, window, options.names, "How far the patch is off", stations);
  exporter.patch_skill(skill);
  exporter.task_done();
  return !exporter.failed();
}

}  // namespace

int check_patch_run(const CheckOptions& options, std::ostream& out, std::ostream& err,
                    FileSystem& files) {
  try {
    if (!options.export_dir.empty() && files.exists(options.export_dir)) {
      stop(StopReason::kExportFolderIsFile, {options.export_dir});
    }
    auto data = std::make_unique<GaugeData>();
    YearWindow window;
    const std::vector<std::string> inputs = read_network(options.names, *data, window, files, err);
    if (window.years() < 1) stop(StopReason::kWindowHoldsNoYearToCheck);
    const YearWindow checked = chosen_window(window, options.years);
    ZeroedPtr<PatchWork> work = make_zeroed<PatchWork>();
    const PatchSkill skill = check_patch(*data, checked, options.skill, *work);
    if (!skill.anything_hidden()) {
      stop(StopReason::kNothingToHide);
    }
    // STATIONS.CSV beside the file-names file, read quietly: the unit of
    // the table's errors, and the gauges' names on the page.
    const std::vector<std::string> listed(inputs.begin() + 1, inputs.end());
    const std::vector<StationInfo> stations =
        read_stations_beside(files, trim_trailing(options.names), listed);
    write_patch_skill(skill, *data, out, common_unit(stations));
    if (!options.export_dir.empty() &&
        !export_skill(options, inputs, *data, checked, stations, skill, files, err)) {
      out.flush();
      return kExitReportError;
    }
  } catch (const Stop& s) {
    out.flush();
    if (!s.message.empty()) err << s.message << '\n';
    return s.status;
  } catch (const std::exception& e) {
    out.flush();
    err << internal_error_message(e) << '\n';
    return kExitInternalError;
  }
  out.flush();
  return out ? kExitOk : kExitConsoleError;
}

}  // namespace tovrin
