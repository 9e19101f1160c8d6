#include "network/neighbours.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "network/parallel.h"

namespace tovrin {

namespace {

// A gauge laid out for the pair sums: over its own years in the window,
// per calendar month a run of years, each value with 0 where it is not
// observed, its observed mask (1 or 0) and its square.
struct DenseGauge {
  int first = 0;  // its first year, counted from the window's first
  int years = 0;
  int observed = 0;  // observed months
  std::vector<double> value, mask, square;  // [month * years + year]
};

DenseGauge dense(const NetworkGauge& gauge, const YearWindow& window) {
  DenseGauge d;
  const YearWindow own = own_years(gauge, window);
  if (own.years() < 1) return d;
  d.first = own.first_year() - window.first_year();
  d.years = own.years();
  const std::size_t size = static_cast<std::size_t>(kMonths * d.years);
  d.value.assign(size, 0.0);
  d.mask.assign(size, 0.0);
  d.square.assign(size, 0.0);
  for (int m = 0; m < kMonths; ++m) {
    for (int y = 0; y < d.years; ++y) {
      const int year = own.first_year() + y;
      if (!gauge.observed(year, m + 1)) continue;
      const double x = gauge.value(year, m + 1);
      const std::size_t at = static_cast<std::size_t>(m * d.years + y);
      d.value[at] = x;
      d.mask[at] = 1.0;
      d.square[at] = x * x;
      ++d.observed;
    }
  }
  return d;
}

// Of one calendar month, over the common months of a pair (g, h): their
// number and the sums of g's values x, h's values y, x^2, y^2 and x y.
// Whole values of at most 5 digits over at most 200 years: every sum is a
// whole number below 2^53, exact in double in any order.
struct MonthSums {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
};

#if defined(__GNUC__)
using Pair2 = double __attribute__((vector_size(16)));
inline Pair2 load2(const double* p) {
  Pair2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
#endif

// The sums of month runs a (of g) and b (of h), `count` years long.  As the
// sums are exact, the years are taken two and four at a time.
void month_sums(const double* ga, const double* gm, const double* gs, const double* ha,
                const double* hm, const double* hs, int count, MonthSums& out) {
  int y = 0;
#if defined(__GNUC__)
  Pair2 n0{}, sx0{}, sy0{}, sxx0{}, syy0{}, sxy0{};
  Pair2 n1{}, sx1{}, sy1{}, sxx1{}, syy1{}, sxy1{};
  for (; y + 4 <= count; y += 4) {
    const Pair2 xa = load2(ga + y), xm = load2(gm + y), xs = load2(gs + y);
    const Pair2 ya = load2(ha + y), ym = load2(hm + y), ys = load2(hs + y);
    n0 += xm * ym, sx0 += xa * ym, sy0 += xm * ya, sxx0 += xs * ym, syy0 += xm * ys, sxy0 += xa * ya;
    const Pair2 xa1 = load2(ga + y + 2), xm1 = load2(gm + y + 2), xs1 = load2(gs + y + 2);
    const Pair2 ya1 = load2(ha + y + 2), ym1 = load2(hm + y + 2), ys1 = load2(hs + y + 2);
    n1 += xm1 * ym1, sx1 += xa1 * ym1, sy1 += xm1 * ya1;
    sxx1 += xs1 * ym1, syy1 += xm1 * ys1, sxy1 += xa1 * ya1;
  }
  const Pair2 n = n0 + n1, sx = sx0 + sx1, sy = sy0 + sy1;
  const Pair2 sxx = sxx0 + sxx1, syy = syy0 + syy1, sxy = sxy0 + sxy1;
  out.n = n[0] + n[1];
  out.sx = sx[0] + sx[1];
  out.sy = sy[0] + sy[1];
  out.sxx = sxx[0] + sxx[1];
  out.syy = syy[0] + syy[1];
  out.sxy = sxy[0] + sxy[1];
#endif
  for (; y < count; ++y) {
    out.n += gm[y] * hm[y];
    out.sx += ga[y] * hm[y];
    out.sy += gm[y] * ha[y];
    out.sxx += gs[y] * hm[y];
    out.syy += gm[y] * hs[y];
    out.sxy += ga[y] * ha[y];
  }
}

// What a pair shares.
struct PairResult {
  int common = 0;
  bool correlated = false;  // the correlation could be computed
  double correlation = 0.0;
  bool identical = false;   // the same value in every common month
};

// The correlation of the anomalies from the twelve months' sums, in month
// order.  With a = x / mean_x of a month, the anomalies of each month have
// mean 1, so over all months their centred sums are the months' own:
// sum (a - 1)^2 = n (n sxx - sx^2) / sx^2, sum (a - 1)(b - 1) = n (n sxy -
// sx sy) / (sx sy), and the numerators are exact.
PairResult combine(const MonthSums (&sums)[kMonths]) {
  PairResult r;
  double aa = 0.0, bb = 0.0, ab = 0.0, differences = 0.0;
  for (const MonthSums& s : sums) {
    if (s.n == 0.0) continue;
    r.common += static_cast<int>(s.n);
    differences += s.sxx - 2.0 * s.sxy + s.syy;  // sum (x - y)^2, exact
    if (!(s.sx > 0.0 && s.sy > 0.0)) continue;   // a month mean not above 0
    aa += s.n * (s.n * s.sxx - s.sx * s.sx) / (s.sx * s.sx);
    bb += s.n * (s.n * s.syy - s.sy * s.sy) / (s.sy * s.sy);
    ab += s.n * (s.n * s.sxy - s.sx * s.sy) / (s.sx * s.sy);
  }
  r.identical = r.common > 0 && differences == 0.0;
  if (aa > 0.0 && bb > 0.0) {
    r.correlated = true;
    r.correlation = ab / std::sqrt(aa * bb);
  }
  return r;
}

PairResult compare(const DenseGauge& g, const DenseGauge& h) {
  const int from = std::max(g.first, h.first);
  const int to = std::min(g.first + g.years, h.first + h.years);
  MonthSums sums[kMonths];
  if (to > from) {
    const std::size_t gy = static_cast<std::size_t>(from - g.first);
    const std::size_t hy = static_cast<std::size_t>(from - h.first);
    for (int m = 0; m < kMonths; ++m) {
      const std::size_t ga = static_cast<std::size_t>(m * g.years) + gy;
      const std::size_t ha = static_cast<std::size_t>(m * h.years) + hy;
      month_sums(&g.value[ga], &g.mask[ga], &g.square[ga], &h.value[ha], &h.mask[ha],
                 &h.square[ha], to - from, sums[m]);
    }
  }
  return combine(sums);
}

struct Candidate {
  double correlation = 0.0;
  int other = 0;
  int common = 0;
};

// The order of rank: the higher correlation, then the gauge first listed.
bool ranks_before(const Candidate& a, const Candidate& b) {
  if (a.correlation != b.correlation) return a.correlation > b.correlation;
  return a.other < b.other;
}

// The best `most` candidates met so far, best first.  The best of a union
// under a strict order does not depend on how the union was split, so the
// workers' lists merge into the same list for every number of threads.
void offer(std::vector<Candidate>& best, const Candidate& c, int most) {
  if (static_cast<int>(best.size()) == most && !ranks_before(c, best.back())) return;
  best.insert(std::upper_bound(best.begin(), best.end(), c, ranks_before), c);
  if (static_cast<int>(best.size()) > most) best.pop_back();
}

bool within_radius(const NetworkGauge& a, const NetworkGauge& b, const NeighbourOptions& o) {
  if (!o.radius_km || !a.station.has_coordinates() || !b.station.has_coordinates()) return true;
  return distance_km(*a.station.latitude, *a.station.longitude, *b.station.latitude,
                     *b.station.longitude) <= *o.radius_km;
}

// What one worker found: its candidates for every gauge, and the identical
// pairs it met.
struct WorkerFindings {
  std::vector<std::vector<Candidate>> best;
  std::vector<std::pair<int, int>> identical;
};

constexpr int kBlockRows = 8;  // rows of the pair triangle a worker takes at a time

// Rows first..last of the pair triangle: each pair (g, h), g < h, once for
// both gauges.  The block's gauges stay in the cache while every later
// gauge passes them.
void block_of_pairs(const NetworkData& data, const std::vector<DenseGauge>& dense_gauges,
                    const std::vector<char>& eligible, const NeighbourOptions& o, int first,
                    int last, WorkerFindings& found) {
  const int n = data.gauge_count();
  for (int h = first + 1; h < n; ++h) {
    if (!eligible[static_cast<std::size_t>(h)]) continue;
    for (int g = first; g <= last && g < h; ++g) {
      if (!eligible[static_cast<std::size_t>(g)]) continue;
      const PairResult r = compare(dense_gauges[static_cast<std::size_t>(g)],
                                   dense_gauges[static_cast<std::size_t>(h)]);
      if (r.common < o.min_common_months()) continue;
      if (r.identical) {
        found.identical.emplace_back(g, h);
        continue;
      }
      if (!r.correlated || !within_radius(data.gauge(g), data.gauge(h), o)) continue;
      offer(found.best[static_cast<std::size_t>(g)], {r.correlation, h, r.common}, o.most);
      offer(found.best[static_cast<std::size_t>(h)], {r.correlation, g, r.common}, o.most);
    }
  }
}

std::string months_text(int months) {
  return std::to_string(months) + (months == 1 ? " observed month" : " observed months");
}

}  // namespace

double distance_km(double latitude1, double longitude1, double latitude2, double longitude2) {
  constexpr double kRadian = 3.14159265358979323846 / 180.0;
  const double p1 = latitude1 * kRadian, p2 = latitude2 * kRadian;
  const double dp = (latitude2 - latitude1) * kRadian;
  const double dl = (longitude2 - longitude1) * kRadian;
  const double s = std::sin(dp / 2.0), t = std::sin(dl / 2.0);
  const double h = std::min(1.0, s * s + std::cos(p1) * std::cos(p2) * t * t);
  const double d = 2.0 * kEarthRadiusKm * std::asin(std::sqrt(h));
  return std::round(d * 10.0) / 10.0;
}

Neighbourhoods find_neighbours(const NetworkData& data, const YearWindow& window,
                               const NeighbourOptions& options, int threads,
                               const std::function<void(int done)>& progress) {
  const int n = data.gauge_count();
  Neighbourhoods result;
  result.options = options;
  result.window = window;
  result.of.resize(static_cast<std::size_t>(n));

  std::vector<DenseGauge> dense_gauges(static_cast<std::size_t>(n));
  std::vector<char> eligible(static_cast<std::size_t>(n), 0);
  for (int g = 0; g < n; ++g) {
    dense_gauges[static_cast<std::size_t>(g)] = dense(data.gauge(g), window);
    eligible[static_cast<std::size_t>(g)] =
        dense_gauges[static_cast<std::size_t>(g)].observed >= options.min_common_months();
  }

  const int pool = std::max(1, threads);
  std::vector<WorkerFindings> found(static_cast<std::size_t>(pool));
  for (WorkerFindings& f : found) f.best.resize(static_cast<std::size_t>(n));
  const int blocks = (n + kBlockRows - 1) / kBlockRows;
  for_each_index(
      blocks, pool,
      [&](int block, int worker) {
        const int first = block * kBlockRows;
        block_of_pairs(data, dense_gauges, eligible, options, first,
                       std::min(n - 1, first + kBlockRows - 1),
                       found[static_cast<std::size_t>(worker)]);
      },
      progress ? [&](int done) { progress(std::min(n, done * kBlockRows)); }
               : std::function<void(int)>());

  // The workers' lists merged, gauge by gauge.
  std::vector<std::pair<int, int>> identical;
  for (const WorkerFindings& f : found) {
    identical.insert(identical.end(), f.identical.begin(), f.identical.end());
  }
  std::sort(identical.begin(), identical.end());
  std::vector<Candidate> best;
  for (int g = 0; g < n; ++g) {
    best.clear();
    for (const WorkerFindings& f : found) {
      for (const Candidate& c : f.best[static_cast<std::size_t>(g)]) offer(best, c, options.most);
    }
    const NetworkGauge& gauge = data.gauge(g);
    std::vector<Neighbour>& list = result.of[static_cast<std::size_t>(g)];
    for (const Candidate& c : best) {
      Neighbour nb{c.other, static_cast<int>(list.size()) + 1, c.correlation, c.common, {}};
      const NetworkGauge& other = data.gauge(c.other);
      if (gauge.station.has_coordinates() && other.station.has_coordinates()) {
        nb.distance_km = distance_km(*gauge.station.latitude, *gauge.station.longitude,
                                     *other.station.latitude, *other.station.longitude);
      }
      list.push_back(nb);
    }
    const int observed = dense_gauges[static_cast<std::size_t>(g)].observed;
    const std::string years = std::to_string(window.first_year()) + "-" +
                              std::to_string(window.last_year());
    if (!eligible[static_cast<std::size_t>(g)]) {
      result.problems.push_back(problem_of(
          gauge, "has " + months_text(observed) + " in " + years + ", fewer than the " +
                     std::to_string(options.min_common_months()) +
                     " a neighbour must share (--min-overlap " +
                     std::to_string(options.min_overlap_years) + ") - no neighbours, not patched"));
    } else if (list.empty()) {
      result.problems.push_back(problem_of(
          gauge, std::string("has no other gauge that shares ") +
                     std::to_string(options.min_common_months()) + " observed months with it" +
                     (options.radius_km ? " within the radius" : "") +
                     " and follows it - no neighbours, not patched"));
    }
    for (const auto& [first, second] : identical) {
      if (first != g) continue;
      const NetworkGauge& twin = data.gauge(second);
      result.problems.push_back(problem_of(
          gauge, "has the same value as gauge " + std::to_string(twin.line) + " (" + twin.file +
                     ") in every month both observed - neither is the other's neighbour"));
    }
  }
  return result;
}

}  // namespace tovrin
