// The prescreen of one value matrix: the intact-year count, the listing of
// values far from their year's mean, and the analysis matrix of intact rows
// that it hands to classy.  ZOR is column-major with row capacity LD; a value
// below -900.0 is missing.
#pragma once

#include <ostream>

#include "classify/classify.h"
#include "classify/work.h"

namespace tovrin {

// For a single month (MONTH 1..12): reports the intact-year count (report
// and console), then, when IPRINT > 0, lists the outliers and adds them to
// JCOUNT.  Always: builds A and JYEAR in `work` from the intact rows and
// calls classy.  For MONTH 0 only the last step runs.
void prescn(ClassifyWork& work, const float* ZOR, int NROW, int NSTAT, int LD, int IFIRST,
            const Labels& LABEL, int* JCOUNT, int IPRINT, std::ostream& NOUT,
            std::ostream& console, int MONTH, int IPATCH, int ISHIFT);

// The steps of prescn.

// Rows 1..NROW with no value below -900.0 among gauges 1..NSTAT; every row
// when IPATCH is nonzero.
int count_intact_years(const float* ZOR, int LD, int NROW, int NSTAT, int IPATCH);

// The count lines (report only when IPRINT > 0, console always) and the
// "Not enough data" warning (report, then console) when the count is below
// NSTAT.
void report_intact_years(int count, int NSTAT, int IPRINT, std::ostream& NOUT,
                         std::ostream& console);

// The outlier listing: a value x of a year whose n >= 2 present values
// (above -900.0) have mean m and spread s is flagged when |x - m| * n/(n-1)
// exceeds 2 s.  Adds every flag to JCOUNT; lists the year, with the marks set
// so far, for every flagged value with |x - m| > 100; ends with
// " NO OUTLIERS FOUND" when nothing was flagged.  Uses work.MARKCH.
void screen_outliers(ClassifyWork& work, const float* ZOR, int LD, int NROW, int NSTAT,
                     int IFIRST, const Labels& LABEL, int* JCOUNT, std::ostream& NOUT);

// Copies the intact rows (no value below -900.0; IPATCH is not consulted)
// into work.A in order, with their labels IFIRST + i - 1 in work.JYEAR.
// Returns their number, NYEAR.
int build_analysis_matrix(ClassifyWork& work, const float* ZOR, int LD, int NROW, int NSTAT,
                          int IFIRST);

}  // namespace tovrin
