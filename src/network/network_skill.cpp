#include "network/network_skill.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "network/network_patch.h"
#include "network/parallel.h"
#include "numeric/convert.h"
#include "patch/patch.h"

namespace tovrin {

namespace {

constexpr char kHiddenFlag = '?';  // a hidden value: not intact, so the patch re-estimates it

// One hidden value: its place in the gauge's record and the value.
struct Hidden {
  int year = 0, month = 0;
  int value = 0;
};

// splitmix64's finaliser: mixes the seed, the repeat and the gauge's line
// into the seed of the gauge's own sequence.
std::uint64_t mixed(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
std::uint64_t gauge_seed(std::uint64_t seed, int repeat, int line) {
  constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
  std::uint64_t s = mixed(seed + kStep);
  s = mixed(s + kStep * (static_cast<std::uint64_t>(repeat) + 1));
  return mixed(s + kStep * static_cast<std::uint64_t>(line));
}

// The values gauge `gauge` hides in each repeat: floor(share x its
// observed values in the window) a repeat, drawn without replacement by one
// partial shuffle that each repeat carries on with a sequence of its own,
// seeded by (seed, repeat, line); so no value is hidden twice, and a
// repeat hides what is left when fewer remain.  In the order drawn.
std::vector<std::vector<Hidden>> choose_hidden(const NetworkGauge& gauge, const YearWindow& window,
                                               const SkillOptions& o) {
  std::vector<Hidden> observed;
  const YearWindow own = own_years(gauge, window);
  for (int year = own.first_year(); year <= own.last_year(); ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      if (gauge.observed(year, month)) observed.push_back({year, month, gauge.value(year, month)});
    }
  }
  const std::size_t count = static_cast<std::size_t>(
      std::max(0, floor_to_int(o.share * static_cast<float>(observed.size()))));
  std::vector<std::vector<Hidden>> sets(static_cast<std::size_t>(o.repeats));
  for (int r = 0; r < o.repeats; ++r) {
    const std::size_t first = std::min(observed.size(), static_cast<std::size_t>(r) * count);
    const std::size_t end = std::min(observed.size(), first + count);
    std::mt19937_64 rng(gauge_seed(o.seed, r, gauge.line));
    for (std::size_t n = first; n < end; ++n) {
      std::swap(observed[n], observed[n + uniform_below(rng, observed.size() - n)]);
    }
    sets[static_cast<std::size_t>(r)].assign(observed.begin() + static_cast<std::ptrdiff_t>(first),
                                             observed.begin() + static_cast<std::ptrdiff_t>(end));
  }
  return sets;
}

// The means of a gauge over its values observed in the window: per
// calendar month (its mean of all months where a month has none) and of
// all months.
struct GaugeMeans {
  float month[kMonths + 1] = {};
  float all = 0.0f;
  float scale(int m) const { return interval_scale(month[m], all); }
};

GaugeMeans means_of(const NetworkGauge& g, const YearWindow& window) {
  GaugeMeans means;
  float total = 0.0f, sum[kMonths + 1] = {};
  int total_n = 0, n[kMonths + 1] = {};
  const YearWindow own = own_years(g, window);
  for (int year = own.first_year(); year <= own.last_year(); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      if (!g.observed(year, m)) continue;
      const float x = static_cast<float>(g.value(year, m));
      sum[m] = sum[m] + x;
      ++n[m];
      total = total + x;
      ++total_n;
    }
  }
  means.all = total_n > 0 ? total / static_cast<float>(total_n) : 0.0f;
  for (int m = 1; m <= kMonths; ++m) means.month[m] = n[m] > 0 ? sum[m] / static_cast<float>(n[m]) : means.all;
  return means;
}

// The ratio of the mean of g to that of h over the months both observed in
// the window; none when h's mean there is not above 0.
std::optional<float> scale_of(const NetworkGauge& g, const NetworkGauge& h, const YearWindow& window) {
  float sg = 0.0f, sh = 0.0f;
  const YearWindow own = own_years(g, window);
  for (int year = std::max(own.first_year(), h.first_year);
       year <= std::min(own.last_year(), h.last_year); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      if (!g.observed(year, m) || !h.observed(year, m)) continue;
      sg = sg + static_cast<float>(g.value(year, m));
      sh = sh + static_cast<float>(h.value(year, m));
    }
  }
  if (!(sh > 0.0f)) return std::nullopt;
  return sg / sh;
}

