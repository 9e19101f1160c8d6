// tovrin-import's command line, declared once (text/command_line.h) and read
// into the import's choices.  Options come before, between or after the
// paths, as --name VALUE or --name=VALUE, by their whole names; a value may
// begin with "--" (--missing ---).  "--" ends them.  Each option may be
// given once, except --missing.  --help (or -h) is answered as soon as it
// is read.  The CSV's options (--delimiter, --columns, --unit, --scale,
// --missing, --date-format) are for CSV input only, --stations for
// --format ghcnm2 only, which needs it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/importer.h"
#include "text/command_line.h"

namespace tovrin::import {

struct Arguments {
  bool force = false;  // --force: files already in OUTDIR may be replaced
  bool help = false;   // --help: show usage() and do nothing else
  ImportOptions options;
  std::vector<std::string> paths;  // the inputs, then OUTDIR
};

// Reads argv[1] to argv[argc - 1]; throws a usage ImportError (status 2,
// problems.h) for an unknown, repeated or wrong option, an option given
// with a format it is not for, or the wrong number of paths for the format.
Arguments parse_arguments(int argc, char** argv);

// The declaration of the options and of the formats they are for, from
// which the reading, the help and the checks are made.
const cli::Program& command_line_declaration();

// What --help shows: the formats and choices, the option lines made from
// the declaration.
std::string usage();

// The one line shown after a usage error.
inline constexpr std::string_view kUsageLine =
    "usage: tovrin-import [options] CSV OUTDIR, or --format ghcnm4|ghcnm2 FILE... OUTDIR  "
    "(--help for more)";

}  // namespace tovrin::import
