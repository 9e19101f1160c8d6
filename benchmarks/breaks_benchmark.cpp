// The homogeneity test of every gauge of a large network: 1,500 gauges by
// 125 years (1899-2023) of the synthetic generator (a regional field over a
// 6 x 8 degree box, 2 % of months missing, a quarter of the gauges with a
// 20 % break), each gauge tested against its 10 best-correlated others.
//
// BM_TestEveryGauge times the test proper (the reference series, the
// ratio, the segmentation) of all 1,500 gauges on 1 and 2 threads, each
// thread taking gauges by number from a shared counter and writing each
// result into the gauge's own slot; the counter "breaks" is the same for
// every thread count.  BM_NeighbourStandIn times the all-pairs choice of
// the neighbours that this benchmark uses in place of the network's (the
// correlation of yearly totals), for scale only: the network chooses its
// neighbours once for every task.
//
// BM_NetworkBreaks times the breaks task of the network mode on the same
// gauges: test_network_breaks with the network's own neighbours (found
// once, before the timing), both looks, on 1 and 2 threads; BM_CheckBreaks
// the whole of tovrin --network --check-breaks (neighbours, the test of
// every gauge as read, and the copies with breaks: 3 repeats, a quarter of
// the gauges, 3 sizes) on 2 threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "breaks/relative_test.h"
#include "network/network_break_skill.h"
#include "network/network_breaks.h"
#include "network/network_fixture.h"
#include "support/synthetic_breaks.h"

namespace tovrin {
namespace {

constexpr int kGauges = 1500;
constexpr int kNeighbours = 10;

struct LargeNetwork {
  std::vector<breaks::YearlyTotals> totals;
  std::vector<std::vector<breaks::Neighbour>> neighbours;
};

testing::SyntheticOptions large_options() {
  testing::SyntheticOptions o;
  o.gauges = kGauges;
  o.first_year = 1899;
  o.years = 125;
  o.south = 46.0, o.north = 52.0, o.west = -4.0, o.east = 4.0;
  for (int g = 0; g < kGauges; g += 4) o.breaks.push_back({g, 1899 + 30 + g % 60, 1.2});
  return o;
}

const LargeNetwork& large_network() {
  static const LargeNetwork network = [] {
    LargeNetwork n;
    n.totals = testing::network_totals(testing::make_synthetic_network(large_options()));
    for (int g = 0; g < kGauges; ++g) n.neighbours.push_back(testing::best_neighbours(n.totals, g, kNeighbours));
    return n;
  }();
  return network;
}

void BM_TestEveryGauge(benchmark::State& state) {
  const LargeNetwork& network = large_network();
  const int threads = static_cast<int>(state.range(0));
  std::vector<breaks::GaugeBreaks> results(kGauges);
  for (auto _ : state) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back([&] {
        for (int g = next++; g < kGauges; g = next++) {
          results[static_cast<std::size_t>(g)] =
              breaks::test_gauge(network.totals[static_cast<std::size_t>(g)],
                                 network.neighbours[static_cast<std::size_t>(g)]);
        }
      });
    }
    for (std::thread& t : pool) t.join();
    benchmark::ClobberMemory();
  }
  int found = 0;
  for (const breaks::GaugeBreaks& r : results) found += static_cast<int>(r.breaks.size());
  state.counters["breaks"] = found;
  state.counters["gauges"] = kGauges;
}
BENCHMARK(BM_TestEveryGauge)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NeighbourStandIn(benchmark::State& state) {
  const LargeNetwork& network = large_network();
  for (auto _ : state) {
    for (int g = 0; g < kGauges; ++g) {
      benchmark::DoNotOptimize(testing::best_neighbour_ids(network.totals, g, kNeighbours));
    }
  }
}
BENCHMARK(BM_NeighbourStandIn)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same gauges as the network mode holds them, and their neighbours.
struct LargeNetworkData {
  NetworkData data;
  Neighbourhoods hoods;
};

const LargeNetworkData& large_network_data() {
  static const LargeNetworkData network = [] {
    LargeNetworkData n;
    n.data = testing::network_data(testing::make_synthetic_network(large_options()));
    n.hoods = find_neighbours(n.data, n.data.window, NeighbourOptions{}, 2);
    return n;
  }();
  return network;
}

void BM_NetworkBreaks(benchmark::State& state) {
  const LargeNetworkData& network = large_network_data();
  const int threads = static_cast<int>(state.range(0));
  NetworkBreaks result;
  for (auto _ : state) {
    result = test_network_breaks(network.data, network.hoods, threads);
    benchmark::ClobberMemory();
  }
  state.counters["breaks"] = result.break_count();
  state.counters["tested"] = result.tested();
}
BENCHMARK(BM_NetworkBreaks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CheckBreaks(benchmark::State& state) {
  const LargeNetworkData& network = large_network_data();
  const int threads = static_cast<int>(state.range(0));
  BreakSkill skill;
  for (auto _ : state) {
    skill = check_network_breaks(network.data, network.data.window, NeighbourOptions{},
                                 BreakSkillOptions{}, threads);
    benchmark::ClobberMemory();
  }
  state.counters["inserted"] = static_cast<double>(skill.cases.size());
  int found = 0;
  for (const InsertedBreak& c : skill.cases) found += c.found;
  state.counters["found"] = found;
}
BENCHMARK(BM_CheckBreaks)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace tovrin
