#include "console/check.h"

#include <memory>
#include <sstream>

#include "input/reader.h"
#include "patch/patch.h"
#include "text/layout.h"
#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

namespace {

// The data set of the file-names file, as a session's start-up reads it.
void read_network(const std::string& names, GaugeData& data, YearWindow& window,
                  FileSystem& files, std::ostream& notes) {
  std::unique_ptr<std::istream> list = files.open_read(trim_trailing(names));
  if (!list) {
    stop(" THE FILE-NAMES FILE " + names + " DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS",
         kExitDataError);
  }
  std::ostringstream no_report;
  read_gauges(data, window, *list, files, no_report, notes, ReadRequest{});
  if (data.NSTAT == 0) {
    stop(" THE FILE-NAMES FILE LISTS NO RAINFALL FILE - NOTHING TO DO", kExitDataError);
  }
}

YearWindow chosen_window(const YearWindow& data_window, const std::optional<YearRange>& years) {
  if (!years) return data_window;
  if (years->first < data_window.ISTART || years->last > data_window.IEND) {
    stop(" --years " + std::to_string(years->first) + ":" + std::to_string(years->last) +
             " LIES OUTSIDE THE YEARS OF THE DATA, " + std::to_string(data_window.ISTART) +
             " TO " + std::to_string(data_window.IEND) + " - TOVRIN STOPS",
         kExitConsoleError);
  }
  return YearWindow::of(years->first, years->last);
}

}  // namespace

int check_patch_run(const CheckOptions& options, std::ostream& out, std::ostream& err,
                    FileSystem& files) {
  try {
    auto data = std::make_unique<GaugeData>();
    YearWindow window;
    read_network(options.names, *data, window, files, err);
    if (window.NYRS < 1) stop(" THE YEAR WINDOW HOLDS NO YEAR - NOTHING TO CHECK", kExitDataError);
    const YearWindow checked = chosen_window(window, options.years);
    ZeroedPtr<PatchWork> work = make_zeroed<PatchWork>();
    const PatchSkill skill = check_patch(*data, checked, options.skill, *work);
    if (!skill.anything_hidden()) {
      stop(" NO GAUGE HAS ENOUGH OBSERVED VALUES IN THE WINDOW TO HIDE ANY - NOTHING TO CHECK",
           kExitDataError);
    }
    write_patch_skill(skill, *data, out);
  } catch (const Stop& s) {
    out.flush();
    if (!s.message.empty()) err << s.message << '\n';
    return s.status;
  }
  out.flush();
  return out ? kExitOk : kExitConsoleError;
}

}  // namespace tovrin
