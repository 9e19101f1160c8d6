// Character scatter plots written line by line to a report.
//
// scatpl draws one plot: column IX of A against the columns ICY(1..NYC), one
// point per row of A, marked by letters in point order, a count where points
// share a cell.  splat is the adapter the biplot report uses: 21 rows by 68
// columns, ranges from the data, letters, and one " IFAULT =" line when the
// plot fails.  A is column-major with row capacity LDA; arrays from 1.
#pragma once

#include <ostream>

namespace tovrin {

// IFAULT: positive sum of 1 (NPTS < 1), 2 (NCOLA < 2), 4 (IX outside
// 1..NCOLA), 8 (NYC outside 1..5); 16 (an ICY entry outside 1..NCOLA);
// 32 (X axis scaling failed); 64 (Y axis scaling failed); otherwise 0 when
// every (point, Y column) pair was drawn, or minus the number of pairs that
// fell outside the plot.  SCALEY, SCALEX: (low, high) ranges; low >= high
// means "take the range from the data".  MARKS nonzero = letters, 0 = the
// half-row marks; ITYPE 1 = upper-case letters, 2 = lower-case.
void scatpl(const float* A, int LDA, int NCA, int NPTS, int NCOLA, const int* ICY, int NYC, int IX,
            std::ostream& LUNIT, int IROWS, int ICOLS, const float* SCALEY, const float* SCALEX,
            int MARKS, int& IFAULT, int ITYPE);

void splat(const float* A, int LDA, int NCA, int NPTS, int NCOLA, const int* ICY, int NYC, int IX,
           std::ostream& LUNIT, int ITYPE);

}  // namespace tovrin
