// The network mode at scale: synthetic networks of N gauges x 125 years
// (support/synthetic_network.h: a regional signal that is correlated over
// about 150 km, 2 % of the months missing), the neighbour search, the
// patch, the completeness, the outliers and the groups timed apart, and the
// tasks of a run together (the patch with its intervals; then with the
// breaks too), on one thread and on every processor; and the export of a
// run's results (every table, the maps, index.html and a page per gauge)
// written to disk, with the size of index.html and of the largest gauge
// page as counters.  The counters
// give the gauges, the threads and the peak resident memory of the process
// so far (getrusage ru_maxrss, which only grows: run one size per process,
// --benchmark_filter, to read the memory of that size).
//
//   build/benchmarks/network_benchmark --benchmark_filter='/1500/'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "export/network_export.h"
#include "input/file_system.h"
#include "network/network_breaks.h"
#include "network/network_skill.h"
#include "network/neighbours.h"
#include "network/network_breaks.h"
#include "network/network_completeness.h"
#include "network/network_groups.h"
#include "network/network_outliers.h"
#include "network/network_data.h"
#include "network/network_patch.h"
#include "network/network_skill.h"
#include "network/parallel.h"
#include "network/network_fixture.h"

namespace tovrin {
namespace {

constexpr int kYears = 125;

// The network of N gauges, made once per size.  Its box grows with N so
// that the gauges keep about the density of a dense national network.
const NetworkData& network(int gauges) {
  static std::map<int, std::unique_ptr<NetworkData>> made;
  auto& slot = made[gauges];
  if (slot) return *slot;
  testing::SyntheticOptions o;
  o.gauges = gauges;
  o.first_year = 1900;
  o.years = kYears;
  o.seed = 7;
  const double side = 2.0 * std::sqrt(gauges / 100.0);  // degrees: 100 gauges on 2 x 2
  o.south = 40.0, o.north = 40.0 + side, o.west = 0.0, o.east = side;
  slot = std::make_unique<NetworkData>(testing::network_data(testing::make_synthetic_network(o)));
  return *slot;
}

int threads_of(const benchmark::State& state) {
  return state.range(1) == 0 ? available_threads() : static_cast<int>(state.range(1));
}

void count(benchmark::State& state, int threads) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["gauges"] = static_cast<double>(state.range(0));
  state.counters["threads"] = threads;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Neighbours(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const int threads = threads_of(state);
  for (auto _ : state) {
    Neighbourhoods hoods = find_neighbours(data, data.window, NeighbourOptions{}, threads);
    benchmark::DoNotOptimize(hoods);
  }
  count(state, threads);
}

void BM_Patch(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const int threads = threads_of(state);
  const Neighbourhoods hoods =
      find_neighbours(data, data.window, NeighbourOptions{}, available_threads());
  for (auto _ : state) {
    NetworkPatch patch = patch_network(data, hoods, threads);
    benchmark::DoNotOptimize(patch);
  }
  count(state, threads);
}

// Both, as a run does them.
void BM_NeighboursAndPatch(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const int threads = threads_of(state);
  for (auto _ : state) {
    const Neighbourhoods hoods = find_neighbours(data, data.window, NeighbourOptions{}, threads);
    NetworkPatch patch = patch_network(data, hoods, threads);
    benchmark::DoNotOptimize(patch);
  }
  count(state, threads);
}

void BM_Completeness(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    NetworkCompleteness c = network_completeness(data, data.window);
    benchmark::DoNotOptimize(c);
  }
  count(state, 1);
}

void BM_Outliers(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const int threads = threads_of(state);
  const Neighbourhoods hoods =
      find_neighbours(data, data.window, NeighbourOptions{}, available_threads());
  for (auto _ : state) {
    NetworkOutliers o = screen_network(data, hoods, true, threads);
    benchmark::DoNotOptimize(o);
  }
  count(state, threads);
}

void BM_Groups(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const Neighbourhoods hoods =
      find_neighbours(data, data.window, NeighbourOptions{}, available_threads());
  const NetworkPatch patch = patch_network(data, hoods, available_threads());
  for (auto _ : state) {
    NetworkGroups g = group_network(data, patch);
    benchmark::DoNotOptimize(g);
  }
  count(state, 1);
}

// The values of a run's tasks: completeness, neighbours, patch with its
// intervals, outliers, groups, and the breaks when asked.
struct TaskValues {
  NetworkCompleteness completeness;
  Neighbourhoods hoods;
  NetworkPatch patch;
  NetworkIntervals intervals;
  NetworkOutliers outliers;
  NetworkGroups groups;
  std::optional<NetworkBreaks> breaks;
};

TaskValues run_tasks(const NetworkData& data, int threads, bool with_breaks) {
  TaskValues v;
  v.completeness = network_completeness(data, data.window);
  v.hoods = find_neighbours(data, data.window, NeighbourOptions{}, threads);
  v.patch = patch_network(data, v.hoods, threads);
  v.intervals = network_intervals(data, data.window, v.hoods, threads);
  v.outliers = screen_network(data, v.hoods, true, threads);
  v.groups = group_network(data, v.patch);
  if (with_breaks) v.breaks = test_network_breaks(data, v.hoods, threads);
  return v;
}

// The tasks of a run but the breaks.
void BM_AllTasks(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const int threads = threads_of(state);
  for (auto _ : state) {
    TaskValues v = run_tasks(data, threads, false);
    benchmark::DoNotOptimize(v);
  }
  count(state, threads);
}

// Every task of a run: the four above and the breaks.
void BM_EveryTask(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const int threads = threads_of(state);
  for (auto _ : state) {
    TaskValues v = run_tasks(data, threads, true);
    benchmark::DoNotOptimize(v);
  }
  count(state, threads);
}

// The export of every task's results, written into a fresh folder in the
// temporary directory on each iteration; the tasks run once, before.
void BM_Export(benchmark::State& state) {
  const NetworkData& data = network(static_cast<int>(state.range(0)));
  const int threads = threads_of(state);
  const TaskValues v = run_tasks(data, available_threads(), true);
  NetworkResults r;
  r.data = &data;
  r.window = data.window;
  r.neighbours = &v.hoods;
  r.patch = &v.patch;
  r.intervals = &v.intervals;
  r.completeness = &v.completeness;
  r.outliers = &v.outliers;
  r.groups = &v.groups;
  r.breaks = &*v.breaks;
  r.threads = threads;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tovrin-export-" + std::to_string(getpid()));
  DiskFileSystem disk;
  std::ostringstream console;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
    NetworkExport out(disk, folder.string(), console);
    benchmark::DoNotOptimize(out.write(r));
    if (out.failed()) state.SkipWithError(console.str().c_str());
  }
  std::uintmax_t largest = 0;
  for (const auto& page : std::filesystem::directory_iterator(folder / "gauges")) {
    largest = std::max(largest, page.file_size());
  }
  state.counters["index_kB"] = static_cast<double>(std::filesystem::file_size(folder / "index.html")) / 1000.0;
  state.counters["largest_gauge_page_kB"] = static_cast<double>(largest) / 1000.0;
  std::filesystem::remove_all(folder);
  count(state, threads);
}

// Sizes x threads (0: every processor).
void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 500, 1500, 5000}) {
    for (int t : {1, 2, 0}) b->Args({n, t});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

// Sizes, for the steps that run on one thread.
void one_thread(benchmark::internal::Benchmark* b) {
  for (int n : {100, 500, 1500, 5000}) b->Args({n, 1});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

BENCHMARK(BM_Neighbours)->Apply(sizes);
BENCHMARK(BM_Patch)->Apply(sizes);
BENCHMARK(BM_NeighboursAndPatch)->Apply(sizes);
BENCHMARK(BM_Completeness)->Apply(one_thread);
BENCHMARK(BM_Outliers)->Apply(sizes);
BENCHMARK(BM_Groups)->Apply(one_thread);
BENCHMARK(BM_AllTasks)->Apply(sizes);
BENCHMARK(BM_Export)->Apply(sizes);
BENCHMARK(BM_EveryTask)->Apply(sizes);

}  // namespace
}  // namespace tovrin
