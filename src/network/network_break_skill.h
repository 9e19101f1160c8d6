// How well the homogeneity test finds breaks on the network at hand
// (tovrin --network --check-breaks): breaks of known size and year are put
// into copies of the user's own gauges, and each copy is tested as the
// network's breaks task tests a gauge (network_breaks.h).
//
// The network's neighbours are found once, and every gauge is tested as
// read (its "unmodified" series).  The gauges tested so are the ones that
// can take a break.  In each repeat a share of them is drawn; each drawn
// gauge gets one break at a year drawn among its tested years with at
// least kMinSideYears (5) tested years before it and 5 from it on, and a
// sign drawn: a factor of 1 - size or 1 + size.  A copy of the gauge is
// made for each size of kBreakSizes in turn, at that year and with that
// sign (so that the sizes are compared on the same cases), its monthly
// values from the year on multiplied by the factor and rounded to whole
// values; the copy is tested against the gauge's own neighbours with their
// correlations, unmodified: a copy never serves as another gauge's
// neighbour, and the network's neighbours are not found again.  An
// inserted break counts as found when the test reports a break whose first
// year after it lies within kFoundWithinYears (2) of the inserted year.
//
// The breaks the test finds in the unmodified series cannot be told from
// real breaks, so they are reported apart and never called false alarms.
//
// The draws come from sequences seeded by the seed, the repeat and (for a
// gauge's year and sign) the gauge's line, so neither the other gauges nor
// the threads change them: the same options give the same result on every
// machine and for every number of threads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "network/neighbours.h"
#include "network/network_breaks.h"
#include "network/network_data.h"
#include "network/network_skill.h"

namespace tovrin {

struct BreakSkillOptions {
  float share = 0.25f;     // of the gauges tested, given a break in each repeat
  int repeats = 3;
  std::uint64_t seed = 1;
};

inline constexpr std::array<int, 3> kBreakSizes = {10, 20, 30};  // percent
inline constexpr int kFoundWithinYears = 2;

// One break put into a copy of a gauge.
struct InsertedBreak {
  int repeat = 0;        // from 0
  int gauge = 0;         // the gauge's index
  int year = 0;          // the first year multiplied
  int size_percent = 0;  // of kBreakSizes
  double factor = 1.0;   // 1 - size or 1 + size
  bool found = false;    // a break reported within kFoundWithinYears of `year`
  int breaks_reported = 0;  // in the copy, found or not
};

// The breaks of one size.
struct BreakSizeSkill {
  int size_percent = 0;
  int inserted = 0;
  int found = 0;
  // The breaks the test found in the unmodified series of the gauges of
  // those cases (one count per case).
  int found_in_unmodified = 0;
  double found_share() const { return inserted > 0 ? static_cast<double>(found) / inserted : 0.0; }
};

struct BreakSkill {
  BreakSkillOptions options;
  YearWindow window;
  NeighbourOptions neighbour_options;
  NetworkBreaks unmodified;  // every gauge as read
  int drawn_per_repeat = 0;  // gauges given a break in each repeat
  std::vector<InsertedBreak> cases;   // by repeat, then gauge index, then size
  std::vector<BreakSizeSkill> sizes;  // in the order of kBreakSizes
  bool anything_inserted() const { return !cases.empty(); }
};

// The gauges drawn in a repeat: round(share x tested gauges), at least 1
// when any gauge was tested.
int gauges_drawn(float share, int tested);

// Measures the test on `data` over `window` with the neighbours `neighbours`
// asks for.  Requires 0 < share < 1 and repeats >= 1.  progress(step, done,
// total) tells the long steps.
BreakSkill check_network_breaks(const NetworkData& data, const YearWindow& window,
                                const NeighbourOptions& neighbours,
                                const BreakSkillOptions& options, int threads,
                                const CheckProgress& progress = {});

}  // namespace tovrin
