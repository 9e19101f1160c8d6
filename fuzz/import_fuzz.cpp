// Fuzzes tovrin-import: the input is a CSV or, when it begins with "#4\n" or
// "#2\n", a GHCN-M version 4 file or a version 2 file (station
// 99900001000 asked for).  Whatever it holds, the importer either refuses it
// or composes files that TOVRIN's reader reads without a stop, one gauge per
// rainfall file (the first 20 of them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "import/importer.h"
#include "input/file_system.h"
#include "input/reader.h"
#include "text/stop.h"

namespace {

tovrin::import::ImportOptions options_for(std::string& input) {
  tovrin::import::ImportOptions options;
  if (input.starts_with("#4\n")) {
    options.format = tovrin::import::InputFormat::kGhcnm4;
    input.erase(0, 3);
  } else if (input.starts_with("#2\n")) {
    options.format = tovrin::import::InputFormat::kGhcnm2;
    options.stations = {"99900001000"};
    input.erase(0, 3);
  }
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(bytes), size);
  const tovrin::import::ImportOptions options = options_for(input);
  std::istringstream in(input);
  tovrin::import::ImportPlan plan;
  try {
    plan = tovrin::import::plan_import({{"in", &in}}, options);
  } catch (const tovrin::import::ImportError&) {
    return 0;
  }
  tovrin::MemoryFileSystem files;
  for (const auto& file : plan.files) files.add(file.name, file.text);
  std::istringstream names(files.contents(options.names_file));
  tovrin::GaugeData data;
  tovrin::YearWindow window;
  std::ostringstream report, console;
  try {
    tovrin::read_gauges(data, window, names, files, report, console, tovrin::ReadRequest{});
  } catch (const tovrin::Stop&) {
    __builtin_trap();  // the importer wrote a file its reader cannot read
  }
  // Two files besides the rainfall files: the names file and STATIONS.CSV;
  // the session reads the first 20 of any number (and says so).
  const int rainfall_files = static_cast<int>(plan.files.size()) - 2;
  if (data.gauge_count != std::min(rainfall_files, tovrin::kMaxGauges)) __builtin_trap();
  if (rainfall_files <= tovrin::kMaxGauges && !console.str().empty()) {
    __builtin_trap();  // no year field out of its place
  }
  return 0;
}
