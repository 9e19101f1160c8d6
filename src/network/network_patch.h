// The patch of a network: each gauge is patched by the rough patch's own
// infilling (run_infilling, the regression of menu choice 2) run on the
// gauge and its neighbours over the gauge's own years in the window, and
// only the gauge's own estimates are kept.
//
// The sub-network's columns are the gauge and its neighbours in the order
// of the file-names file (the regression updates columns in order, so the
// order matters); its rows the gauge's years, January first.  A value
// enters as itself when its flag is blank, else as missing (-999.0); a
// neighbour's month outside its own record is missing.  The gauge's column
// is stored as the rough patch stores its values (stored_estimate): for a
// network of at most 20 gauges that all cover the window, each patched with
// all the others, every value equals menu choice 2's.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "network/neighbours.h"
#include "network/network_data.h"
#include "patch/patch.h"

namespace tovrin {

// One gauge after the patch.
struct GaugePatch {
  YearWindow years;  // the years patched: the gauge's own years in the window
  // 12 per year of `years`, January first: the stored estimate of every
  // value (an observed value comes back as itself unless negative); the
  // values as read when the gauge is not patched.
  std::vector<std::int32_t> values;
  bool patched = false;  // false: no neighbour, or no year in the window
  int neighbours = 0;    // the neighbours whose columns it was patched with
  GaugeFit fit;          // of its column (when patched)

  std::int32_t value(int year, int month) const {
    return values[static_cast<std::size_t>((year - years.first_year()) * kMonths + month - 1)];
  }
};

struct NetworkPatch {
  YearWindow window;
  std::vector<GaugePatch> gauges;  // per gauge index
  int patched_count() const;
  // The values the patch estimated (flag not blank) in the gauges it patched.
  long long estimates() const;
};

// Patches every gauge of `data` that has neighbours, over
// neighbourhoods.window, on `threads` threads (each with a PatchWork of its
// own); progress(gauges done) as for_each_index calls it.
NetworkPatch patch_network(const NetworkData& data, const Neighbourhoods& neighbourhoods,
                           int threads, const std::function<void(int done)>& progress = {});

// The patch of gauge `index` alone, in `work`.
GaugePatch patch_gauge(const NetworkData& data, const Neighbourhoods& neighbourhoods, int index,
                       PatchWork& work);

}  // namespace tovrin
