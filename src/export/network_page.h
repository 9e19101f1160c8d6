// The pages of the network mode, each self-contained (figures inline,
// nothing fetched; a small sorting script that the pages do without):
//
// index.html, the summary: the data set, the completeness map (one thin
// row per gauge), the neighbours, the patch, the groups with their
// climates, the biplot and the map, the most extreme outliers by index, the
// breaks by size with the gauges tested and found homogeneous (or, after
// --check-breaks, how many inserted breaks were found), the patch check
// with its intervals' coverage and width when there is one, and every
// gauge in a sortable table linked to its page.
//
// gauges/<line>.html, one per gauge (gauge_page.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/figures.h"
#include "export/network_export.h"

namespace tovrin {

// What the index links and shows besides the results.
struct NetworkPageParts {
  std::vector<std::string> files;  // the export's files, linked from the page
  std::string group_map;           // map.svg's text ("" when not written)
  std::string completeness_map;    // map-completeness.svg's text ("" when not written)
  bool gauge_pages = false;        // gauges/<line>.html written: the page links them
};

// Writes index.html.
void network_page(const NetworkResults& results, const NetworkPageParts& parts,
                  std::ostream& out);

// The start of a network page, from its doctype to its <body>: the title
// "TOVRIN: `title`" and the pages' style sheet.
std::string network_page_start(const std::string& title);

// The most extreme outliers index.html lists, at most.
inline constexpr std::size_t kIndexOutliers = 30;

// The panel of gauge `index` after the patch (its own years in the window),
// with the 90 % interval of each estimate that has one when `intervals`
// are given and hold one for the gauge.
PatchPanel network_patch_panel(const NetworkData& data, const NetworkPatch& patch,
                               const NetworkIntervals* intervals, int index);

}  // namespace tovrin
