// The Standard Normal Homogeneity Test (Alexandersson 1986) on a plain
// series, its critical values, and the search for several breaks by binary
// segmentation.
//
// A series q_1..q_n (a gauge's yearly totals divided by those of a
// reference built from its neighbours, in relative_test.h) is standardised,
// z_i = (q_i - mean) / s with the sample standard deviation s (divisor
// n - 1), and for each split k, the first k values before it and the other
// n - k after,
//     T(k) = k * mean(z_1..z_k)^2 + (n - k) * mean(z_k+1..z_n)^2.
// T0 = max T(k).  Under the hypothesis of no break (independent normal
// values) T0 stays below the critical value of its n in 95 % of series; a
// larger T0 is a break after value k.
//
// Two sets of splits have tables of critical values (snht_tables.cpp, made
// by simulation, see there): every split k = 1..n-1, as in the published
// tables, and the trimmed splits with at least kMinSideYears values on each
// side, the ones the search uses: a break is never put within
// kMinSideYears values of an end, where a few unusual values alone would
// make one.
//
// Arithmetic: double, every sum in the order of the series, nothing but
// +, -, *, / and sqrt (exactly rounded everywhere), so that the results are
// the same bits on every machine.  The inputs are yearly totals of whole
// numbers and their ratios; double keeps the rounding of the statistic some
// ten orders of magnitude below the precision of the critical values, so no
// verdict and no split depends on it.
#pragma once

#include <span>
#include <vector>

namespace tovrin::breaks {

inline constexpr int kMinSideYears = 5;     // values on each side of a trimmed split
inline constexpr int kMinSegmentYears = 10;  // a shorter segment is not tested
inline constexpr int kMostBreaks = 5;        // breaks reported per series at most
inline constexpr double kTestLevel = 0.95;   // the level of the critical values

// The splits over which T0 is the maximum.
enum class Splits {
  kAll,      // k = 1..n-1: the definition of the published tables
  kTrimmed,  // kMinSideYears..n-kMinSideYears: the one the search uses
};

// z_i = (q_i - mean) / s, s the sample standard deviation (divisor n - 1).
// Returns false, leaving `z` empty, when n < 2 or s is 0 (a constant
// series: there is nothing to standardise, and no break).
bool standardise(std::span<const double> q, std::vector<double>& z);

// T0 and its split over the splits k with at least `min_side` values on each
// side (min_side >= 1): `split` is k, the number of values before the
// break.  The first of equal maxima wins.  With no such split (n <
// 2 * min_side) statistic is 0 and split 0.
struct Snht {
  double statistic = 0.0;
  int split = 0;
};
Snht snht(std::span<const double> z, int min_side);

// The critical value of T0 at kTestLevel for a series of n values over the
// given splits, from the tables in the source: tabulated n are returned as
// made, n between two tabulated ones interpolated linearly, n above the
// last tabulated one (200, the most years a data set holds) gets the value
// of the last one.  0 for n < kMinSegmentYears (no test).
double snht_critical(int n, Splits splits);

// The tabulated series lengths and values, for the tests and the tools.
struct CriticalValue {
  int n;
  double all;      // Splits::kAll
  double trimmed;  // Splits::kTrimmed
};
std::span<const CriticalValue> snht_critical_table();

// One break found in a series.
struct Break {
  int first_after = 0;          // index (from 0) of the first value after the break
  double statistic = 0.0;       // T0 of the segment in which it was found
  double critical = 0.0;        // the critical value T0 exceeded (trimmed splits)
  int segment_length = 0;       // values of that segment
  double ratio_before = 0.0;    // mean of q over the final segment before the break
  double ratio_after = 0.0;     // ... and after it
  double change_percent = 0.0;  // 100 * (ratio_after / ratio_before - 1); infinite when
                                //   ratio_before is 0 (a gauge dry for a whole segment)
};

// Binary segmentation: the whole series is tested over the trimmed splits;
// while fewer than kMostBreaks breaks are found, of the segments whose T0
// exceeds its critical value the one with the largest T0 / critical is
// split at its break, and both parts are tested in turn, each standardised
// on its own; a part shorter than kMinSegmentYears is not tested.  Then
// each break's size is estimated from the final segments: the mean of q
// from the break before (or the start) up to it, and from it up to the
// break after (or the end).  Breaks are returned in the order of the series
// (first_after increasing); none for a series shorter than kMinSegmentYears.
// A constant segment has no break.  Requires finite q.
std::vector<Break> find_breaks(std::span<const double> q);

}  // namespace tovrin::breaks
