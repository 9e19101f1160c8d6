#include "network/network_groups.h"

#include <optional>

#include "classify/grouping.h"
#include "text/calendar.h"

namespace tovrin {

namespace {

// The twelve month means of a patched gauge: every value of its years.
std::array<float, kMonths> patched_means(const GaugePatch& p) {
  std::array<float, kMonths> sums{};
  for (int year = p.years.first_year(); year <= p.years.last_year(); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      sums[static_cast<std::size_t>(m - 1)] =
          sums[static_cast<std::size_t>(m - 1)] + static_cast<float>(p.value(year, m));
    }
  }
  const float divisor = static_cast<float>(p.years.years());
  for (float& s : sums) s = s / divisor;
  return sums;
}

// Of a gauge left as read: its observed values' means; none when a month
// has no observed value (the first such month in `empty`).
std::optional<std::array<float, kMonths>> observed_means(const NetworkGauge& g,
                                                         const YearWindow& years, int& empty) {
  std::array<float, kMonths> sums{}, counts{};
  for (int year = years.first_year(); year <= years.last_year(); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      if (!g.observed(year, m)) continue;
      const auto k = static_cast<std::size_t>(m - 1);
      sums[k] = sums[k] + static_cast<float>(g.value(year, m));
      counts[k] = counts[k] + 1.0f;
    }
  }
  for (int m = 1; m <= kMonths; ++m) {
    const auto k = static_cast<std::size_t>(m - 1);
    if (counts[k] == 0.0f) {
      empty = m;
      return std::nullopt;
    }
    sums[k] = sums[k] / counts[k];
  }
  return sums;
}

std::string span_text(const YearWindow& w) {
  return std::to_string(w.first_year()) + "-" + std::to_string(w.last_year());
}

}  // namespace

NetworkGroups group_network(const NetworkData& data, const NetworkPatch& patch) {
  NetworkGroups r;
  r.window = patch.window;
  r.member_of.assign(static_cast<std::size_t>(data.gauge_count()), -1);
  for (int k = 0; k < data.gauge_count(); ++k) {
    const NetworkGauge& g = data.gauge(k);
    const GaugePatch& p = patch.gauges[static_cast<std::size_t>(k)];
    std::array<float, kMonths> means{};
    if (p.years.years() < 1) {
      r.problems.push_back(problem_of(g, "has no year in " + span_text(r.window) + " - not grouped"));
      continue;
    }
    if (p.patched) {
      means = patched_means(p);
    } else {
      int empty = 0;
      const auto observed = observed_means(g, p.years, empty);
      if (!observed) {
        r.problems.push_back(problem_of(
            g, "has no observed value of " + std::string(month_name(empty)) + " in " +
                   span_text(p.years) + " and no neighbour to patch it from - not grouped"));
        continue;
      }
      means = *observed;
    }
    r.member_of[static_cast<std::size_t>(k)] = static_cast<int>(r.members.size());
    r.members.push_back(k);
    r.month_means.insert(r.month_means.end(), means.begin(), means.end());
  }
  const int stations = static_cast<int>(r.members.size());
  const CFMatrix matrix{r.month_means.data(), kMonths, kMonths, stations};
  if (stations > 0) {
    r.analysis = analyse_wide(matrix, 1, Shift::kNone, kNetworkMostClusters);
  }
  return r;
}

const Grouping* NetworkGroups::grouping(int clusters) const {
  for (const Grouping& g : analysis.groups.by_clusters) {
    if (g.clusters == clusters) return &g;
  }
  return nullptr;
}

const Grouping* NetworkGroups::shown() const {
  const Grouping* best = nullptr;
  for (const Grouping& g : analysis.groups.by_clusters) {
    if (g.clusters <= kNetworkShownClusters && (best == nullptr || g.clusters > best->clusters)) {
      best = &g;
    }
  }
  if (best != nullptr && best->total_within_ss == kNoBestTotal) return nullptr;
  return best;
}

int NetworkGroups::group_of(const Grouping& g, int index) const {
  const int at = member_of[static_cast<std::size_t>(index)];
  return at < 0 ? 0 : g.cluster_of[static_cast<std::size_t>(at)];
}

}  // namespace tovrin
