#include "network/network_break_skill.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "network/parallel.h"
#include "numeric/convert.h"
#include "skill/patch_skill.h"

namespace tovrin {

namespace {

// What a sequence is drawn for.
enum Purpose : std::uint64_t { kChoice = 1, kPlace = 2 };

// splitmix64's finaliser: mixes the seed, the purpose, the repeat and the
// gauge's line into the seed of one sequence.
std::uint64_t mixed(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
std::uint64_t sequence_seed(std::uint64_t seed, Purpose purpose, int repeat, int line) {
  constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
  std::uint64_t s = mixed(seed + kStep);
  s = mixed(s + kStep * purpose);
  s = mixed(s + kStep * (static_cast<std::uint64_t>(repeat) + 1));
  return mixed(s + kStep * static_cast<std::uint64_t>(line));
}

// The gauges drawn in repeat `repeat` among `tested` (indexes, increasing):
// a partial shuffle, returned in index order.
std::vector<int> draw_gauges(const std::vector<int>& tested, const BreakSkillOptions& o,
                             int repeat) {
  std::vector<int> pool = tested;
  const std::size_t count =
      static_cast<std::size_t>(gauges_drawn(o.share, static_cast<int>(tested.size())));
  std::mt19937_64 rng(sequence_seed(o.seed, kChoice, repeat, 0));
  for (std::size_t n = 0; n < count; ++n) {
    std::swap(pool[n], pool[n + uniform_below(rng, pool.size() - n)]);
  }
  pool.resize(count);
  std::sort(pool.begin(), pool.end());
  return pool;
}

}  // namespace

int gauges_drawn(float share, int tested) {
  if (tested <= 0) return 0;
  const int n = floor_to_int(static_cast<double>(share) * tested + 0.5);
  return std::clamp(n, 1, tested);
}

BreakSkill check_network_breaks(const NetworkData& data, const YearWindow& window,
                                const NeighbourOptions& neighbour_options,
                                const BreakSkillOptions& options, int threads,
                                const CheckProgress& progress) {
  BreakSkill skill;
  skill.options = options;
  skill.window = window;
  skill.neighbour_options = neighbour_options;
  const int n = data.gauge_count();
  auto step = [&](const std::string& what, int total) -> std::function<void(int)> {
    if (!progress) return {};
    return [&progress, what, total](int done) { progress(what, done, total); };
  };

  const Neighbourhoods hoods =
      find_neighbours(data, window, neighbour_options, threads, step("neighbours", n));
  skill.unmodified = test_network_breaks(data, hoods, threads, step("breaks", n));

  std::vector<int> tested;
  for (int g = 0; g < n; ++g) {
    if (skill.unmodified.gauges[static_cast<std::size_t>(g)].tested()) tested.push_back(g);
  }
  skill.drawn_per_repeat = gauges_drawn(options.share, static_cast<int>(tested.size()));

  // The cases, in a fixed order; the draws of a gauge come from its own
  // sequence.
  for (int r = 0; r < options.repeats; ++r) {
    for (int g : draw_gauges(tested, options, r)) {
      const GaugeBreakTest& plain = skill.unmodified.gauges[static_cast<std::size_t>(g)];
      std::mt19937_64 rng(sequence_seed(options.seed, kPlace, r, data.gauge(g).line));
      const bool down = uniform_below(rng, 2) == 0;
      const int places = plain.tested_years() - 2 * breaks::kMinSideYears + 1;
      const int at = breaks::kMinSideYears + static_cast<int>(uniform_below(
                                                 rng, static_cast<std::uint64_t>(places)));
      for (int size : kBreakSizes) {
        InsertedBreak c;
        c.repeat = r;
        c.gauge = g;
        c.year = plain.years[static_cast<std::size_t>(at)];
        c.size_percent = size;
        c.factor = down ? 1.0 - size / 100.0 : 1.0 + size / 100.0;
        skill.cases.push_back(c);
      }
    }
  }

  std::vector<breaks::YearlyTotals> totals(static_cast<std::size_t>(n));
  for (int g = 0; g < n; ++g) {
    totals[static_cast<std::size_t>(g)] = network_yearly_totals(data.gauge(g), window);
  }
  const int count = static_cast<int>(skill.cases.size());
  for_each_index(
      count, std::max(1, threads),
      [&](int k, int) {
        InsertedBreak& c = skill.cases[static_cast<std::size_t>(k)];
        const GaugeBreakTest copy = test_gauge_breaks(
            network_yearly_totals(data.gauge(c.gauge), window, c.year, c.factor), totals,
            hoods.neighbours(c.gauge), window, skill.unmodified.strength);
        c.breaks_reported = static_cast<int>(copy.breaks.size());
        for (const FoundBreak& b : copy.breaks) {
          if (std::abs(b.year - c.year) <= kFoundWithinYears) c.found = true;
        }
      },
      step("copies with a break", count));

  for (int size : kBreakSizes) {
    BreakSizeSkill s;
    s.size_percent = size;
    for (const InsertedBreak& c : skill.cases) {
      if (c.size_percent != size) continue;
      ++s.inserted;
      s.found += c.found;
      s.found_in_unmodified +=
          static_cast<int>(skill.unmodified.gauges[static_cast<std::size_t>(c.gauge)].breaks.size());
    }
    skill.sizes.push_back(s);
  }
  return skill;
}

}  // namespace tovrin
