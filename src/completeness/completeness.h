// Data completeness: the completeness tables on the console (menu choice 1)
// and the yearly listing with the averages over intact years (before every
// stations-versus-months classification).  Both look at the flags only: a
// value is intact when its flag is blank; the values themselves are never
// tested.
#pragma once

#include <ostream>

#include "input/gauge_data.h"
#include "text/answers.h"

namespace tovrin {

// Integer percentage of KNT intact values out of TOT possible ones:
// KNT * 100.0 / TOT + 0.1, truncated toward zero, in single precision.  So
// 2 of 3 gives 66, 33 of 36 gives 91 and a full count exactly 100.
// TOT <= 0 (no gauges, or a window without years) gives 0: when nothing can
// be intact, nothing is shown as intact.
int intact_percentage(int KNT, float TOT);

// Completeness tables, console only; the data set is not changed.
//  First table: 25 empty lines, then the percentage of intact values in
//  each of the 200 year slots (all of them, whatever the window), ten to a
//  row headed by the calendar year of its first slot, then the number of
//  slots at exactly 100 (N100), then a pause.
//  Second table: the percentage per month (rows 1..NMON) and gauge (columns
//  1..NSTAT) over the window slots NSTART..NEND, then a pause.
// MAT3 (200 entries) and MAT4 (12 x 20, column-major, months first) receive
// the percentages.  Requires 0 <= NSTAT <= 20 and 1 <= NMON <= 12; a window
// with NEND < NSTART is shown as 0 everywhere.
void tab1(const GaugeData& data, int* MAT3, int* MAT4, int NSTART, int NEND, int NSTAT, int NMON,
          Console& console);

// Lists every window year (slots NSTART..NEND, gauges 1..NSTAT, one line of
// NMON values and flags per gauge) in the report NOUT with the running count
// of intact years, and fills AVE (12 x 20, column-major, months first; rows
// 1..NMON, columns 1..NSTAT) with each gauge's monthly mean over the intact
// years, or over every window year once the data are patched (IPATCH = 1),
// when the patched banner is also written.  The sums are 32-bit, in year
// order.  With no year to average (unpatched data without an intact year,
// or an empty window) every average is 0/0, a NaN, and no message is added.
void aver(const GaugeData& data, float* AVE, int NSTART, int NEND, int NSTAT, int NMON, int IPATCH,
          std::ostream& NOUT);

}  // namespace tovrin