// The simple fills of one gauge's hidden values, stored as the patch
// stores estimates: the month means, and the best neighbour; and the
// values' interval scales.
void simple_fills(const NetworkData& hidden, const Neighbourhoods& hoods, int index,
                  const std::vector<Hidden>& cells, std::vector<int>& month_mean,
                  std::vector<int>& neighbour, std::vector<float>& scale) {
  const NetworkGauge& g = hidden.gauge(index);
  const GaugeMeans means = means_of(g, hoods.window);
  std::vector<std::optional<float>> scales;
  for (const Neighbour& n : hoods.neighbours(index)) {
    scales.push_back(scale_of(g, hidden.gauge(n.index), hoods.window));
  }
  month_mean.clear();
  neighbour.clear();
  scale.clear();
  for (const Hidden& c : cells) {
    const float mean = means.month[c.month];
    float best = mean;
    const std::vector<Neighbour>& list = hoods.neighbours(index);
    for (std::size_t k = 0; k < list.size(); ++k) {
      const NetworkGauge& h = hidden.gauge(list[k].index);
      if (!scales[k] || !h.observed(c.year, c.month)) continue;
      best = static_cast<float>(h.value(c.year, c.month)) * *scales[k];
      break;
    }
    month_mean.push_back(stored_estimate(mean));
    neighbour.push_back(stored_estimate(best));
    scale.push_back(means.scale(c.month));
  }
}

// The gauges' neighbours, as indexes.
std::vector<std::vector<int>> neighbour_indexes(const Neighbourhoods& hoods) {
  std::vector<std::vector<int>> others;
  for (const std::vector<Neighbour>& list : hoods.of) {
    others.emplace_back();
    for (const Neighbour& n : list) others.back().push_back(n.index);
  }
  return others;
}

// Every repeat in turn: the network with the repeat's values hidden
// (cells[g][r]: gauge g's), its neighbours found again and its patch, handed
// to each(repeat, hidden network, neighbours, patch).  `what` names the
// repeats in the progress.
template <typename Each>
void run_repeats(const NetworkData& data, const YearWindow& window,
                 const NeighbourOptions& neighbour_options, const SkillOptions& options,
                 int threads, const CheckProgress& progress, const std::string& what,
                 const std::vector<std::vector<std::vector<Hidden>>>& cells, Each&& each) {
  const int n = data.gauge_count();
  NetworkData hidden = data;
  for (int r = 0; r < options.repeats; ++r) {
    const std::string step = what + std::to_string(r + 1) + " of " + std::to_string(options.repeats);
    hidden.gauges = data.gauges;
    for (int g = 0; g < n; ++g) {
      NetworkGauge& gauge = hidden.gauges[static_cast<std::size_t>(g)];
      for (const Hidden& c : cells[static_cast<std::size_t>(g)][static_cast<std::size_t>(r)]) {
        gauge.flags[static_cast<std::size_t>((c.year - gauge.first_year) * kMonths + c.month - 1)] =
            kHiddenFlag;
      }
    }
    const Neighbourhoods hoods = find_neighbours(
        hidden, window, neighbour_options, threads,
        progress ? [&](int done) { progress(step + ", neighbours", done, n); } : std::function<void(int)>());
    const NetworkPatch patch = patch_network(
        hidden, hoods, threads,
        progress ? [&](int done) { progress(step + ", patch", done, n); } : std::function<void(int)>());
    each(r, hidden, hoods, patch);
  }
}

std::vector<std::vector<std::vector<Hidden>>> hidden_sets(const NetworkData& data,
                                                          const YearWindow& window,
                                                          const SkillOptions& options) {
  std::vector<std::vector<std::vector<Hidden>>> cells;
  for (const NetworkGauge& g : data.gauges) cells.push_back(choose_hidden(g, window, options));
  return cells;
}

}  // namespace

