// The rainfall reader at capacity: 20 rainfall files of 200 yearly records
// each, held in memory (half in the 4-digit, half in the 5-digit layout),
// read by read_gauges as a refresh does.  items_per_second is records
// (yearly lines) per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "input/file_system.h"
#include "input/gauge_data.h"
#include "input/reader.h"
#include "support/rainfall_text.h"
#include "null_stream.h"

namespace tovrin {
namespace {

constexpr int kGauges = 20;
constexpr int kFirstYear = 1899;
constexpr int kYears = 200;

std::string rainfall_file(int gauge) {
  const bool five = gauge % 2 == 0;
  char name[16];
  std::snprintf(name, sizeof name, "GAUGE%02d", gauge);
  unsigned s = 17u * static_cast<unsigned>(gauge);
  return testing::rainfall_text(
      name, kFirstYear, kFirstYear + kYears - 1, five,
      [&](int, int) {
        s = s * 1664525u + 1013904223u;
        const int value = static_cast<int>((s >> 12) % (five ? 30000u : 3000u));
        const char flag = (s >> 4) % 10 == 0 ? '@' : ' ';
        return testing::MonthValue{value, flag};
      },
      -1, 1234.0f);
}

void BM_ReadRainfallFiles(benchmark::State& state) {
  MemoryFileSystem files;
  std::string names_text;
  for (int g = 1; g <= kGauges; ++g) {
    char name[16];
    std::snprintf(name, sizeof name, "GAUGE%02d.DAT", g);
    files.add(name, rainfall_file(g));
    names_text += std::string(name) + "\n";
  }
  std::istringstream names(names_text);
  bench::NullStream report, console;
  GaugeData data;
  YearWindow window;
  ReadRequest request;
  request.reading = Reading::kRefresh;  // a refresh: the gauges are not counted again
  for (auto _ : state) {
    read_gauges(data, window, names, files, report, console, request);
    benchmark::DoNotOptimize(&data);
  }
  state.SetItemsProcessed(state.iterations() * kGauges * kYears);
}
BENCHMARK(BM_ReadRainfallFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovrin
