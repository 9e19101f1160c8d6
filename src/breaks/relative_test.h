// The relative homogeneity test of one gauge: its yearly totals divided by
// a reference series built from its neighbours' yearly totals, then the
// search for breaks of snht.h on that ratio.
//
// The caller (the network) assembles the inputs: for the gauge and for each
// of its neighbours, the yearly totals over the same run of years, each
// year marked observed when all 12 of its months were observed (blank
// flag; a patched value never enters), and each neighbour's correlation
// with the gauge.  Everything here is a pure function of those values.
#pragma once

#include <span>
#include <vector>

#include "breaks/snht.h"

namespace tovrin::breaks {

inline constexpr int kMinTestedYears = 20;        // a gauge with fewer tested years is not tested
inline constexpr int kMinNeighboursPerYear = 3;   // neighbours observed for a year to be tested

// Yearly totals over a run of years (index 0 = the run's first year);
// `observed` has the size of `total`.  The total of a year that is not
// observed is ignored.
struct YearlyTotals {
  std::vector<double> total;
  std::vector<bool> observed;  // all 12 months observed
};

struct Neighbour {
  YearlyTotals years;        // over the same run of years as the gauge
  double correlation = 0.0;  // with the gauge; its square is the weight
};

// The reference and the ratio over the tested years.
//
// A neighbour is usable when its correlation is finite and not 0, its
// totals cover the gauge's run of years, and its mean total over the
// tested years it observed is above 0.  A year is tested when the gauge
// observed it, at least kMinNeighboursPerYear usable neighbours observed
// it, and its reference is above 0.  Over the tested years,
//     scale_j     = mean of the gauge's totals / mean of neighbour j's,
//                   both over the tested years that j observed,
//     reference_t = sum_j r_j^2 * scale_j * total_jt / sum_j r_j^2,
//                   over the usable neighbours j that observed year t,
//     ratio_t     = gauge_t / reference_t.
// (The tested years and the usable neighbours depend on each other; both
// are narrowed together until neither changes.)  Sums run in the order of
// the years and of the neighbours as given.
struct ReferenceSeries {
  std::vector<int> years;          // the tested years, as indices into the run
  std::vector<double> gauge;       // the gauge's totals in those years
  std::vector<double> reference;
  std::vector<double> ratio;
  std::vector<int> neighbours_in_year;  // usable neighbours that built each year's reference
  std::vector<bool> used;          // per neighbour given: built the reference of some year
  int neighbours_used = 0;         // how many did
};
ReferenceSeries reference_series(const YearlyTotals& gauge, std::span<const Neighbour> neighbours);

// Why a gauge was or was not tested.
enum class Outcome {
  kTested,
  kTooFewNeighbours,  // fewer than kMinNeighboursPerYear usable neighbours at all
  kTooFewYears,       // fewer than kMinTestedYears tested years
};

// A break of the gauge: the break of snht.h, with the year in the run.
struct GaugeBreak {
  int year = 0;  // index into the run of the first tested year after the break
  Break test;    // test.first_after indexes the tested years
};

struct GaugeBreaks {
  Outcome outcome = Outcome::kTooFewYears;
  ReferenceSeries series;          // built whatever the outcome
  std::vector<GaugeBreak> breaks;  // in year order; empty unless tested
  int tested_years() const { return static_cast<int>(series.years.size()); }
};

// The reference series, then, when the gauge has at least
// kMinTestedYears tested years, find_breaks on its ratio.
GaugeBreaks test_gauge(const YearlyTotals& gauge, std::span<const Neighbour> neighbours);

}  // namespace tovrin::breaks
