// TOVRIN's main routine: the start-up dialogue and the menu loop.
#pragma once

#include <istream>
#include <ostream>

namespace tovrin {

// Runs the whole dialogue with the given console and returns the exit status
// (see ExitStatus in console/console.h).  Files are opened relative to the
// current directory.
int run(std::istream& in, std::ostream& out);

}  // namespace tovrin
