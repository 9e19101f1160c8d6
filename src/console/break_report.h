// What the console shows of the breaks: the line of the network run's
// summary, and the table of tovrin --network --check-breaks.  Writers only:
// the values come from network/network_breaks.h and
// network/network_break_skill.h.
#pragma once

#include <ostream>

#include "network/network_break_skill.h"
#include "network/network_breaks.h"

namespace tovrin {

// " Breaks: 15 gauges tested, 12 homogeneous, 3 with breaks (4 breaks);
// 2 not tested" and its line end.
void write_breaks_summary(const NetworkBreaks& breaks, std::ostream& out);

// The check's heading, one line per size (inserted, found, the share found
// and the breaks in the unmodified series of the same gauges), and the
// unmodified series of the whole network.
void write_break_skill(const BreakSkill& skill, std::ostream& out);

}  // namespace tovrin
