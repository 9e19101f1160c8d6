// Group numbers matched across analyses: each grouping relabelled to keep
// the most stations in the group of the same number as the reference.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "classify/grouping.h"
#include "export/group_matching.h"

namespace tovrin {
namespace {

TEST(GroupMatching, TheRelabellingThatKeepsTheMostStations) {
  static const struct {
    const char* why;
    std::vector<int> groups, reference;
    int clusters;
    std::vector<int> labels;  // labels[g], labels[0] unused
  } cases[] = {
      {"the same groups under other numbers", {2, 2, 3, 3, 1, 1}, {1, 1, 2, 2, 3, 3}, 3, {0, 3, 1, 2}},
      {"already matched", {1, 2, 3, 1}, {1, 2, 3, 1}, 3, {0, 1, 2, 3}},
      // Group 1 shares 3 stations with reference 1 and 2 with reference 2;
      // group 2 shares 3 with reference 1.  Greedy (group 1 first, to its
      // best) keeps 3 + 0 + 1; the best assignment keeps 2 + 3 + 1.
      {"optimal, not greedy",
       {1, 1, 1, 1, 1, 2, 2, 2, 3},
       {1, 1, 1, 2, 2, 1, 1, 1, 3},
       3,
       {0, 2, 1, 3}},
      {"swapped", {1, 2}, {2, 1}, 2, {0, 2, 1}},
      // Either numbering keeps two stations: the first in order wins.
      {"a tie keeps the first in order", {1, 1, 2, 2}, {1, 2, 1, 2}, 2, {0, 1, 2}},
      {"all tied: the numbers stay", {1, 2, 3}, {0, 0, 0}, 3, {0, 1, 2, 3}},
      // One member moved: the groups keep their numbers where they can.
      {"a station that changed group", {3, 3, 1, 1, 2, 2, 2}, {1, 1, 2, 2, 3, 3, 1}, 3, {0, 2, 3, 1}},
      {"four groups", {4, 4, 3, 2, 1, 1}, {1, 1, 2, 3, 4, 4}, 4, {0, 4, 3, 2, 1}},
      {"fewer reference stations", {2, 1, 1, 1}, {1, 2}, 2, {0, 2, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matching_labels(c.groups, c.reference, c.clusters), c.labels) << c.why;
  }
}

// A constructed session: the months analysis and two months, numbered
// differently by k-means but grouping the stations alike.
Grouping grouping(int clusters, std::vector<int> cluster_of, float total = 1.0f) {
  Grouping g;
  g.clusters = clusters;
  g.cluster_of = std::move(cluster_of);
  g.total_within_ss = total;
  return g;
}

AnalysisRecord analysis(Analysis kind, std::vector<Grouping> groupings) {
  AnalysisRecord a;
  a.c.analysis = kind;
  a.c.gauge_count = 5;
  a.c.groups.by_clusters = std::move(groupings);
  return a;
}

std::vector<int> shown(const AnalysisRecord& a, std::size_t k) {
  std::vector<int> out;
  const Grouping& g = a.c.groups.by_clusters[k];
  for (int j = 1; j <= static_cast<int>(g.cluster_of.size()); ++j) out.push_back(matched_group(a, g, j));
  return out;
}

TEST(GroupMatching, EveryGroupingIsMatchedToTheStationsVersusMonthsOneOfItsSize) {
  AnalysisRecord months = analysis(Analysis::stations_versus_months(),
                                   {grouping(3, {1, 1, 2, 2, 3}), grouping(2, {1, 1, 2, 2, 2})});
  AnalysisRecord january = analysis(Analysis::one_month(1),
                                    {grouping(3, {3, 3, 1, 1, 2}), grouping(2, {2, 2, 1, 1, 1})});
  AnalysisRecord march = analysis(Analysis::one_month(3),
                                  {grouping(3, {2, 3, 3, 1, 1}), grouping(2, {1, 2, 2, 2, 2})});
  std::array<AnalysisRecord*, kMonths + 1> all{};
  all[0] = &months;
  all[1] = &january;
  all[3] = &march;
  match_groupings(all);
  EXPECT_EQ(shown(months, 0), (std::vector<int>{1, 1, 2, 2, 3}));  // the reference keeps its numbers
  EXPECT_EQ(shown(january, 0), (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(shown(january, 1), (std::vector<int>{1, 1, 2, 2, 2}));
  // March's groups {1}, {2,3}, {4,5} against {1,2}, {3,4}, {5}: each can
  // keep one station at most, and three are kept as 1, 2 and 3.
  EXPECT_EQ(shown(march, 0), (std::vector<int>{1, 2, 2, 3, 3}));
  EXPECT_EQ(shown(march, 1), (std::vector<int>{1, 2, 2, 2, 2}));
  // The report's numbers are untouched.
  EXPECT_EQ(january.c.groups.by_clusters[0].cluster_of, (std::vector<int>{3, 3, 1, 1, 2}));

  // Without the months analysis, January is the reference.
  all[0] = nullptr;
  match_groupings(all);
  EXPECT_EQ(shown(january, 0), (std::vector<int>{3, 3, 1, 1, 2}));
  EXPECT_EQ(shown(march, 1), (std::vector<int>{2, 1, 1, 1, 1}));

  // A months grouping whose k-means failed is no reference, and a failed
  // grouping keeps its numbers.
  months.c.groups.by_clusters[0].total_within_ss = kNoBestTotal;
  march.c.groups.by_clusters[1].total_within_ss = kNoBestTotal;
  all[0] = &months;
  match_groupings(all);
  EXPECT_EQ(shown(january, 0), (std::vector<int>{3, 3, 1, 1, 2}));  // January again
  EXPECT_EQ(shown(march, 1), (std::vector<int>{1, 2, 2, 2, 2}));
  EXPECT_EQ(shown(january, 1), (std::vector<int>{1, 1, 2, 2, 2}));  // the months' two groups
}

}  // namespace
}  // namespace tovrin
