// The one stop path and the program's exit statuses.
//
// Fatal conditions (end of input, an answer that is not a number, unreadable
// data files, a report file that cannot be written) throw Stop; the main
// routine catches it, writes the message, flushes the report and returns the
// exit status.  Nothing below the main routine calls exit.
#pragma once

#include <exception>
#include <string>

namespace tovrin {

// Exit statuses of the program.
enum ExitStatus : int {
  kExitOk = 0,            // choice 6, or a choice that ends the program
  kExitDataError = 1,     // a rainfall file or the file-names file cannot be used
  kExitConsoleError = 2,  // console input ended, an answer is not a number, or the
                          // command line cannot run
  kExitReportError = 3,   // the report file cannot be created or written
  kExitInternalError = 4, // a fault inside TOVRIN itself
};

// A fatal stop: `message` is written on the console as one line exactly as
// stored (nothing is written when it is empty); then the program ends with
// `status`.
struct Stop {
  std::string message;
  int status = kExitOk;
};

[[noreturn]] void stop(std::string message, int status);

// The line that explains a stop on a fault inside TOVRIN itself (an
// exception that reached the main routine), written with the status
// kExitInternalError: " TOVRIN STOPPED ON AN INTERNAL ERROR: " and what
// the exception says.
std::string internal_error_message(const std::exception& e);

}  // namespace tovrin
