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

// IFAULT values of scatpl.  The argument codes 1, 2, 4 and 8 add up.
inline constexpr int kPlotNoPoints = 1;    // NPTS < 1
inline constexpr int kPlotFewColumns = 2;  // NCOLA < 2
inline constexpr int kPlotBadIX = 4;       // IX outside 1..NCOLA
inline constexpr int kPlotBadNYC = 8;      // NYC outside 1..5
inline constexpr int kPlotBadICY = 16;     // an ICY entry outside 1..NCOLA
inline constexpr int kPlotXAxis = 32;      // scale or axis failed for the X axis
inline constexpr int kPlotYAxis = 64;      // scale or axis failed for the Y axis

// Draws the plot to LUNIT: Y power and offset lines when needed, NPROW plot
// rows from the top (a Y label every 5 rows), the bottom border, the X tick
// marks and labels, X power and offset lines when needed.
//
// IROWS, ICOLS: requested size; the plot gets min(IROWS, 45) rows, at least
// 6, and min(ICOLS, 121) columns, at least 11.  SCALEY, SCALEX: (low, high)
// ranges; low >= high means "take the range from the data": the X range then
// always contains 0, the Y range does not.  MARKS nonzero = letters, upper
// case for ITYPE 1 and lower case for ITYPE 2 (any other ITYPE gives upper
// case), "*" after the 26th point; MARKS 0 = the half-row marks "'" and ",".
// A cell hit again shows the count "2" ... "9" (";" for two half-row marks).
//
// IFAULT: 0 when every (point, Y column) pair was drawn, or minus the number
// of pairs outside the plot (also a pair with a NaN coordinate under a given
// range).  Positive codes above: 1 to 16 and 64 write nothing; 32 writes
// nothing when the X range fails to scale, and the rows and border when the
// X labels fail.  A NaN or infinite coordinate in a range taken from the data
// gives 32 (X) or 64 (Y).  Requires NPTS <= LDA and NCOLA <= NCA.  Reads A,
// ICY, SCALEY and SCALEX only; writes only to LUNIT.
void scatpl(const float* A, int LDA, int NCA, int NPTS, int NCOLA, const int* ICY, int NYC, int IX,
            std::ostream& LUNIT, int IROWS, int ICOLS, const float* SCALEY, const float* SCALEX,
            int MARKS, int& IFAULT, int ITYPE);

// scatpl with 21 rows, 68 columns, both ranges from the data and letters of
// case ITYPE; a positive fault code is written as the list line
// " IFAULT =" code.  Zero and negative codes are not reported.
void splat(const float* A, int LDA, int NCA, int NPTS, int NCOLA, const int* ICY, int NYC, int IX,
           std::ostream& LUNIT, int ITYPE);

}  // namespace tovrin
