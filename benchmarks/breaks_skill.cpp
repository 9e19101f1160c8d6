// How well the homogeneity test finds breaks, on constructed networks.
//
// Each network: 20 gauges by 100 years (1901-2000) of the synthetic
// generator's defaults (lognormal monthly values, regional signal of
// standard deviation 0.6 and gauge noise 0.3 in the logarithm, so that
// gauges at one place correlate 0.8 and the nearest ones about 0.78; a
// seasonal cycle; 2 % of the months missing).  A quarter of the gauges (5,
// drawn) get one break each: every value from the break's year on times
// 1 + size or 1 - size (sign drawn), the year drawn among the gauge's
// tested years with at least 5 tested years on either side (from the same
// network without breaks).  Every gauge is then tested against its 10
// best-correlated other gauges (yearly totals; the network's neighbours
// stand in), breaks included.
//
// Reported per size, over SEEDS networks: the share of inserted breaks
// found within +-2 years, and the share of break-free gauges with any break
// reported, each with its standard error taken across networks (the gauges
// of one network share their neighbours, so their verdicts are not
// independent).
//
// Usage: breaks_skill [SEEDS [log]]   (default 200 networks per size; "log"
// tests the logarithm of the ratio instead of the ratio)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "breaks/relative_test.h"
#include "share_tally.h"
#include "support/synthetic_breaks.h"

namespace {

using namespace tovrin;

enum class Series { kRatio, kLogRatio, kMonthlyLogRatio };
Series series_kind = Series::kRatio;

constexpr int kGauges = 20;
constexpr int kBroken = 5;       // a quarter of the gauges
constexpr int kWithin = 2;       // years
constexpr int kNeighbours = 10;

using bench::Tally;

// The variant "monthly": for each tested year the mean over its 12 months of
// ln(gauge / reference), the reference of each month built as the yearly
// one (the same neighbours and weights, scaled per calendar month over the
// tested years).  Monthly values of very different size weigh alike, which
// a yearly total does not do.
std::vector<double> monthly_log_ratio(const testing::SyntheticNetwork& network, int gauge,
                                      const std::vector<int>& neighbour_ids,
                                      const std::vector<double>& weights,
                                      const std::vector<int>& years) {
  const int first = network.first_year();
  const testing::SyntheticGauge& g = network.gauges[static_cast<std::size_t>(gauge)];
  std::vector<double> y(years.size(), 0.0);
  for (int m = 1; m <= tovrin::kMonths; ++m) {
    std::vector<double> scale(neighbour_ids.size(), 0.0);
    for (std::size_t j = 0; j < neighbour_ids.size(); ++j) {
      const testing::SyntheticGauge& n = network.gauges[static_cast<std::size_t>(neighbour_ids[j])];
      double sg = 0.0, sn = 0.0;
      for (int t : years) {
        bool complete = true;
        for (int k = 1; k <= tovrin::kMonths; ++k) complete = complete && n.observed(first + t, k);
        if (!complete) continue;
        sg += g.value(first + t, m);
        sn += n.value(first + t, m);
      }
      scale[j] = sn > 0.0 ? sg / sn : 0.0;
    }
    for (std::size_t i = 0; i < years.size(); ++i) {
      const int year = first + years[i];
      double sum = 0.0, w = 0.0;
      for (std::size_t j = 0; j < neighbour_ids.size(); ++j) {
        const testing::SyntheticGauge& n = network.gauges[static_cast<std::size_t>(neighbour_ids[j])];
        bool complete = true;
        for (int k = 1; k <= tovrin::kMonths; ++k) complete = complete && n.observed(year, k);
        if (!complete || scale[j] == 0.0) continue;
        sum += weights[j] * scale[j] * n.value(year, m);
        w += weights[j];
      }
      const double reference = std::max(sum / w, 1.0);
      y[i] += std::log(std::max(g.value(year, m), 1) / reference) / tovrin::kMonths;
    }
  }
  return y;
}

std::vector<breaks::GaugeBreaks> test_all(const testing::SyntheticNetwork& network) {
  const std::vector<breaks::YearlyTotals> totals = testing::network_totals(network);
  std::vector<breaks::GaugeBreaks> results;
  for (int g = 0; g < static_cast<int>(totals.size()); ++g) {
    std::vector<double> correlations;
    const std::vector<int> ids = testing::best_neighbour_ids(totals, g, kNeighbours, &correlations);
    std::vector<breaks::Neighbour> neighbours;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      neighbours.push_back({totals[static_cast<std::size_t>(ids[i])], correlations[i]});
    }
    breaks::GaugeBreaks r = breaks::test_gauge(totals[static_cast<std::size_t>(g)], neighbours);
    if (series_kind != Series::kRatio && r.outcome == breaks::Outcome::kTested) {
      std::vector<double> y;
      if (series_kind == Series::kLogRatio) {
        for (double q : r.series.ratio) y.push_back(std::log(std::max(q, 1e-3)));
      } else {
        std::vector<double> weights;
        for (double c : correlations) weights.push_back(c * c);
        y = monthly_log_ratio(network, g, ids, weights, r.series.years);
      }
      r.breaks.clear();
      for (const breaks::Break& b : breaks::find_breaks(y)) {
        r.breaks.push_back({r.series.years[static_cast<std::size_t>(b.first_after)], b});
      }
    }
    results.push_back(std::move(r));
  }
  return results;
}

