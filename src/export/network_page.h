// index.html of the network mode: one self-contained page (figures inline,
// no script, nothing fetched) with the data set, the neighbour summary, the
// patch with each patched gauge's panel, and the patch check when there is
// one.  The page is written from the results alone, so that a page per
// gauge can be made from the same parts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/figures.h"
#include "export/network_export.h"

namespace tovrin {

// Writes the page; `files` are the files of the export, linked from it.
void network_page(const NetworkResults& results, const std::vector<std::string>& files,
                  std::ostream& out);

// The panel of gauge `index` after the patch (its own years in the window).
PatchPanel network_patch_panel(const NetworkData& data, const NetworkPatch& patch, int index);

}  // namespace tovrin
