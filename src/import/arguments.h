// tovrin-import's command line, read into the import's choices.  Options
// come before, between or after the paths, as --name VALUE or --name=VALUE;
// "--" ends them.  Each option may be given once, except --missing.
#pragma once

#include <string>
#include <vector>

#include "import/importer.h"

namespace tovrin::import {

struct Arguments {
  bool force = false;  // --force: files already in OUTDIR may be replaced
  bool help = false;   // --help: show kUsage and do nothing else
  ImportOptions options;
  std::vector<std::string> paths;  // the inputs, then OUTDIR
};

// Reads argv[1] to argv[argc - 1]; throws a usage ImportError (status 2,
// problems.h) for an unknown, repeated or wrong option, or the wrong number
// of paths for the format.
Arguments parse_arguments(int argc, char** argv);

// The one line shown after a usage error.
inline constexpr std::string_view kUsageLine =
    "usage: tovrin-import [options] CSV OUTDIR, or --format ghcnm4|ghcnm2 FILE... OUTDIR  "
    "(--help for more)";

}  // namespace tovrin::import
