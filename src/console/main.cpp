// tovrin: the interactive program.  Everything lives in the library; this is
// only the process entry point.
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "console/options.h"
#include "input/file_system.h"
#include "text/answers.h"

int main(int argc, char* argv[]) {
  // A file-size limit makes a write fail (and the report's failure be told)
  // instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  // A typing slip at a terminal is asked again; from a file or a pipe it stops.
  const tovrin::AnswerInput input =
      isatty(STDIN_FILENO) ? tovrin::AnswerInput::kTerminal : tovrin::AnswerInput::kScript;
  tovrin::Console console(std::cin, std::cout, input);
  tovrin::DiskFileSystem files;
  // The network mode's progress line is rewritten in place, at a terminal only.
  const tovrin::ProgressLine progress =
      isatty(STDOUT_FILENO) ? tovrin::ProgressLine::kTerminal : tovrin::ProgressLine::kNone;
  return tovrin::run_program(argc, argv, console, std::cerr, files, progress);
}
