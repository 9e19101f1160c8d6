// A 90 % interval for each estimate of the patch, calibrated on the errors
// the patch makes on values it did not see.
//
// Observed values are hidden and patched again, as the patch check does;
// each such refill gives a score, the ratio
//     (value + c) / (estimate + c),   c = kOffsetShare x scale,
// where the scale is the gauge's mean for that calendar month over the
// values observed when the estimate was made (interval_scale).  On this
// ratio a wet month's interval is wide and a dry month's narrow, and c
// keeps a dry month's interval from shrinking to nothing: rain's errors
// grow with the amount, but less than in proportion.  The bounds on the
// score are split-conformal: of n scores sorted, those at the ranks
// 0.05 (n + 1) and 0.95 (n + 1), between the two ranks around each, so
// that a new score drawn like them falls between the bounds with a chance
// of about 90 %.  A gauge takes its own refills when it has at least
// kOwnRefills of them, else those of a pool (its own and its neighbours',
// or the whole network's); fewer than kLeastRefills scores give no bounds.
// An estimate e of a month of scale s then has
//     lower = max(0, min(e, (e + c) x low - c)),
//     upper = max(e, (e + c) x high - c),
// each as the whole numbers of the rainfall files hold them: the lower
// bound rounded up, the upper down, so that the same whole values lie
// inside.  Sums are 32-bit.
#pragma once

#include <functional>
#include <vector>

namespace tovrin {

// c as a share of the month's scale.
inline constexpr float kOffsetShare = 0.5f;
// The share of scores beyond each bound.
inline constexpr float kTailShare = 0.05f;
// A gauge with at least this many refills is calibrated on its own.
inline constexpr int kOwnRefills = 60;
// The least scores that give bounds: the rank 0.05 (n + 1) at least 1.
inline constexpr int kLeastRefills = 19;

// One hidden value and the patch's estimate of it.
struct Refill {
  int gauge = 0;     // as the caller numbers its gauges
  int fold = 0;      // the hidden set (repeat) it belongs to, 0 first
  int value = 0;     // the value hidden
  int estimate = 0;  // the patch's stored estimate of it
  float scale = 1.0f;  // interval_scale of its gauge and month, with its set hidden
};

// The scale of a month: the gauge's mean of that calendar month, else its
// mean of all months, else 1 (neither above 0).
float interval_scale(float month_mean, float gauge_mean);

// The score of a value against its estimate: (value + c) / (estimate + c).
float interval_score(int value, int estimate, float scale);

// The bounds on the score a gauge's intervals take.
struct IntervalCalibration {
  int refills = 0;      // the scores they rest on; 0: no bounds
  bool pooled = false;  // from a pool, not the gauge's own refills
  float low = 1.0f, high = 1.0f;
  bool usable() const { return refills > 0; }
};

// The bounds of `scores` (any order; sorted here); no bounds when there
// are fewer than kLeastRefills.
IntervalCalibration calibrate(std::vector<float> scores, bool pooled);

// A gauge's bounds: its own when it has at least kOwnRefills scores, else
// pool(), the scores of its pool, called only then.
template <typename Pool>
IntervalCalibration calibrate_gauge(std::vector<float> own, Pool&& pool) {
  if (static_cast<int>(own.size()) >= kOwnRefills) return calibrate(std::move(own), false);
  return calibrate(pool(), true);
}

// A 90 % interval in the data's whole units; lower <= estimate <= upper.
struct Interval {
  int lower = 0, upper = 0;
  int width() const { return upper - lower; }
  bool holds(int value) const { return value >= lower && value <= upper; }
};

// The interval of `estimate` in a month of `scale`.  Requires c.usable().
Interval interval_of(int estimate, float scale, const IntervalCalibration& c);

// How often hidden values fell inside their intervals, and how wide those
// were: counted in the order added, the widths summed in 32 bits.
struct IntervalCoverage {
  int measured = 0;  // hidden values that had an interval
  int inside = 0;
  float width_sum = 0.0f;
  void add(const Interval& interval, int value);
  // Percent of the measured values inside; NaN when none was measured.
  float percent_inside() const;
  // In the data's units; NaN when none was measured.
  float mean_width() const;
};

// The scores of a check's or a calibration's refills, by gauge and fold.
class RefillScores {
 public:
  // Gauges 0..gauge_count-1, folds 0..folds-1.
  RefillScores(const std::vector<Refill>& refills, int gauge_count, int folds);

  // Gauge `gauge`'s bounds from the refills of every fold but `left_out`
  // (-1: of every fold): its own, or, with fewer than kOwnRefills, those
  // of itself and of the gauges `others`.
  IntervalCalibration calibration(int gauge, const std::vector<int>& others, int left_out) const;

 private:
  void add_scores(int gauge, int left_out, std::vector<float>& scores) const;
  int folds_;
  std::vector<std::vector<float>> scores_;  // per gauge and fold: [gauge * folds + fold]
};

// The gauges whose refills join gauge's own in its pool, in the fold given.
using PoolOthers = std::function<const std::vector<int>&(int gauge, int fold)>;

// The coverage of the intervals of a check, cross-fitted: each refill's
// interval is calibrated on the refills of the other folds alone, so that
// the values that calibrate and those that are measured never overlap.
// Per gauge (entry = gauge) and over every refill, each counted in the
// order of `refills`.  With one fold nothing is measured.
struct CrossFitCoverage {
  std::vector<IntervalCoverage> gauges;
  IntervalCoverage all;
};
CrossFitCoverage cross_fit(const std::vector<Refill>& refills, int gauge_count, int folds,
                           const PoolOthers& others);

}  // namespace tovrin
