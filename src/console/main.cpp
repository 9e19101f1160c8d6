// tovrin: the interactive program.  Everything lives in the library; this is
// only the process entry point.
#include <cstring>
#include <iostream>
#include <string>

#include "console/tovrin.h"
#include "text/stop.h"

namespace {

// The one option: --export DIR (or --export=DIR).  Other arguments are
// ignored, as they always were.  False when --export has no folder name.
bool read_options(int argc, char** argv, tovrin::RunOptions& options) {
  for (int k = 1; k < argc; ++k) {
    if (std::strncmp(argv[k], "--export=", 9) == 0) {
      options.export_dir = argv[k] + 9;
    } else if (std::strcmp(argv[k], "--export") == 0) {
      if (k + 1 >= argc) return false;
      options.export_dir = argv[++k];
    } else {
      continue;
    }
    if (options.export_dir.empty()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  tovrin::RunOptions options;
  if (!read_options(argc, argv, options)) {
    std::cerr << "tovrin: --export needs the name of a folder: tovrin --export DIR\n";
    return tovrin::kExitConsoleError;
  }
  return tovrin::run(std::cin, std::cout, options);
}
