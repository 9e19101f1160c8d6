// Fuzzes the rainfall file reader: the input is split at "\n##\n" into a
// file-names file and up to four rainfall files R1 .. R4.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "input/file_system.h"
#include "input/reader.h"
#include "text/answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(bytes), size);
  std::string parts[5];
  std::size_t at = 0;
  for (int k = 0; k < 5; ++k) {
    std::size_t end = k < 4 ? input.find("\n##\n", at) : std::string::npos;
    parts[k] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) break;
    at = end + 4;
  }
  tovrin::MemoryFileSystem files;
  for (int k = 1; k < 5; ++k) files.add("R" + std::to_string(k), parts[k]);
  tovrin::GaugeData data;
  tovrin::YearWindow window;
  std::istringstream names(parts[0]);
  std::ostringstream report, console;
  tovrin::ReadRequest request;
  for (int reading = 0; reading <= 1; ++reading) {
    request.reading = reading == 0 ? tovrin::Reading::kFirst : tovrin::Reading::kRefresh;
    try {
      tovrin::read_gauges(data, window, names, files, report, console, request);
    } catch (const tovrin::Stop&) {
      return 0;
    }
  }
  // Whatever the files say, the window never reaches outside the year slots.
  if (data.gauge_count > 0 && (window.first_slot() < 1 || window.last_slot() > tovrin::kYearSlots)) __builtin_trap();
  return 0;
}