struct Score {
  Tally found, detected, flagged, extra;
};

void run_network(std::uint64_t seed, double size, Score& score) {
  testing::SyntheticOptions o;
  o.gauges = kGauges;
  o.seed = seed;
  const std::vector<breaks::GaugeBreaks> plain = test_all(testing::make_synthetic_network(o));

  testing::Random draw(testing::mix_seed(seed, 77));
  std::vector<bool> broken(kGauges, false);
  for (int k = 0; k < kBroken;) {
    const int g = draw.below(kGauges);
    const int n = plain[static_cast<std::size_t>(g)].tested_years();
    if (broken[static_cast<std::size_t>(g)] || n < 2 * breaks::kMinSideYears + 1) continue;
    broken[static_cast<std::size_t>(g)] = true;
    const int at = breaks::kMinSideYears + draw.below(n - 2 * breaks::kMinSideYears + 1);
    const double factor = draw.uniform() < 0.5 ? 1.0 + size : 1.0 - size;
    o.breaks.push_back(
        {g, o.first_year + plain[static_cast<std::size_t>(g)].series.years[static_cast<std::size_t>(at)],
         factor});
    ++k;
  }
  const testing::SyntheticNetwork network = testing::make_synthetic_network(o);
  const std::vector<breaks::GaugeBreaks> results = test_all(network);

  int found = 0, detected = 0, flagged = 0, clean = 0, extra = 0;
  for (const testing::SyntheticBreak& b : o.breaks) {
    bool hit = false;
    detected += !results[static_cast<std::size_t>(b.gauge)].breaks.empty();
    for (const breaks::GaugeBreak& r : results[static_cast<std::size_t>(b.gauge)].breaks) {
      if (std::abs(network.first_year() + r.year - b.year) <= kWithin) hit = true;
      else ++extra;
    }
    found += hit;
  }
  for (int g = 0; g < kGauges; ++g) {
    const breaks::GaugeBreaks& r = results[static_cast<std::size_t>(g)];
    if (broken[static_cast<std::size_t>(g)] || r.outcome != breaks::Outcome::kTested) continue;
    ++clean;
    flagged += !r.breaks.empty();
  }
  score.found.add(found, kBroken);
  score.detected.add(detected, kBroken);
  score.flagged.add(flagged, clean);
  score.extra.add(extra, kBroken);
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 200;
  if (argc > 2 && std::strcmp(argv[2], "log") == 0) series_kind = Series::kLogRatio;
  if (argc > 2 && std::strcmp(argv[2], "monthly") == 0) series_kind = Series::kMonthlyLogRatio;
  const char* names[] = {"the ratio of yearly totals", "ln(ratio)", "the mean monthly ln(ratio)"};
  std::printf("%d networks of %d gauges x 100 years per size, %d breaks each; test on %s\n", seeds,
              kGauges, kBroken, names[static_cast<int>(series_kind)]);
  std::printf("size  found+-2y  (se)   any break  flagged-free  (se)  other breaks/broken gauge\n");
  for (double size : {0.0, 0.10, 0.20, 0.30}) {
    Score score;
    for (int s = 1; s <= seeds; ++s) run_network(static_cast<std::uint64_t>(s), size, score);
    if (size == 0.0) {  // factors of 1: no break anywhere
      std::printf("  0%%       -              -        %6.1f%%     (%4.1f)         [%ld gauges]\n",
                  100 * score.flagged.share(), 100 * score.flagged.standard_error(),
                  score.flagged.cases);
      continue;
    }
    std::printf("%3.0f%%  %6.1f%%  (%4.1f)  %6.1f%%     %6.1f%%     (%4.1f)  %.2f   [%ld breaks, %ld free gauges]\n",
                100 * size, 100 * score.found.share(), 100 * score.found.standard_error(),
                100 * score.detected.share(),
                100 * score.flagged.share(), 100 * score.flagged.standard_error(),
                score.extra.share(), score.found.cases, score.flagged.cases);
  }
  return 0;
}
