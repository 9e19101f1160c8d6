// The command line: the options of a batch run, --export, --help and
// --version, read with getopt_long.  A command line that cannot run gives one
// usage line (for standard error, status 2) before anything is read or
// written.
#pragma once

#include <ostream>
#include <string>

#include "console/check.h"
#include "console/tovrin.h"
#include "input/file_system.h"
#include "text/answers.h"

namespace tovrin {

struct CommandLine {
  enum class Action { kRun, kCheckPatch, kHelp, kVersion, kRefuse };
  Action action = Action::kRun;
  RunOptions options;   // kRun: how the session runs
  CheckOptions check;   // kCheckPatch: what to measure
  std::string refusal;  // kRefuse: the usage line, without its line end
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
//   --help, --version      as soon as read: what follows is not looked at
//
// --names, --report and --do go together; --label, --shift, --years and
// --quiet need them; --years needs a choice from 2 to 5 in --do.
// --check-patch needs --names and takes none of --report, --do, --label,
// --shift and --quiet; --share (a fraction above 0 and below 1), --repeats
// (1 to 100) and --seed (a whole number from 0) need it.  Each option
// is given once.  An option's value may follow as the next argument or after
// "="; a next argument that begins with "--" is taken as a missing value.
// Options may be shortened while they stay unambiguous (getopt_long).
// File names are 1 to 40 characters; a year is 1899 to 2098; text holds no
// line end.  Uses getopt_long's global state: not for two threads at once.
CommandLine parse_command_line(int argc, char* argv[]);

// What --help shows.
std::string usage();

// What --version shows: the version, the compiler and the build date.
std::string version();

// The program as its command line asks: the usage or the version on the
// console (status 0), a refused command line's usage line on `err`
// (status 2), or the session (run in console/tovrin.h) and its status.
int run_program(int argc, char* argv[], Console& console, std::ostream& err, FileSystem& files);

}  // namespace tovrin
