// TOVRIN's main routine: the start-up dialogue and the menu loop.
//
// Start-up shows the banner, asks whether to shift the data about the mean,
// for the file-names file, a header label and the report file name, writes
// the report heading and reads the gauge data set.  The menu then repeats
// until choice 6: 0 refreshes the data, 1 shows the completeness tables,
// 2 patches the year window, 3/4/5 classify the stations; choices 2 to 5
// first offer to narrow the year window.  The answers are typed, or decided
// in advance from the command line (a batch run) and given to the same
// session, so both write the same report.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "input/file_system.h"
#include "input/gauge_data.h"
#include "text/answers.h"

namespace tovrin {

// A span of years, both included.
struct YearRange {
  int first = 0;
  int last = 0;
  bool operator==(const YearRange&) const = default;
};

// The window `--years` asks for within `data_window` (all of it without
// `years`); stops with the years-outside-the-data message when they reach
// beyond it.  The patch checks and the network mode narrow their window so.
YearWindow chosen_window(const YearWindow& data_window, const std::optional<YearRange>& years);

// How a session runs, as the command line asks (console/options.h).  The
// defaults are the dialogue as it has always been.
struct RunOptions {
  // A batch run: the whole session from the options below, nothing asked.
  // The command line sets it with names, report and choices together.
  bool batch = false;
  std::string names;                 // the file-names file
  std::string report;                // the report file
  std::optional<std::string> label;  // the header label; none: the local date and time
  bool shift = false;                // shift the data about the mean
  std::optional<YearRange> years;    // the year window of choices 2 to 5
  std::vector<int> choices;          // menu choices 0 to 5, in order; quit follows
  bool quiet = false;                // nothing on the console but errors

  // --export DIR, in both modes: when not empty, the folder (created if
  // missing, one level) into which the results of each task are exported
  // as CSV tables, SVG figures and index.html (export/exporter.h).  The
  // console and the report are the same with or without it.  A folder name
  // that is an existing file stops the program before the dialogue, with
  // the report's exit status, which is also the status of a run in which
  // an export file could not be written.
  std::string export_dir;
};

// Runs the whole session on the given console and files and returns the
// exit status (ExitStatus in text/stop.h).  Never calls exit: every
// ending, fatal or not, flushes the report and returns here.
//
// The dialogue (options.batch false) reads its answers from the console,
// which says whether they are typed at a terminal, and shows everything,
// stop messages included, on the console.
//
// A batch run takes its answers from the options (console/plan.h) and reads
// nothing: the console shows the tasks' output (the completeness tables,
// the patch passes, the classification lines; nothing with options.quiet)
// but no banner, prompt, menu or pause; the messages of a stop with a
// status other than 0 go to `err`.
int run(Console& console, std::ostream& err, FileSystem& files, const RunOptions& options = {});

// The same with answers from a script (AnswerInput::kScript), `out` for both.
int run(std::istream& in, std::ostream& out, FileSystem& files, const RunOptions& options = {});

// The same on the real file system, names relative to the current directory.
int run(std::istream& in, std::ostream& out, const RunOptions& options = {});

}  // namespace tovrin
