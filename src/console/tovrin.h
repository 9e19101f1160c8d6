// TOVRIN's main routine: the start-up dialogue and the menu loop.
//
// Start-up shows the banner, asks whether to shift the data about the mean,
// for the file-names file, a header label and the report file name, writes
// the report heading and reads the gauge data set.  The menu then repeats
// until choice 6: 0 refreshes the data, 1 shows the completeness tables,
// 2 patches the year window, 3/4/5 classify the stations; choices 2 to 5
// first offer to narrow the year window.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "input/file_system.h"

namespace tovrin {

// How a session runs, as the command line asks.  The defaults are the
// dialogue as it has always been.
struct RunOptions {
  // When not empty, the folder (created if missing, one level) into which
  // the results of each task are exported as CSV tables, SVG figures and
  // index.html (export/exporter.h).  The console and the report are the
  // same with or without it.  A folder name that is an existing file stops
  // the program before the dialogue, with the report's exit status, which
  // is also the status of a run in which an export file could not be
  // written.
  std::string export_dir;
};

// Runs the whole session on the given console and files and returns the
// exit status (ExitStatus in text/stop.h).  Never calls exit: every
// ending, fatal or not, flushes the report and returns here.
int run(std::istream& in, std::ostream& out, FileSystem& files, const RunOptions& options = {});

// The same on the real file system, names relative to the current directory.
int run(std::istream& in, std::ostream& out, const RunOptions& options = {});

}  // namespace tovrin
