// How far the network patch is off on the network at hand (tovrin --network
// --check-patch): in each repeat a share of every gauge's observed values is
// hidden, all at once, and the network is patched as it stands then, its
// neighbours found again without the hidden values; the estimates of the
// hidden values are compared with the values themselves, beside two simple
// fills of the same months.  The results are skill's (skill/patch_skill.h),
// one row per gauge with its line as `gauge`.  The same hiding and
// patching calibrates the 90 % intervals of the network patch's own
// estimates (skill/intervals.h).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "network/neighbours.h"
#include "network/network_data.h"
#include "skill/patch_skill.h"

namespace tovrin {

// What a long step of the check tells while it runs.
using CheckProgress = std::function<void(const std::string& step, int done, int total)>;

// Measures the network patch on `data` over `window`.  Each repeat hides in
// every gauge floor(share x its observed values in the window) of them,
// chosen at random among those no earlier repeat hid, from a sequence
// seeded by (seed, repeat, gauge line), so that neither the other gauges
// nor the threads change the choice.  The
// fills compared:
//   patch           the network patch (neighbours as `neighbours` asks);
//   month mean      the gauge's mean of that calendar month over the values
//                   left observed (its mean of all months without one);
//   best neighbour  the gauge's best-ranked neighbour observed in that month,
//                   times the ratio of the two gauges' means over the months
//                   both observed; the month mean without one.
// The simple fills are stored as the patch stores its estimates.  A hidden
// value counts only when its gauge was patched in that repeat (a gauge left
// without neighbours has no estimate to judge), so the three fills are
// always judged on the same values.  The patch's estimates of each repeat
// are held against intervals calibrated on the other repeats (cross_fit),
// a gauge's pool being its neighbours of that repeat.  Requires
// 0 < share < 1, repeats >= 1.
PatchSkill check_network_patch(const NetworkData& data, const YearWindow& window,
                               const NeighbourOptions& neighbours, const SkillOptions& options,
                               int threads, const CheckProgress& progress = {});

// The 90 % intervals of the estimates of the network patch made with
// `neighbours`, per gauge index, calibrated on the refills of a check with
// the default options (SkillOptions{}) and the same neighbour options, a
// gauge's pool being its neighbours in `neighbours`.  The same for every
// number of threads.
struct NetworkIntervals {
  std::vector<IntervalCalibration> gauges;         // per gauge index
  std::vector<std::array<float, kMonths>> scales;  // per gauge index and month m, [m - 1]
  // The interval of `estimate` at gauge `index` in month m; none when the
  // gauge has no bounds (or none is held for it).
  std::optional<Interval> of(int index, int month, int estimate) const;
};
NetworkIntervals network_intervals(const NetworkData& data, const YearWindow& window,
                                   const Neighbourhoods& neighbours, int threads,
                                   const CheckProgress& progress = {});

}  // namespace tovrin
