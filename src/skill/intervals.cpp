#include "skill/intervals.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "numeric/convert.h"

namespace tovrin {

float interval_scale(float month_mean, float gauge_mean) {
  if (month_mean > 0.0f) return month_mean;
  if (gauge_mean > 0.0f) return gauge_mean;
  return 1.0f;
}

float interval_score(int value, int estimate, float scale) {
  const float c = kOffsetShare * scale;
  return (static_cast<float>(value) + c) / (static_cast<float>(estimate) + c);
}

IntervalCalibration calibrate(std::vector<float> scores, bool pooled) {
  IntervalCalibration c;
  c.pooled = pooled;
  const int n = static_cast<int>(scores.size());
  if (n < kLeastRefills) return c;
  std::sort(scores.begin(), scores.end());
  // The score at 1-based rank p, between the ranks around it.
  auto at_rank = [&](float p) {
    const int below = std::clamp(floor_to_int(p), 1, n);
    const int above = std::min(below + 1, n);
    const float part = p - static_cast<float>(below);
    const float a = scores[static_cast<std::size_t>(below - 1)];
    const float b = scores[static_cast<std::size_t>(above - 1)];
    return part > 0.0f ? a + part * (b - a) : a;
  };
  const float tail = kTailShare * static_cast<float>(n + 1);
  c.refills = n;
  c.low = at_rank(tail);
  c.high = at_rank(static_cast<float>(n + 1) - tail);
  return c;
}

Interval interval_of(int estimate, float scale, const IntervalCalibration& c) {
  const float e = static_cast<float>(estimate);
  const float offset = kOffsetShare * scale;
  const float low = std::max(0.0f, std::min(e, (e + offset) * c.low - offset));
  const float high = std::max(e, (e + offset) * c.high - offset);
  return {ceil_to_int(low), floor_to_int(high)};
}

void IntervalCoverage::add(const Interval& interval, int value) {
  ++measured;
  if (interval.holds(value)) ++inside;
  width_sum = width_sum + static_cast<float>(interval.width());
}

float IntervalCoverage::percent_inside() const {
  if (measured == 0) return NAN;
  return 100.0f * static_cast<float>(inside) / static_cast<float>(measured);
}

float IntervalCoverage::mean_width() const {
  if (measured == 0) return NAN;
  return width_sum / static_cast<float>(measured);
}

RefillScores::RefillScores(const std::vector<Refill>& refills, int gauge_count, int folds)
    : folds_(folds), scores_(static_cast<std::size_t>(gauge_count) * static_cast<std::size_t>(folds)) {
  for (const Refill& r : refills) {
    scores_[static_cast<std::size_t>(r.gauge * folds + r.fold)].push_back(
        interval_score(r.value, r.estimate, r.scale));
  }
}

void RefillScores::add_scores(int gauge, int left_out, std::vector<float>& scores) const {
  for (int f = 0; f < folds_; ++f) {
    if (f == left_out) continue;
    const std::vector<float>& s = scores_[static_cast<std::size_t>(gauge * folds_ + f)];
    scores.insert(scores.end(), s.begin(), s.end());
  }
}

IntervalCalibration RefillScores::calibration(int gauge, const std::vector<int>& others,
                                              int left_out) const {
  std::vector<float> own;
  add_scores(gauge, left_out, own);
  return calibrate_gauge(own, [&] {
    std::vector<float> pool = own;
    for (int h : others) add_scores(h, left_out, pool);
    return pool;
  });
}

CrossFitCoverage cross_fit(const std::vector<Refill>& refills, int gauge_count, int folds,
                           const PoolOthers& others) {
  CrossFitCoverage result;
  result.gauges.resize(static_cast<std::size_t>(gauge_count));
  if (folds < 2) return result;
  const RefillScores scores(refills, gauge_count, folds);
  std::vector<std::optional<IntervalCalibration>> calibrations(
      static_cast<std::size_t>(gauge_count) * static_cast<std::size_t>(folds));
  for (const Refill& r : refills) {
    std::optional<IntervalCalibration>& c =
        calibrations[static_cast<std::size_t>(r.gauge * folds + r.fold)];
    if (!c) c = scores.calibration(r.gauge, others(r.gauge, r.fold), r.fold);
    if (!c->usable()) continue;
    const Interval interval = interval_of(r.estimate, r.scale, *c);
    result.gauges[static_cast<std::size_t>(r.gauge)].add(interval, r.value);
    result.all.add(interval, r.value);
  }
  return result;
}

}  // namespace tovrin
