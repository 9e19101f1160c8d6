// gauges/<line>.html: one page per gauge of a network run, self-contained
// (its figures inline, nothing fetched), linked from index.html and to its
// neighbours' pages: the gauge's record (years, counts, unit, name,
// coordinates), its neighbours with their correlations and distances, its
// values after the patch in a panel with each estimate's 90 % interval,
// its values screened as outliers, its breaks with its ratio series, or
// why it was not patched, screened or tested.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "export/network_export.h"

namespace tovrin {

// What the gauge pages need of the whole network, gathered once.
struct GaugePagesIndex {
  // Per gauge index: the gauges that have it among their neighbours, in
  // file-names order.
  std::vector<std::vector<int>> neighbour_of;
  // Per gauge index k, its outliers are outliers.flagged[first_outlier[k]
  // .. first_outlier[k + 1]) (gauge_count + 1 entries; empty without them).
  std::vector<std::size_t> first_outlier;
};

GaugePagesIndex index_gauge_pages(const NetworkResults& results);

// The page of gauge `index`, whole.
std::string gauge_page(const NetworkResults& results, const GaugePagesIndex& pages, int index);

// What a gauge's homogeneity test came to, in a sentence: why it was not
// tested, or over which years, against how many neighbours and what it
// found.
std::string breaks_outcome_sentence(const GaugeBreakTest& test);

// The name of gauge `line`'s page as a page in the same folder links it.
std::string sibling_page(int line);

}  // namespace tovrin
