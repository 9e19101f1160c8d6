// The command line: the options of a batch run, --check-patch, --export,
// --help and --version, declared once (text/command_line.h).  A command line
// that cannot run gives one usage line (for standard error, status 2) before
// anything is read or written.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "console/check.h"
#include "console/network_run.h"
#include "console/tovrin.h"
#include "input/file_system.h"
#include "text/answers.h"
#include "text/command_line.h"

namespace tovrin {

struct CommandLine {
  enum class Action { kRun, kCheckPatch, kNetwork, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  RunOptions options;   // kRun: how the session runs
  CheckOptions check;   // kCheckPatch: what to measure
  NetworkOptions network;  // kNetwork: the network run or its check
  std::string refusal;  // kRefuse: the usage line, without its line end
  std::optional<std::string> tasks;  // --do as given: menu choices or, with --network, task names
  std::string share_text;            // --share as given; "" when not given
};

// Reads the arguments argv[1] .. argv[argc - 1]; argv[argc] is null.
//
//   (none)                 the dialogue
//   --names FILE --report FILE --do LIST [--label TEXT] [--shift]
//     [--years FIRST:LAST] [--quiet]
//                          a batch run (RunOptions)
//   --export DIR           in both modes
//   --check-patch --names FILE [--years FIRST:LAST] [--share FRACTION]
//     [--repeats N] [--seed N] [--export DIR]
//                          how far the patch is off (console/check.h)
//   --network --names FILE --export DIR [--do TASKS] [--label TEXT]
//     [--years FIRST:LAST] [--quiet] [--neighbours K] [--min-overlap YEARS]
//     [--radius KM] [--stations CSV] [--threads N]
//                          a network of any size (console/network_run.h)
//   --network --check-patch --names FILE [the options of --network but
//     --do, and those of --check-patch; --export optional]
//   --network --check-breaks --names FILE [the options of --network but
//     --do; --share (of the gauges, default 0.25), --repeats, --seed;
//     --export optional]
//   --help, --version      as soon as read: what follows is not looked at
//
// --names, --report and --do go together; --label, --shift, --years and
// --quiet need them; --years needs a choice from 2 to 5 in --do.
// --check-patch needs --names and takes none of --report, --do, --label,
// --shift and --quiet; --share, --repeats and --seed need it.  --network
// takes neither --report nor --shift; with it --do takes task names
// ("patch", "breaks"), never menu choices.  Each option
// is given once.  An option's value may follow as the next argument or after
// "="; a next argument that begins with "--" is taken as a missing value.
// Options may be shortened while they stay unambiguous; a shortening that
// several options share is refused, naming them.  File names are 1 to 40
// characters; a year is 1899 to 2098; a label holds no control character;
// --share is a fraction above 0 and below 1, as written, whose float is
// below 1 and, but with --check-breaks, hides one of the 2400 months a
// gauge can hold (0.000417 to 0.99999994); --repeats is 1 to 100; --seed a whole number from 0 to
// 2^64 - 1; --neighbours is 1 to 19, --min-overlap 1 to 200, --radius a
// number of kilometres above 0, --threads 1 to 1024.  Keeps no global state.
CommandLine parse_command_line(int argc, char* argv[]);

// What --help shows.
std::string usage();

// The declaration of the options and modes, from which the reading, the
// help and the checks are made.
const cli::Program& command_line_declaration();

// What --version shows: the version, the compiler and the build date.
std::string version();

// The program as its command line asks: the usage or the version on the
// console (status 0), a refused command line's usage line on `err`
// (status 2), or the session (run in console/tovrin.h) and its status.  A
// batch run whose --report names the --export folder is refused there
// (status 2); one whose report lies in a new export folder gets the folder
// made first.
// `progress` says whether the network mode's progress line can be shown
// (its output is a terminal).
int run_program(int argc, char* argv[], Console& console, std::ostream& err, FileSystem& files,
                ProgressLine progress = ProgressLine::kNone);

}  // namespace tovrin
