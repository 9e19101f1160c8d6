#include "text/stop.h"

#include <stdexcept>
#include <utility>

namespace tovrin {

namespace {

struct StopLine {
  StopReason reason;
  std::string_view text;  // "{}" where a part goes
  int status;
};

// Each stop's one line and status, in the order of StopReason.
constexpr StopLine kStops[] = {
    {StopReason::kQuit, " There UGO !", kExitOk},
    {StopReason::kConsoleInputEnded, " CONSOLE INPUT ENDED - TOVRIN STOPS", kExitConsoleError},
    {StopReason::kAnswerNotANumber, " THE ANSWER \"{}\" IS NOT A NUMBER - TOVRIN STOPS",
     kExitConsoleError},
    {StopReason::kNamesFileListsNothing,
     " THE FILE-NAMES FILE LISTS NO RAINFALL FILE - NOTHING TO DO", kExitDataError},
    {StopReason::kNamesFileUnreadable,
     " THE FILE-NAMES FILE {} DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS", kExitDataError},
    {StopReason::kReportCannotBeCreated, " THE REPORT FILE {} CANNOT BE CREATED - TOVRIN STOPS",
     kExitReportError},
    {StopReason::kReportIsInput, " THE REPORT FILE {} IS AN INPUT FILE OF TOVRIN - TOVRIN STOPS",
     kExitReportError},
    {StopReason::kReportFailed, " WRITING THE REPORT FILE FAILED", kExitReportError},
    {StopReason::kYearsOutsideData,
     " --years {}:{} LIES OUTSIDE THE YEARS OF THE DATA, {} TO {} - TOVRIN STOPS",
     kExitConsoleError},
    {StopReason::kExportFolderIsFile, " THE EXPORT FOLDER {} IS A FILE - TOVRIN STOPS",
     kExitReportError},
    {StopReason::kWindowHoldsNoYearToCheck, " THE YEAR WINDOW HOLDS NO YEAR - NOTHING TO CHECK",
     kExitDataError},
    {StopReason::kNothingToHide,
     " NO GAUGE HAS ENOUGH OBSERVED VALUES IN THE WINDOW TO HIDE ANY - NOTHING TO CHECK",
     kExitDataError},
    {StopReason::kDataFileNotFound, "CANNOT FIND THAT DATA FILE - TRY AGAIN", kExitDataError},
    {StopReason::kDataFileCannotBeOpened, " ERROR OPENING THE INPUT FILE", kExitDataError},
    {StopReason::kRainfallFileEmpty, " RAINFALL FILE {} IS EMPTY", kExitDataError},
    {StopReason::kRainfallFileWithoutYears,
     " RAINFALL FILE {} HAS NO FIRST AND LAST YEAR IN COLUMNS 11-20 OF ITS FIRST LINE",
     kExitDataError},
    {StopReason::kRainfallYearsAfterLast,
     " RAINFALL FILE {} HOLDS YEARS AFTER {}, THE LAST YEAR TOVRIN CAN STORE", kExitDataError},
    {StopReason::kRainfallFileShort, " THE END OF A RAINFALL FILE WAS READ", kExitDataError},
    {StopReason::kRainfallNumberUnreadable,
     " UNREADABLE NUMBER IN RAINFALL FILE {}, LINE {}, COLUMNS {}-{}", kExitDataError},
    {StopReason::kStationsFileUnreadable,
     " THE STATIONS FILE {} DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS", kExitDataError},
    {StopReason::kNoRainfallFileRead,
     " NO RAINFALL FILE LISTED IN {} COULD BE READ - NOTHING TO DO", kExitDataError},
    {StopReason::kNoGaugeToBreak,
     " NO GAUGE HAS 20 YEARS IN WHICH IT AND 3 OF ITS NEIGHBOURS OBSERVED ALL 12 MONTHS - "
     "NOTHING TO CHECK",
     kExitDataError},
};

const StopLine& line_of(StopReason reason) {
  const auto k = static_cast<std::size_t>(reason);
  if (k >= std::size(kStops) || kStops[k].reason != reason) {
    throw std::logic_error("a stop without its line in the table");
  }
  return kStops[k];
}

}  // namespace

void stop(std::string message, int status) { throw Stop{std::move(message), status}; }

std::string stop_message(StopReason reason, std::initializer_list<std::string_view> parts) {
  const std::string_view text = line_of(reason).text;
  std::string message;
  auto part = parts.begin();
  std::size_t from = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos;
       at = text.find("{}", from)) {
    message.append(text.substr(from, at - from));
    if (part == parts.end()) throw std::logic_error("a stop given fewer parts than its line has");
    message.append(*part++);
    from = at + 2;
  }
  if (part != parts.end()) throw std::logic_error("a stop given more parts than its line has");
  message.append(text.substr(from));
  return message;
}

int stop_status(StopReason reason) { return line_of(reason).status; }

void stop(StopReason reason, std::initializer_list<std::string_view> parts) {
  throw Stop{stop_message(reason, parts), stop_status(reason)};
}

std::string internal_error_message(const std::exception& e) {
  return std::string(" TOVRIN STOPPED ON AN INTERNAL ERROR: ") + e.what();
}

}  // namespace tovrin
