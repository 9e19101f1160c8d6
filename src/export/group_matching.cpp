/*
 * Relabels each grouping to fit a reference grouping with as many clusters, so that group numbers
 * can be compared across analyses. match_groupings picks the reference and stores one label vector
 * per grouping in matched, parallel to c.groups.by_clusters. matched_group reads these vectors
 * back by the grouping's position, so it gives relabelled numbers only after match_groupings has
 * run on that analysis.
 */
#include "export/group_matching.h"

#include <algorithm>
#include <numeric>

#include "classify/grouping.h"

namespace tovrin {

namespace {

// The search below tries clusters! relabellings, which is 40320 at eight clusters.
static_assert(kMostClusters <= 8, "the matching tries every relabelling");

// A grouping with no clusters, or whose total_within_ss equals kNoBestTotal, is neither relabelled
// nor used as a reference.
bool usable(const Grouping& g) { return g.total_within_ss != kNoBestTotal && g.clusters > 0; }

const Grouping* grouping_of(const AnalysisRecord* a, int clusters) {
  if (a == nullptr) return nullptr;
  for (const Grouping& g : a->c.groups.by_clusters) {
    if (g.clusters == clusters && usable(g)) return &g;
  }
  return nullptr;
}

std::vector<int> identity(int clusters) {
  // Slot 0 is unused so that labels[g] is group g's label: 3 clusters give {0, 1, 2, 3}.
  std::vector<int> labels(static_cast<std::size_t>(clusters) + 1);
  std::iota(labels.begin(), labels.end(), 0);
  return labels;
}

}  // namespace

std::vector<int> matching_labels(const std::vector<int>& groups, const std::vector<int>& reference,
                                 int clusters) {
  if (clusters < 1) return {0};
  const std::size_t k = static_cast<std::size_t>(clusters);
  // shared[g][l]: stations in group g + 1 here and l + 1 in the reference.
  std::vector<std::vector<int>> shared(k, std::vector<int>(k, 0));
  for (std::size_t j = 0; j < std::min(groups.size(), reference.size()); ++j) {
    const int g = groups[j], l = reference[j];
    if (g >= 1 && g <= clusters && l >= 1 && l <= clusters) {
      ++shared[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(l - 1)];
    }
  }
  // Every relabelling in lexicographic order; the first that keeps the
  // most stations wins.
  std::vector<int> labels = identity(clusters);
  std::vector<int> best = labels;
  int most = -1;
  // next_permutation over labels[1..] starts from the sorted identity, so it visits every ordering
  // in lexicographic order, and the strict > keeps the first of equal counts. With 2 clusters and
  // shared {{1, 5}, {4, 0}}, the identity keeps 1 + 0 = 1 and {0, 2, 1} keeps 5 + 4 = 9, so groups
  // 1 and 2 swap.
  do {
    int kept = 0;
    for (std::size_t g = 1; g <= k; ++g) kept += shared[g - 1][static_cast<std::size_t>(labels[g] - 1)];
    if (kept > most) {
      most = kept;
      best = labels;
    }
  } while (std::next_permutation(labels.begin() + 1, labels.end()));
  return best;
}

void match_groupings(const std::array<AnalysisRecord*, kMonths + 1>& analyses) {
  for (std::size_t slot = 0; slot < analyses.size(); ++slot) {
    AnalysisRecord* a = analyses[slot];
    if (a == nullptr) continue;
    // Cleared first so that a repeated call rebuilds matched instead of appending, keeping
    // matched[i] aligned with by_clusters[i].
    a->matched.clear();
    for (const Grouping& g : a->c.groups.by_clusters) {
      const Grouping* reference = grouping_of(analyses[0], g.clusters);
      for (std::size_t m = 1; reference == nullptr && m < analyses.size(); ++m) {
        reference = grouping_of(analyses[m], g.clusters);
      }
      if (!usable(g) || reference == nullptr || reference == &g) {
        a->matched.push_back(identity(g.clusters));
      } else {
        a->matched.push_back(matching_labels(g.cluster_of, reference->cluster_of, g.clusters));
      }
    }
  }
}

int matched_group(const AnalysisRecord& a, const Grouping& g, int j) {
  if (j < 1 || j > static_cast<int>(g.cluster_of.size())) return 0;
  const int group = g.cluster_of[static_cast<std::size_t>(j - 1)];
  const std::vector<Grouping>& all = a.c.groups.by_clusters;
  // Pointer arithmetic gives g's index in by_clusters; a Grouping from outside that vector gets
  // its own group back.
  if (all.empty() || &g < all.data() || &g >= all.data() + all.size()) return group;
  const std::size_t index = static_cast<std::size_t>(&g - all.data());
  if (index >= a.matched.size()) return group;
  const std::vector<int>& labels = a.matched[index];
  if (group < 1 || group >= static_cast<int>(labels.size())) return group;
  return labels[static_cast<std::size_t>(group)];
}

}  // namespace tovrin
