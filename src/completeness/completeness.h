// Data completeness: the completeness tables on the console (menu choice 1)
// and the yearly listing with the averages over intact years (before every
// stations-versus-months classification).  Both look at the flags only: a
// value is intact when its flag is blank.
#pragma once

#include <ostream>

#include "console/console.h"
#include "input/gauge_data.h"

namespace tovrin {

// Completeness tables: the percentage of intact values in every year slot
// (all 200, ten to a row) and per month and gauge over the window slots
// NSTART..NEND, each followed by a pause.  Console only.
// MAT3 (200 entries) and MAT4 (12 x 20, column-major, months first) receive
// the percentages.
void tab1(const GaugeData& data, int* MAT3, int* MAT4, int NSTART, int NEND, int NSTAT, int NMON,
          Console& console);

// Lists every window year in the report NOUT with the running count of intact
// years, and fills AVE (12 x 20, column-major, months first) with each
// gauge's monthly mean over the intact years, or over every window year once
// the data are patched (IPATCH = 1).
void aver(const GaugeData& data, float* AVE, int NSTART, int NEND, int NSTAT, int NMON, int IPATCH,
          std::ostream& NOUT);

}  // namespace tovrin
