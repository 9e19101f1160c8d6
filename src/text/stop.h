// The one stop path and the program's exit statuses.
//
// Fatal conditions (end of input, an answer that is not a number, unreadable
// data files, a report file that cannot be written) throw Stop; the main
// routine catches it, writes the message, flushes the report and returns the
// exit status.  Nothing below the main routine calls exit.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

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

// Every way TOVRIN stops, or reports a failure as it ends, with its message
// and exit status in one table (kStops in stop.cpp).
enum class StopReason {
  kQuit,                       // choice 6
  kConsoleInputEnded,
  kAnswerNotANumber,           // {answer}
  kNamesFileListsNothing,
  kNamesFileUnreadable,        // {file}: a batch run or the patch check cannot ask again
  kReportCannotBeCreated,      // {file}
  kReportIsInput,              // {file}: likewise
  kReportFailed,
  kYearsOutsideData,           // {first}, {last}, {data's first}, {data's last}
  kExportFolderIsFile,         // {folder}
  kWindowHoldsNoYearToCheck,
  kNothingToHide,
  kDataFileNotFound,
  kDataFileCannotBeOpened,
  kRainfallFileEmpty,          // {file}
  kRainfallFileWithoutYears,   // {file}
  kRainfallYearsAfterLast,     // {file}, {last year TOVRIN stores}
  kRainfallFileShort,
  kRainfallNumberUnreadable,   // {file}, {line}, {first column}, {last column}
  kStationsFileUnreadable,     // {file}: the network mode's --stations
  kNoRainfallFileRead,         // {file-names file}: the network mode read none of its files
  kNoGaugeToBreak,             // the breaks check: no gauge could be tested
};

// The message of `reason` with `parts` put in place of its "{}", in order,
// and its exit status.
std::string stop_message(StopReason reason, std::initializer_list<std::string_view> parts = {});
int stop_status(StopReason reason);

// Stops (throws Stop) with the message and status of `reason`.
[[noreturn]] void stop(StopReason reason, std::initializer_list<std::string_view> parts = {});

// The line that explains a stop on a fault inside TOVRIN itself (an
// exception that reached the main routine), written with the status
// kExitInternalError: " TOVRIN STOPPED ON AN INTERNAL ERROR: " and what
// the exception says.
std::string internal_error_message(const std::exception& e);

}  // namespace tovrin
