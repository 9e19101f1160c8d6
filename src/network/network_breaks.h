// Breaks in a network: the homogeneity test of each gauge against its
// neighbours (breaks/relative_test.h, the SNHT of breaks/snht.h), run on
// every gauge with the neighbours the network found for it.
//
// The series.  A gauge's yearly totals over the years of the window, a
// year counting as observed when all 12 of its months were observed (blank
// flag: a value the patch estimated, or any other flag, never enters), and
// likewise each neighbour's.  The neighbours are those of Neighbourhoods,
// best first, each weighted by the square of the correlation of monthly
// anomalies the network found; a neighbour whose correlation is not above
// 0 follows the gauge no better than chance and builds no reference.  A
// year is tested when the gauge and at least kMinNeighboursPerYear (3) of
// those neighbours observed it; a gauge with fewer than kMinTestedYears
// (20) tested years, or fewer than 3 such neighbours, is not tested.
//
// The reference, the ratio, the test and the search for several breaks are
// the kernel's: over the tested years the neighbours' totals, each scaled
// to the gauge (the ratio of the two means over the tested years the
// neighbour observed), are averaged with the weights; the ratio of the
// gauge to that reference is standardised and tested, and split at each
// break found, down to segments of 10 years and at most 5 breaks.
//
// Two looks.  A break in a neighbour is a break in the reference: it shows
// in the gauge's ratio as a break of the gauge's own, weakened by the
// neighbour's weight.  The anomaly correlations that choose the neighbours
// hardly see a break, so a broken gauge stays its neighbours' neighbour.
// The first look tests every gauge with all its neighbours and gives each
// gauge the strength of its breaks (the largest T0 / critical, 0 without a
// break).  The second tests every gauge again, leaving out of its
// reference the neighbours whose breaks are stronger than its own (a
// gauge's true break is stronger than the echo it leaves in the gauges
// that use it, so a broken gauge keeps its neighbours and the gauges around
// it lose it), unless fewer than 3 neighbours would be left; the second
// look is the result.  On constructed networks with a quarter of the
// gauges broken this brings the break-free gauges flagged from 10 to 16 %
// down to 5 % (benchmarks/README.md).
//
// Every sum runs in a fixed order in double on whole values or their
// ratios, and each gauge is worked on alone, so the results are the same
// bits on every machine and for every number of threads.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "breaks/relative_test.h"
#include "network/neighbours.h"
#include "network/network_data.h"

namespace tovrin {

// A break the test found in a gauge's ratio series.
struct FoundBreak {
  int year = 0;                 // the first tested year after the break
  double statistic = 0.0;       // T0 of the segment in which it was found
  double critical = 0.0;        // the 95 % critical value of that segment's length
  int segment_years = 0;        // tested years of that segment
  double ratio_before = 0.0;    // the mean ratio of the final segment before it
  double ratio_after = 0.0;     // ... and after it
  double change_percent = 0.0;  // 100 * (ratio_after / ratio_before - 1)
};

// A run of tested years between breaks (or an end) and its mean ratio.
struct RatioSegment {
  int first_year = 0, last_year = 0;  // its first and last tested year
  int years = 0;                      // tested years in it
  double mean_ratio = 0.0;
};

// One gauge's test.
struct GaugeBreakTest {
  breaks::Outcome outcome = breaks::Outcome::kTooFewNeighbours;
  int candidates = 0;  // neighbours with a correlation above 0 (the test needs 3)
  int left_out = 0;    // of them, left out for breaks of their own
  int neighbours = 0;  // of them, those that built the reference of a tested year
  // Per tested year, increasing (built whatever the outcome, so that a
  // gauge not tested still says how many years it had).
  std::vector<int> years;
  std::vector<double> total;      // the gauge's yearly total
  std::vector<double> reference;  // the neighbours' weighted, scaled total
  std::vector<double> ratio;      // total / reference: the series tested
  std::vector<int> neighbours_in_year;  // neighbours that built that year's reference
  std::vector<FoundBreak> breaks;       // in year order; none unless tested
  std::vector<RatioSegment> segments;   // one more than the breaks; none unless tested

  bool tested() const { return outcome == breaks::Outcome::kTested; }
  int tested_years() const { return static_cast<int>(years.size()); }
};

struct NetworkBreaks {
  YearWindow window;
  std::vector<GaugeBreakTest> gauges;  // per gauge index: the second look
  std::vector<double> strength;        // per gauge index: of the first look

  int tested() const;       // gauges tested
  int homogeneous() const;  // tested, no break found
  int with_breaks() const;  // tested, a break or more found
  int break_count() const;  // breaks found in all gauges
};

// Tests every gauge of `data` over hoods.window against its neighbours in
// `hoods`, on `threads` threads; progress(gauges done) as for_each_index
// calls it.
NetworkBreaks test_network_breaks(const NetworkData& data, const Neighbourhoods& hoods, int threads,
                                  const std::function<void(int done)>& progress = {});

// The steps of test_network_breaks, for the check that inserts breaks.

// A gauge's yearly totals over the years of `window` (index 0 = its first
// year), observed when all 12 months are.  From `break_year` on every
// monthly value is first multiplied by `factor` and rounded to the nearest
// whole value, as a break in the record would have left it.
inline constexpr int kNoBreakYear = 1 << 30;
breaks::YearlyTotals network_yearly_totals(const NetworkGauge& gauge, const YearWindow& window,
                                           int break_year = kNoBreakYear, double factor = 1.0);

// The test of a gauge of yearly totals `gauge` against `neighbours`, whose
// yearly totals are totals[neighbour.index], all over `window`: with
// `strength` (per gauge index, of the first look) the second look, else
// the first.
GaugeBreakTest test_gauge_breaks(const breaks::YearlyTotals& gauge,
                                 std::span<const breaks::YearlyTotals> totals,
                                 std::span<const Neighbour> neighbours, const YearWindow& window,
                                 std::span<const double> strength = {});

// The strength of a gauge's breaks: the largest statistic / critical of
// its breaks, 0 without one.
double break_strength(const GaugeBreakTest& test);

}  // namespace tovrin
