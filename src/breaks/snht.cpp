#include "breaks/snht.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tovrin::breaks {
namespace {

double mean_of(std::span<const double> q) {
  double sum = 0.0;
  for (double v : q) sum += v;
  return sum / static_cast<double>(q.size());
}

// A segment [begin, end) of the series, tested once.
struct Segment {
  int begin = 0;
  int end = 0;
  Snht test;
  double critical = 0.0;
  bool significant = false;
};

Segment test_segment(std::span<const double> q, int begin, int end) {
  Segment segment{begin, end, {}, 0.0, false};
  const int n = end - begin;
  if (n < kMinSegmentYears) return segment;
  std::vector<double> z;
  if (!standardise(q.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(n)), z)) {
    return segment;
  }
  segment.test = snht(z, kMinSideYears);
  segment.critical = snht_critical(n, Splits::kTrimmed);
  segment.significant = segment.test.statistic > segment.critical;
  return segment;
}

}  // namespace

bool standardise(std::span<const double> q, std::vector<double>& z) {
  z.clear();
  const std::size_t n = q.size();
  if (n < 2) return false;
  const double mean = mean_of(q);
  double squares = 0.0;
  for (double v : q) squares += (v - mean) * (v - mean);
  const double s = std::sqrt(squares / static_cast<double>(n - 1));
  if (!(s > 0.0)) return false;
  z.reserve(n);
  for (double v : q) z.push_back((v - mean) / s);
  return true;
}

Snht snht(std::span<const double> z, int min_side) {
  // Running sums: S_k = z_1 + ... + z_k, so that T(k) = S_k^2 / k +
  // (S_n - S_k)^2 / (n - k) takes one pass.
  Snht best;
  const int n = static_cast<int>(z.size());
  double total = 0.0;
  for (double v : z) total += v;
  double head = 0.0;
  for (int k = 1; k <= n - min_side; ++k) {
    head += z[static_cast<std::size_t>(k - 1)];
    if (k < min_side) continue;
    const double tail = total - head;
    const double t = head * head / k + tail * tail / (n - k);
    if (t > best.statistic) best = {t, k};
  }
  return best;
}

double snht_critical(int n, Splits splits) {
  if (n < kMinSegmentYears) return 0.0;
  const std::span<const CriticalValue> table = snht_critical_table();
  auto value = [splits](const CriticalValue& row) {
    return splits == Splits::kAll ? row.all : row.trimmed;
  };
  if (n >= table.back().n) return value(table.back());
  const auto upper = std::lower_bound(table.begin(), table.end(), n,
                                      [](const CriticalValue& row, int m) { return row.n < m; });
  if (upper->n == n || upper == table.begin()) return value(*upper);
  const CriticalValue& lower = *(upper - 1);
  const double w = static_cast<double>(n - lower.n) / static_cast<double>(upper->n - lower.n);
  return value(lower) + w * (value(*upper) - value(lower));
}

std::vector<Break> find_breaks(std::span<const double> q) {
  const int n = static_cast<int>(q.size());
  std::vector<Break> breaks;
  if (n < kMinSegmentYears) return breaks;

  std::vector<Segment> open{test_segment(q, 0, n)};
  while (static_cast<int>(breaks.size()) < kMostBreaks) {
    // The strongest significant segment, the first of equals.
    int pick = -1;
    double strongest = 0.0;
    for (std::size_t i = 0; i < open.size(); ++i) {
      if (!open[i].significant) continue;
      const double strength = open[i].test.statistic / open[i].critical;
      if (pick < 0 || strength > strongest) {
        pick = static_cast<int>(i);
        strongest = strength;
      }
    }
    if (pick < 0) break;
    const Segment split = open[static_cast<std::size_t>(pick)];
    const int at = split.begin + split.test.split;
    Break found;
    found.first_after = at;
    found.statistic = split.test.statistic;
    found.critical = split.critical;
    found.segment_length = split.end - split.begin;
    breaks.push_back(found);
    open.erase(open.begin() + pick);
    open.push_back(test_segment(q, split.begin, at));
    open.push_back(test_segment(q, at, split.end));
  }

  std::sort(breaks.begin(), breaks.end(),
            [](const Break& a, const Break& b) { return a.first_after < b.first_after; });
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    const int begin = i == 0 ? 0 : breaks[i - 1].first_after;
    const int at = breaks[i].first_after;
    const int end = i + 1 < breaks.size() ? breaks[i + 1].first_after : n;
    Break& b = breaks[i];
    b.ratio_before = mean_of(q.subspan(static_cast<std::size_t>(begin),
                                       static_cast<std::size_t>(at - begin)));
    b.ratio_after = mean_of(q.subspan(static_cast<std::size_t>(at),
                                      static_cast<std::size_t>(end - at)));
    b.change_percent = 100.0 * (b.ratio_after / b.ratio_before - 1.0);
  }
  return breaks;
}

}  // namespace tovrin::breaks
