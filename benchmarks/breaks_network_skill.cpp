// How well the network mode finds breaks, on constructed networks, through
// its own neighbours and series: the network's data set, find_neighbours
// (monthly anomalies, the best 10) and test_network_breaks, as
// `tovrin --network --do breaks` runs them.
//
// Each network: 20 gauges by 100 years (1901-2000) of the synthetic
// generator's defaults (lognormal monthly values, regional signal of
// standard deviation 0.6 and gauge noise 0.3 in the logarithm, so that
// gauges at one place correlate 0.8; a seasonal cycle; 2 % of the months
// missing).  A quarter of the gauges (5, drawn) get one break each: every
// value from the break's year on times 1 + size or 1 - size (sign drawn),
// the year drawn among the gauge's tested years with at least 5 tested
// years on either side (tested by the network mode on the same network
// without breaks).  The network with its breaks is then read as the
// network mode reads it, its neighbours found and every gauge tested.
//
// Reported per size, over SEEDS networks: the share of inserted breaks
// found within +-2 years, the share of broken gauges with any break, and
// the share of the break-free gauges with any break reported, each with
// its standard error across networks (the gauges of one network share
// their neighbours, so their verdicts are not independent); size 0 is the
// same networks without any break.  The networks are worked on in
// parallel, each on one thread; the result does not depend on THREADS.
//
// Usage: breaks_network_skill [SEEDS [THREADS [NEIGHBOURS [first]]]]
//   (defaults 200 networks, every processor, 10 neighbours; "first" scores
//   the first look alone, every neighbour in every reference)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "network/neighbours.h"
#include "network/network_breaks.h"
#include "network/network_fixture.h"
#include "network/parallel.h"
#include "share_tally.h"
#include "support/random_numbers.h"

namespace {

using namespace tovrin;

constexpr int kGauges = 20;
constexpr int kBroken = 5;  // a quarter of the gauges
constexpr int kWithin = 2;  // years
int neighbours_kept = 10;
bool first_look_only = false;

// One network's counts.
struct Counts {
  int found = 0, detected = 0, broken = 0;  // inserted breaks found, broken gauges with any
  int flagged = 0, clean = 0;               // break-free tested gauges flagged, of all
  int untested = 0, tested_years = 0, tested = 0;
};

using bench::Tally;

NetworkBreaks network_test(const testing::SyntheticNetwork& network) {
  const NetworkData data = testing::network_data(network);
  NeighbourOptions o;
  o.most = neighbours_kept;
  const Neighbourhoods hoods = find_neighbours(data, data.window, o, 1);
  if (!first_look_only) return test_network_breaks(data, hoods, 1);
  NetworkBreaks first;
  std::vector<breaks::YearlyTotals> totals;
  for (const NetworkGauge& g : data.gauges) totals.push_back(network_yearly_totals(g, data.window));
  for (int g = 0; g < data.gauge_count(); ++g) {
    first.gauges.push_back(test_gauge_breaks(totals[static_cast<std::size_t>(g)], totals,
                                             hoods.neighbours(g), data.window));
  }
  return first;
}

Counts run_network(std::uint64_t seed, double size) {
  testing::SyntheticOptions o;
  o.gauges = kGauges;
  o.seed = seed;
  std::vector<bool> broken(kGauges, false);
  if (size > 0.0) {
    const NetworkBreaks plain = network_test(testing::make_synthetic_network(o));
    testing::Random draw(testing::mix_seed(seed, 77));
    for (int k = 0; k < kBroken;) {
      const int g = draw.below(kGauges);
      const GaugeBreakTest& t = plain.gauges[static_cast<std::size_t>(g)];
      const int n = t.tested_years();
      if (broken[static_cast<std::size_t>(g)] || !t.tested()) continue;
      broken[static_cast<std::size_t>(g)] = true;
      const int at = breaks::kMinSideYears + draw.below(n - 2 * breaks::kMinSideYears + 1);
      const double factor = draw.uniform() < 0.5 ? 1.0 + size : 1.0 - size;
      o.breaks.push_back({g, t.years[static_cast<std::size_t>(at)], factor});
      ++k;
    }
  }
  const NetworkBreaks result = network_test(testing::make_synthetic_network(o));
  Counts c;
  for (const testing::SyntheticBreak& b : o.breaks) {
    const GaugeBreakTest& t = result.gauges[static_cast<std::size_t>(b.gauge)];
    bool hit = false;
    for (const FoundBreak& f : t.breaks) hit = hit || std::abs(f.year - b.year) <= kWithin;
    c.found += hit;
    c.detected += !t.breaks.empty();
    ++c.broken;
  }
  for (int g = 0; g < kGauges; ++g) {
    const GaugeBreakTest& t = result.gauges[static_cast<std::size_t>(g)];
    if (!t.tested()) {
      ++c.untested;
      continue;
    }
    ++c.tested;
    c.tested_years += t.tested_years();
    if (broken[static_cast<std::size_t>(g)]) continue;
    ++c.clean;
    c.flagged += !t.breaks.empty();
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 200;
  const int threads = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : available_threads();
  if (argc > 3) neighbours_kept = std::atoi(argv[3]);
  first_look_only = argc > 4 && std::strcmp(argv[4], "first") == 0;
  std::printf("%d networks of %d gauges x 100 years per size, %d breaks each; the network "
              "mode's neighbours (%d) and series%s\n",
              seeds, kGauges, kBroken, neighbours_kept, first_look_only ? ", first look only" : "");
  std::printf("size  found+-2y  (se)   any break  flagged-free  (se)   tested years  untested\n");
  for (double size : {0.0, 0.10, 0.20, 0.30}) {
    std::vector<Counts> counts(static_cast<std::size_t>(seeds));
    for_each_index(seeds, threads, [&](int s, int) {
      counts[static_cast<std::size_t>(s)] = run_network(static_cast<std::uint64_t>(s + 1), size);
    });
    Tally found, detected, flagged;
    long years = 0, tested = 0, untested = 0;
    for (const Counts& c : counts) {
      found.add(c.found, c.broken);
      detected.add(c.detected, c.broken);
      flagged.add(c.flagged, c.clean);
      years += c.tested_years;
      tested += c.tested;
      untested += c.untested;
    }
    const double mean_years = tested ? static_cast<double>(years) / tested : 0.0;
    if (size == 0.0) {
      std::printf("  0%%       -              -        %6.1f%%     (%4.1f)   %6.1f       %ld   [%ld gauges]\n",
                  100 * flagged.share(), 100 * flagged.standard_error(), mean_years, untested,
                  flagged.cases);
      continue;
    }
    std::printf("%3.0f%%  %6.1f%%  (%4.1f)  %6.1f%%     %6.1f%%     (%4.1f)   %6.1f       %ld   [%ld breaks, %ld free gauges]\n",
                100 * size, 100 * found.share(), 100 * found.standard_error(),
                100 * detected.share(), 100 * flagged.share(), 100 * flagged.standard_error(),
                mean_years, untested, found.cases, flagged.cases);
  }
  return 0;
}
