// The CSV importer behind tovrin-import.
#pragma once

#include <ostream>

namespace tovrin {

// Runs tovrin-import with its command-line arguments; returns the exit status.
int import_main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace tovrin
