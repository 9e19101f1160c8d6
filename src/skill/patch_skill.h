// How far the patch's estimates can be trusted on the data at hand: a share
// of the observed values of the year window is hidden, the window is patched
// exactly as menu choice 2 patches it, and the estimates of the hidden values
// are compared with the values themselves, beside two simple fills of the
// same cells, and with the 90 % intervals (skill/intervals.h) the other
// hidden sets give them.  The same hiding and patching calibrates the
// intervals of a patch's own estimates.  The same options give the same
// result on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "input/gauge_data.h"
#include "patch/patch.h"
#include "skill/intervals.h"

namespace tovrin {

// The fills compared.
enum class FillMethod {
  kPatch,          // the rough patch, stored as the patch stores it (a whole number)
  kMonthMean,      // the gauge's mean for that calendar month over its observed values
  kBestNeighbour,  // the best-correlated other gauge observed in that month, times the
                   // ratio of the two gauges' means (both over the months both observed)
};
inline constexpr int kFillMethods = 3;

struct SkillOptions {
  float share = 0.05f;      // of each gauge's observed values, hidden in each repeat
  int repeats = 3;          // hidden sets, no value in two; the errors are pooled
  std::uint64_t seed = 1;   // of the random sequence (std::mt19937_64)
};

// The errors of one method over a set of hidden values, in the units of the
// rainfall files: estimate minus value.
struct FillErrors {
  float rmse = 0.0f;  // root-mean-square error
  float mae = 0.0f;   // mean absolute error
  float bias = 0.0f;  // mean error
};

// One gauge (gauge 0: the whole network).
struct GaugeSkill {
  int gauge = 0;
  int hidden = 0;  // values hidden, over all repeats
  std::array<FillErrors, kFillMethods> errors{};
  // The patch's estimates against their 90 % intervals, each calibrated on
  // the other repeats' hidden values (nothing measured with one repeat).
  IntervalCoverage interval;
  const FillErrors& of(FillMethod m) const { return errors[static_cast<std::size_t>(m)]; }
};

// The errors of the three fills over hidden values, summed in 32 bits in
// the order the values are added.
class SkillTally {
 public:
  // One hidden value and its estimates by the methods in FillMethod order.
  void add(const int (&estimates)[kFillMethods], int value);
  // The errors so far, as gauge `gauge`'s (all 0 when nothing was added).
  GaugeSkill result(int gauge) const;

 private:
  struct Sums {
    float sum = 0.0f, absolute = 0.0f, squares = 0.0f;
  };
  int hidden_ = 0;
  std::array<Sums, static_cast<std::size_t>(kFillMethods)> sums_{};
};

struct PatchSkill {
  SkillOptions options;
  YearWindow window;
  std::vector<GaugeSkill> gauges;  // gauges 1..gauge_count in order
  GaugeSkill all;                  // every hidden value of every gauge
  // Every hidden value the patch estimated, repeat by repeat, each gauge's
  // in the order hidden; Refill::gauge is the entry of `gauges` (0-based).
  std::vector<Refill> refills;
  // pools[r][k]: the gauges (entries of `gauges`) whose refills join gauge
  // k's own in its pool, in repeat r.
  std::vector<std::vector<std::vector<int>>> pools;
  bool anything_hidden() const { return all.hidden > 0; }
};

// Measures the patch on `data` over `window`.  Each repeat hides, in every
// gauge, floor(share x its observed values in the window) of them, chosen at
// random among those no earlier repeat hid (a gauge with fewer than 1/share
// observed values hides none; when share x repeats is above 1 the last
// repeats hide what is left, or nothing), then patches a copy of the data
// set with those values flagged missing, and estimates them by the three
// methods.  The patch's estimates of each repeat are then held against
// intervals calibrated on the other repeats (cross_fit), a gauge's pool
// being every gauge.  A simple fill without anything to
// go on takes the next: the best neighbour without an observed neighbour in
// that month takes the month mean, a month without an observed value the
// gauge's mean.  The simple fills are stored as the patch stores its
// estimates (estimate + 0.3, truncated, never below 0).  Uses `work` for
// the patches.  Requires 0 < share < 1, repeats >= 1 and a window inside the
// year slots.
PatchSkill check_patch(const GaugeData& data, const YearWindow& window, const SkillOptions& options,
                       PatchWork& work);

// The 90 % intervals of the estimates of a patch of `data` over `window`
// (the data as they were before it), per gauge, calibrated on the refills
// of a check with the default options (SkillOptions{}), a gauge's pool
// being every gauge.  Uses `work` for the patches.
struct PatchIntervals {
  YearWindow window;
  std::vector<IntervalCalibration> gauges;         // per gauge g (entry g - 1)
  std::vector<std::array<float, kMonths>> scales;  // per gauge g and month m, [g - 1][m - 1]
  // The interval of `estimate` at gauge g in month m; none when the gauge
  // has no bounds.
  std::optional<Interval> of(int gauge, int month, int estimate) const;
};
PatchIntervals patch_intervals(const GaugeData& data, const YearWindow& window, PatchWork& work);

// A whole number below n (n >= 1), uniform: the generator's numbers from
// the largest multiple of n up are drawn again.  The standard library's
// distributions differ between libraries; this does not.
std::uint64_t uniform_below(std::mt19937_64& rng, std::uint64_t n);

// The table: a heading with the options, the window and the unit of the
// errors (`unit`, such as "0.1 mm"; "" when not known: "the units of the
// rainfall files"), then one line per gauge and one for the whole network,
// each with the hidden values and the RMSE, MAE and bias of the three
// methods.
void write_patch_skill(const PatchSkill& skill, const GaugeData& data, std::ostream& out,
                       const std::string& unit = "");

// The same table for gauges of any number: the row of skill.gauges[k] is
// named names[k] (right-aligned in 5 columns, or in as many as the longest
// name takes; the 20-gauge table names its gauges by letter) and labels[k].
void write_patch_skill(const PatchSkill& skill, const std::vector<std::string>& names,
                       const std::vector<std::string>& labels, std::ostream& out,
                       const std::string& unit = "");

}  // namespace tovrin
