// Group numbers that can be read across analyses.  k-means numbers the
// groups of each grouping as its seeding happens to order them, so group 1
// of January need not be group 1 of February.  The figures, the page and
// the `matched_group` columns relabel each grouping to match a reference
// grouping of the same stations into as many groups: the labelling that
// keeps the most stations in the group of the same number as in the
// reference (an optimal assignment of groups to reference groups, by
// shared members); among labellings that keep as many, the first in
// order (group 1's label the least it can be, then group 2's, ...).
//
// The reference of a number of groups is the stations-versus-months
// grouping into that many groups; without it (no such analysis, or its
// k-means failed), the first month, January on, that has one.  The
// reference keeps its own numbers, and so does a grouping whose k-means
// failed.  The report's numbers stay in the `group` columns.
#pragma once

#include <array>
#include <vector>

#include "export/records.h"

namespace tovrin {

// The relabelling of `groups` (each station's group, 1..clusters) that
// best matches `reference` (the same stations' groups): labels[g] is group
// g's new number, labels[0] unused.  Stations beyond either list, or with
// a group outside 1..clusters, count for nothing.
std::vector<int> matching_labels(const std::vector<int>& groups, const std::vector<int>& reference,
                                 int clusters);

// Sets `matched` of every analysis given: analyses[0] stations versus
// months, analyses[m] month m; nullptr for one not run.
void match_groupings(const std::array<AnalysisRecord*, kMonths + 1>& analyses);

// Station j's (1-based) matched group in `g`, one of a.c.groups.by_clusters;
// its own group when no matching is known; 0 for a station without one.
int matched_group(const AnalysisRecord& a, const Grouping& g, int j);

}  // namespace tovrin
