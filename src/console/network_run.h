// tovrin --network: a network of any size, read from a file-names file of
// any length, each gauge given its neighbours, patched from them and tested
// for breaks against them, the results written into the export folder; with
// --check-patch, how far the network patch is off instead, and with
// --check-breaks, how well the breaks test finds breaks put into copies of
// the gauges.  The network's tasks compute values (network/); this runs
// them, shows their progress and a summary, and writes the problems found,
// one line each on standard error.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/tovrin.h"
#include "input/file_system.h"
#include "network/neighbours.h"
#include "network/network_break_skill.h"
#include "skill/patch_skill.h"

namespace tovrin {

struct NetworkOptions {
  std::string names;                 // the file-names file
  std::string stations;              // --stations; "": STATIONS.CSV beside the names file
  std::string export_dir;            // required for the run, optional for the check
  std::optional<std::string> label;  // titles the page
  std::optional<YearRange> years;    // the window; none: the years of the data
  NeighbourOptions neighbours;
  int threads = 0;                   // 0: every processor
  bool quiet = false;                // nothing on standard output
  bool check = false;                // --check-patch: measure the patch instead
  SkillOptions skill;                // of the check
  bool check_breaks = false;         // --check-breaks: measure the breaks test instead
  BreakSkillOptions break_skill;     // of that check
  std::vector<std::string> tasks;    // --do: the tasks asked for; none: every task
  bool scaled_outliers = true;       // --unscaled: false
};

// The tasks --do names with --network, in the order they run.
inline const std::vector<std::string> kNetworkTasks = {"completeness", "patch", "outliers",
                                                       "groups", "breaks"};

// Whether `task` runs: it is asked for, or nothing is (every task runs).
bool runs_task(const NetworkOptions& options, const std::string& task);

// How the console shows progress: at a terminal a line rewritten in place;
// elsewhere (a pipe, a file) none.
enum class ProgressLine { kNone, kTerminal };

// Runs the network mode on `files` and returns the exit status: 0 when the
// run completes (whatever problems it met, each one line on `err`); 1 when
// the file-names file or the stations file given cannot be read, or no
// rainfall file can; 2 for --years outside the data; 3 when the export
// folder or one of its files cannot be written.  The rainfall files and
// STATIONS.CSV are named relative to the folder of the file-names file.
// Progress (at a terminal) and the summary go to `out`, nothing with quiet.
int network_run(const NetworkOptions& options, std::ostream& out, std::ostream& err,
                FileSystem& files, ProgressLine progress = ProgressLine::kNone);

}  // namespace tovrin
