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
#include "text/answers.h"

namespace tovrin {

// How a session runs, as the command line asks.  The defaults are the
// dialogue as it has always been.
struct RunOptions {};

// Runs the whole session on the given console and files and returns the
// exit status (ExitStatus in text/stop.h).  Never calls exit: every
// ending, fatal or not, flushes the report and returns here.  The console
// says whether its answers are typed at a terminal.  Everything, stop
// messages included, is shown on the console; `err` is for the runs that
// show errors apart.
int run(Console& console, std::ostream& err, FileSystem& files, const RunOptions& options = {});

// The same with answers from a script (AnswerInput::kScript), `out` for both.
int run(std::istream& in, std::ostream& out, FileSystem& files, const RunOptions& options = {});

// The same on the real file system, names relative to the current directory.
int run(std::istream& in, std::ostream& out, const RunOptions& options = {});

}  // namespace tovrin
