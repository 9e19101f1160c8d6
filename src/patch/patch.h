// Rough patch (menu choice 2): every value of the year window whose flag is
// not blank is re-estimated by iterated least-squares regression on the other
// gauges of the same year-month (makfil), and every value of the window is
// written back as a whole number >= 0.  Flags are never changed.  Progress
// lines go to the console; nothing goes to the report.
#pragma once

#include <ostream>

#include "input/gauge_data.h"
#include "patch/makfil.h"

namespace tovrin {

// Patches the window slots NSTART..NEND of gauges 1..NSTAT, months 1..NMON,
// in place.  Row r = NMON * (y - NSTART) + m of the matrix handed to makfil
// holds year slot y, month m; a value with a non-blank flag enters it as
// -999.0, a value with a blank flag as itself.  Every value of the window is
// then rewritten as the integer part of its estimate + 0.3 (so a fraction
// of 0.7 or more goes up), and 0 when that is negative: present values come
// back unchanged unless negative, and the missing values of a gauge without
// any present value (left at -999.0 by makfil) become 0.  Values outside the
// window and gauges beyond NSTAT are not touched.
// Requires 1 <= NSTART <= NEND <= 200, 1 <= NSTAT <= 20, 1 <= NMON <= 12.
void tab2(GaugeData& data, int NSTART, int NEND, int NSTAT, int NMON, std::ostream& console);

// Runs makfil on rows 1..M, gauges 1..N of the raw matrix MAT5 (capacity
// NDR x NDC, column-major) into MAT6 with TOLFAC = 0.001 and WMIN = 1.0E-5,
// on work arrays of its own kept at full capacity for the whole run.
// Requires NDR = 2400, NDC = 20, 1 <= M <= 2400, 1 <= N <= 20.
void togo(const float* MAT5, float* MAT6, int NDR, int NDC, int M, int N, std::ostream& console);

}  // namespace tovrin
