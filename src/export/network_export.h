// The files of the network mode in the export folder: each written whole
// through the file-system seam's safe writes (a unique temporary in the
// folder, renamed over the target; never through a link), the folder made
// when missing (one level), and no file written over an input of the run.
// Every failure is one console line naming the file or the folder; the run
// goes on, and failed() tells it at the end.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "input/file_system.h"
#include "network/neighbours.h"
#include "network/network_break_skill.h"
#include "network/network_breaks.h"
#include "network/network_completeness.h"
#include "network/network_data.h"
#include "network/network_groups.h"
#include "network/network_outliers.h"
#include "network/network_patch.h"
#include "network/network_skill.h"
#include "skill/patch_skill.h"

namespace tovrin {

// What the network run hands to its export.
struct NetworkResults {
  const NetworkData* data = nullptr;
  YearWindow window;
  std::string label;                          // titles the page
  const Neighbourhoods* neighbours = nullptr;  // none in the check
  const NetworkPatch* patch = nullptr;         // none in the check
  const NetworkIntervals* intervals = nullptr;  // of the patch's estimates; none in the check
  const PatchSkill* skill = nullptr;           // the check's
  const NetworkCompleteness* completeness = nullptr;
  const NetworkOutliers* outliers = nullptr;
  const NetworkGroups* groups = nullptr;
  const NetworkBreaks* breaks = nullptr;       // the breaks task's (the gauges as read)
  const BreakSkill* break_skill = nullptr;     // the breaks check's
};

class NetworkExport {
 public:
  NetworkExport(FileSystem& files, std::string folder, std::ostream& console);

  // Files the export must never replace (the run's inputs), named as the
  // run opened them.
  void protect(const std::vector<std::string>& names);

  // Writes every file the results hold: gauges.csv, completeness.csv,
  // neighbours.csv, patched.csv, patch_gauges.csv, outliers.csv,
  // groups.csv, biplot.csv and analyses.csv after a run (those of the
  // tasks run), breaks.csv, breaks_gauges.csv and breaks_series.csv with
  // the breaks, patch_skill.csv and break_skill.csv after the checks, and
  // last index.html; returns the names written.
  std::vector<std::string> write(const NetworkResults& results);

  bool failed() const { return failed_; }

 private:
  bool open_folder();
  void write(const std::string& name, const std::function<void(std::ostream&)>& content);
  bool is_protected(const std::string& name);

  FileSystem& files_;
  std::string folder_;
  std::ostream& console_;
  std::vector<std::string> protected_paths_;  // resolved
  std::vector<std::string> written_;
  bool failed_ = false;
};

}  // namespace tovrin
