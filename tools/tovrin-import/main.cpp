// tovrin-import: turns a CSV of monthly values into TOVRIN rainfall files and
// a file-names file.  Everything lives in the library; this is only the
// process entry point.
#include <iostream>

#include "import/importer.h"

int main(int argc, char** argv) { return tovrin::import_main(argc, argv, std::cout, std::cerr); }