PatchSkill check_network_patch(const NetworkData& data, const YearWindow& window,
                               const NeighbourOptions& neighbour_options,
                               const SkillOptions& options, int threads,
                               const CheckProgress& progress) {
  PatchSkill skill;
  skill.options = options;
  skill.window = window;
  const int n = data.gauge_count();
  std::vector<SkillTally> tally(static_cast<std::size_t>(n));
  SkillTally all;
  std::vector<Refill>& refills = skill.refills;
  std::vector<std::vector<std::vector<int>>>& pools = skill.pools;  // each gauge's neighbours
  const auto cells = hidden_sets(data, window, options);
  run_repeats(data, window, neighbour_options, options, threads, progress, "repeat ", cells,
              [&](int r, const NetworkData& hidden, const Neighbourhoods& hoods,
                  const NetworkPatch& patch) {
    pools.push_back(neighbour_indexes(hoods));
    std::vector<int> month_mean, neighbour;
    std::vector<float> scale;
    for (int g = 0; g < n; ++g) {
      const GaugePatch& p = patch.gauges[static_cast<std::size_t>(g)];
      const std::vector<Hidden>& mine = cells[static_cast<std::size_t>(g)][static_cast<std::size_t>(r)];
      if (!p.patched || mine.empty()) continue;
      simple_fills(hidden, hoods, g, mine, month_mean, neighbour, scale);
      for (std::size_t k = 0; k < mine.size(); ++k) {
        const Hidden& c = mine[k];
        const int estimates[kFillMethods] = {p.value(c.year, c.month), month_mean[k], neighbour[k]};
        tally[static_cast<std::size_t>(g)].add(estimates, c.value);
        all.add(estimates, c.value);
        refills.push_back({g, r, c.value, estimates[0], scale[k]});
      }
    }
  });
  const CrossFitCoverage coverage =
      cross_fit(refills, n, options.repeats, [&](int gauge, int fold) -> const std::vector<int>& {
        return pools[static_cast<std::size_t>(fold)][static_cast<std::size_t>(gauge)];
      });
  for (int g = 0; g < n; ++g) {
    skill.gauges.push_back(tally[static_cast<std::size_t>(g)].result(data.gauge(g).line));
    skill.gauges.back().interval = coverage.gauges[static_cast<std::size_t>(g)];
  }
  skill.all = all.result(0);
  skill.all.interval = coverage.all;
  return skill;
}

NetworkIntervals network_intervals(const NetworkData& data, const YearWindow& window,
                                   const Neighbourhoods& neighbours, int threads,
                                   const CheckProgress& progress) {
  const SkillOptions options;
  const int n = data.gauge_count();
  std::vector<Refill> refills;
  const auto cells = hidden_sets(data, window, options);
  run_repeats(data, window, neighbours.options, options, threads, progress, "intervals, repeat ",
              cells, [&](int r, const NetworkData& hidden, const Neighbourhoods&,
                         const NetworkPatch& patch) {
    for (int g = 0; g < n; ++g) {
      const GaugePatch& p = patch.gauges[static_cast<std::size_t>(g)];
      const std::vector<Hidden>& mine = cells[static_cast<std::size_t>(g)][static_cast<std::size_t>(r)];
      if (!p.patched || mine.empty()) continue;
      const GaugeMeans means = means_of(hidden.gauge(g), window);
      for (const Hidden& c : mine) {
        refills.push_back({g, r, c.value, p.value(c.year, c.month), means.scale(c.month)});
      }
    }
  });
  const RefillScores scores(refills, n, options.repeats);
  const std::vector<std::vector<int>> others = neighbour_indexes(neighbours);
  NetworkIntervals result;
  for (int g = 0; g < n; ++g) {
    result.gauges.push_back(scores.calibration(g, others[static_cast<std::size_t>(g)], -1));
    const GaugeMeans means = means_of(data.gauge(g), window);
    std::array<float, kMonths> scale{};
    for (int m = 1; m <= kMonths; ++m) scale[static_cast<std::size_t>(m - 1)] = means.scale(m);
    result.scales.push_back(scale);
  }
  return result;
}

std::optional<Interval> NetworkIntervals::of(int index, int month, int estimate) const {
  if (index < 0 || index >= static_cast<int>(gauges.size())) return std::nullopt;
  const IntervalCalibration& c = gauges[static_cast<std::size_t>(index)];
  if (!c.usable()) return std::nullopt;
  return interval_of(estimate, scales[static_cast<std::size_t>(index)][static_cast<std::size_t>(month - 1)], c);
}

}  // namespace tovrin
