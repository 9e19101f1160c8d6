// The biplot analysis of one analysis matrix (classy): the singular value
// decomposition of the rows (optionally centred on their means), the two
// leading components scaled into coordinates for the stations and the rows,
// their report with the data used, the two scatter plots, and then the
// grouping of the stations.  Everything goes to the report NOUT.
#pragma once

#include <ostream>

#include "classify/classify.h"
#include "classify/work.h"

namespace tovrin {

// Analyses rows 1..NYEAR, stations 1..NSTAT of work.A, labelled by
// work.JYEAR; MONTH 0 is stations versus months, 1..12 one calendar month;
// ISHIFT nonzero centres each row on its mean before the decomposition.
// Overwrites XM, B, DST, U, W, V and the grouping arrays of `work`.
// Without an intact row (NYEAR = 0) or with fewer than two stations the
// report holds the title and a one-line message instead of the analysis.
void classy(ClassifyWork& work, int NYEAR, int NSTAT, std::ostream& NOUT, const Labels& LABEL,
            int MONTH, int ISHIFT);

// The steps of classy.

// Row means XM, the matrix B (A, or A less the row means when ISHIFT is
// nonzero) and the distances DST from the row means, whatever ISHIFT is.
// When NYEAR < NSTAT, B is padded with zero rows up to NSTAT.  Returns the
// row count M of B.
int centre_rows(ClassifyWork& work, int NYEAR, int NSTAT, int ISHIFT);

// The two components of the biplot: IMAX the first of the largest singular
// values W(1..N); ISEC the first of the largest of the others, or the
// position of the smallest value when no other value exceeds it (so IMAX =
// ISEC = 1 when all are equal).  PCT is their percentage of the total sum of
// squares (NaN when every value is 0).
struct Components {
  int IMAX = 1;
  int ISEC = 1;
  float PCT = 0.0f;
};
Components choose_components(const float* W, int N);

// SCL = sqrt(NSTAT - 1) with the sign of the first V(i, IMAX) larger than
// 1.0E-6 in magnitude.  When there is none (a column of NaN), the sign is
// taken as positive.  V has row capacity kClassCols.
float station_scale(const ClassifyWork& work, int NSTAT, int IMAX);

// Scales columns IMAX and ISEC of V (stations) and of U (rows) in place and
// writes them with the singular values and PCT: report items 3 to 11.
void write_components(ClassifyWork& work, int NYEAR, int NSTAT, const Components& comp,
                      float SCL, std::ostream& NOUT, int MONTH);

// The data used, as they are in A: report items 12 to 19.
void write_published_data(const ClassifyWork& work, int NYEAR, int NSTAT, const Labels& LABEL,
                          std::ostream& NOUT, int MONTH);

}  // namespace tovrin
