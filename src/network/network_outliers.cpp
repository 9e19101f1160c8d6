#include "network/network_outliers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "classify/prescreen.h"
#include "network/parallel.h"

namespace tovrin {

namespace {

constexpr float kNoFactor = std::numeric_limits<float>::quiet_NaN();

// One member of a gauge's sets: a gauge of the network and the factor of
// each calendar month (1 for the gauge itself).
struct Member {
  const NetworkGauge* gauge = nullptr;
  std::array<float, kMonths> factors{};
  bool own = false;
};

// The gauge and its neighbours in the order of the file-names file.
std::vector<Member> members_of(const NetworkData& data, const std::vector<Neighbour>& neighbours,
                               int index, const GaugeScreen& screen) {
  std::vector<std::pair<int, Member>> ordered;
  Member own;
  own.gauge = &data.gauge(index);
  own.factors.fill(1.0f);
  own.own = true;
  ordered.emplace_back(index, own);
  for (std::size_t k = 0; k < neighbours.size(); ++k) {
    Member m;
    m.gauge = &data.gauge(neighbours[k].index);
    m.factors = screen.factors[k];
    ordered.emplace_back(neighbours[k].index, m);
  }
  std::sort(ordered.begin(), ordered.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Member> members;
  for (const auto& [_, m] : ordered) members.push_back(m);
  return members;
}

// Judges every observed value of gauge `index`; appends the flagged ones.
void screen_gauge(const NetworkData& data, const Neighbourhoods& hoods, int index, bool scaled,
                  GaugeScreen& screen, std::vector<NetworkOutlier>& flagged) {
  const NetworkGauge& gauge = data.gauge(index);
  const std::vector<Neighbour>& neighbours = hoods.neighbours(index);
  const YearWindow own = own_years(gauge, hoods.window);
  if (neighbours.empty() || own.years() < 1) return;
  screen.screened = true;
  for (const Neighbour& n : neighbours) {
    std::array<float, kMonths> f;
    f.fill(1.0f);
    if (scaled) f = climate_factors(gauge, data.gauge(n.index), hoods.window);
    screen.factors.push_back(f);
  }
  const std::vector<Member> members = members_of(data, neighbours, index, screen);
  std::vector<float> set(members.size());
  for (int year = own.first_year(); year <= own.last_year(); ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      if (!gauge.observed(year, month)) continue;
      const float x = static_cast<float>(gauge.value(year, month));
      int others = 0;
      for (std::size_t k = 0; k < members.size(); ++k) {
        const Member& m = members[k];
        const float factor = m.factors[static_cast<std::size_t>(month - 1)];
        if (m.own) {
          set[k] = x;
        } else if (m.gauge->observed(year, month) && !std::isnan(factor)) {
          const float y = static_cast<float>(m.gauge->value(year, month));
          set[k] = scaled ? y * factor : y;
          others += enters_means(set[k]) ? 1 : 0;
        } else {
          set[k] = kMissing;
        }
      }
      if (!enters_means(x)) continue;
      const ScreenedSet s = screened_set(set.data(), static_cast<int>(set.size()), 1);
      if (!s.screened()) continue;
      ++screen.judged;
      Outlier o;
      if (!judge(x, s, o)) continue;
      NetworkOutlier r;
      r.gauge = index;
      r.year = year;
      r.month = month;
      r.value = x;
      r.neighbours_mean = o.others_mean;
      r.distance = o.distance;
      r.threshold = o.threshold;
      r.index = o.index;
      r.neighbours = others;
      r.ratio = o.others_mean > 0.0f ? x / o.others_mean : kNoFactor;
      flagged.push_back(r);
      ++screen.flagged;
    }
  }
}

}  // namespace

std::array<float, kMonths> climate_factors(const NetworkGauge& gauge, const NetworkGauge& neighbour,
                                           const YearWindow& window) {
  std::array<std::int64_t, kMonths> own{}, other{}, common{};
  const int first = std::max({window.first_year(), gauge.first_year, neighbour.first_year});
  const int last = std::min({window.last_year(), gauge.last_year, neighbour.last_year});
  for (int year = first; year <= last; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      if (!gauge.observed(year, month) || !neighbour.observed(year, month)) continue;
      const auto m = static_cast<std::size_t>(month - 1);
      own[m] += gauge.value(year, month);
      other[m] += neighbour.value(year, month);
      common[m] += 1;
    }
  }
  std::array<float, kMonths> factors;
  for (std::size_t m = 0; m < factors.size(); ++m) {
    const bool usable = common[m] > 0 && own[m] > 0 && other[m] > 0;
    factors[m] = usable ? static_cast<float>(static_cast<double>(own[m]) /
                                             static_cast<double>(other[m]))
                        : kNoFactor;
  }
  return factors;
}

NetworkOutliers screen_network(const NetworkData& data, const Neighbourhoods& hoods, bool scaled,
                               int threads, const std::function<void(int done)>& progress) {
  NetworkOutliers result;
  result.window = hoods.window;
  result.scaled = scaled;
  const std::size_t count = static_cast<std::size_t>(data.gauge_count());
  result.gauges.resize(count);
  std::vector<std::vector<NetworkOutlier>> found(count);
  for_each_index(
      data.gauge_count(), std::max(1, std::min(threads, data.gauge_count())),
      [&](int index, int) {
        const auto k = static_cast<std::size_t>(index);
        screen_gauge(data, hoods, index, scaled, result.gauges[k], found[k]);
      },
      progress);
  for (const auto& list : found) result.flagged.insert(result.flagged.end(), list.begin(), list.end());
  return result;
}

long long NetworkOutliers::judged() const {
  long long n = 0;
  for (const GaugeScreen& g : gauges) n += g.judged;
  return n;
}

std::vector<std::size_t> ranked_by_index(const NetworkOutliers& outliers) {
  std::vector<std::size_t> order(outliers.flagged.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return outliers.flagged[a].index > outliers.flagged[b].index;
  });
  return order;
}

}  // namespace tovrin
