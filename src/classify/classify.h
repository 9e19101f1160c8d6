// Classification of the stations (gauges): the monthly driver with its
// outlier prescreen, the biplot analysis and report, and the grouping of the
// stations by k-means.  Everything goes to the report, apart from the
// intact-year count and its warning, which also go to the console.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "input/gauge_data.h"

namespace tovrin {

using Labels = std::array<std::string, kMaxGauges>;

// Classifies one value matrix ZOR (column-major, row capacity LD, 20 columns):
// rows 1..NROW are months (MONTH = 0, stations versus months) or the years of
// one calendar month (MONTH 1..12); columns 1..NSTAT are the gauges.  A value
// below -900.0 is missing.  Row i is labelled IFIRST + i - 1.  For a single
// month the prescreen adds the outliers it finds to JCOUNT (20 entries).
// Report lines go to NOUT; the intact-year count and the "Not enough data"
// warning also go to `console`.  Requires NROW <= 200 and NSTAT <= 20.
void gog(const float* ZOR, int LD, int NROW, int NSTAT, const Labels& LABEL, int IFIRST,
         int IPRINT, int* JCOUNT, std::ostream& NOUT, std::ostream& console, int MONTH, int IPATCH,
         int ISHIFT);

}  // namespace tovrin
