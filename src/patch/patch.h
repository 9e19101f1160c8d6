// Rough patch (menu choice 2): every value of the year window whose flag is
// not blank is re-estimated by iterated least-squares regression on the other
// gauges of the same year-month, and every value of the window is written
// back as a whole number >= 0.  Flags are never changed.  Progress lines go
// to the console; nothing goes to the report.
#pragma once

#include <ostream>

#include "input/gauge_data.h"

namespace tovrin {

// Patches the window slots NSTART..NEND of gauges 1..NSTAT, months 1..NMON,
// in place.  Requires 1 <= NSTART <= NEND <= 200 and 1 <= NSTAT <= 20.
void tab2(GaugeData& data, int NSTART, int NEND, int NSTAT, int NMON, std::ostream& console);

}  // namespace tovrin
