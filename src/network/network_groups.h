// The groups of a network: menu choice 3's stations-versus-months analysis
// as it runs after choice 2, over every gauge.  Each gauge's twelve month
// means of its patched series (over its own years in the window; 32-bit
// sums in year order, divided by the number of years, as the session
// averages a patched window) are the stations' columns; the biplot and the
// grouping are the session's (classify/wide_analysis.h: the same kernels,
// storage sized to the network), the rows not shifted, for 2 to
// min(kNetworkMostClusters, gauges - 1) groups.
//
// A gauge the patch left as read (no neighbour) is grouped by the means of
// its observed values (blank flags); one without a year in the window, or
// without an observed value of some calendar month, is left out with a
// problem.  For a network of at most 20 gauges that all cover the window,
// patched with all the others as neighbours, the groups are those of
// choice 3 after choice 2.
#pragma once

#include <vector>

#include "classify/wide_analysis.h"
#include "network/network_data.h"
#include "network/network_patch.h"

namespace tovrin {

// The most groups a network's grouping has.
inline constexpr int kNetworkMostClusters = 8;

// The grouping the network's figures show: this many groups, or the most
// there are when fewer.
inline constexpr int kNetworkShownClusters = 4;

struct NetworkGroups {
  YearWindow window;
  std::vector<int> members;        // the gauge indexes grouped, in file-names order
  std::vector<int> member_of;      // per gauge index: its position in members, or -1
  std::vector<float> month_means;  // 12 per member, January first: the analysed matrix
  WideAnalysis analysis;           // stations = members, rows = the months 1..12
  std::vector<Problem> problems;   // the gauges left out

  // The grouping into `clusters` groups; none when there is no such.
  const Grouping* grouping(int clusters) const;
  // kNetworkShownClusters groups, or the most there are; none without a
  // grouping or when every k-means try failed.
  const Grouping* shown() const;
  // The group (1..clusters) of gauge `index` in `g`; 0 when not grouped.
  int group_of(const Grouping& g, int index) const;
};

NetworkGroups group_network(const NetworkData& data, const NetworkPatch& patch);

}  // namespace tovrin
