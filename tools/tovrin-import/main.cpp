// tovrin-import: turns monthly rain-gauge records into TOVRIN rainfall files,
// STATIONS.CSV and a file-names file.  Everything lives in the library; this
// is only the process entry point.
#include <csignal>
#include <iostream>

#include "import/importer.h"

int main(int argc, char** argv) {
  // A file-size limit makes a write fail (and the import be refused, with
  // the previous files as they were) instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  return tovrin::import_main(argc, argv, std::cout, std::cerr);
}
