// The biplot analysis of one analysis matrix (classy): the singular value
// decomposition of the rows (optionally centred on their means), the two
// leading components scaled into points for the stations and the rows, and
// then the grouping of the stations.
#pragma once

#include "classify/classify.h"
#include "classify/work.h"

namespace tovrin {

// Analyses rows 1..intact_row_count, stations 1..gauge_count of work.A, labelled by
// work.row_labels.  Overwrites XM, B, DST, U, W, V and the grouping arrays of
// `work`.  Without an intact row (intact_row_count = 0) or with fewer than two
// stations, `biplot` holds only the reason and `groups` stays empty.
void classy(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift, Biplot& biplot,
            Groupings& groups);

// The steps of classy.

// Row means XM, the matrix B (A, or A less the row means when shifted) and
// the distances DST from the row means, whatever the shift.  When intact_row_count <
// gauge_count, B is padded with zero rows up to gauge_count.  Returns the row count M
// of B.
int centre_rows(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift);

// The two components of the biplot: IMAX the first of the largest singular
// values W(1..N); ISEC the first of the largest of the others, or the
// position of the smallest value when no other value exceeds it (so IMAX =
// ISEC = 1 when all are equal).  PCT is their percentage of the total sum of
// squares (NaN when every value is 0), PCT1 and PCT2 the share of each.
struct Components {
  int IMAX = 1;
  int ISEC = 1;
  float PCT = 0.0f;
  float PCT1 = 0.0f;
  float PCT2 = 0.0f;
};
Components choose_components(const float* W, int N);

// SCL = sqrt(gauge_count - 1) with the sign of the first V(i, IMAX) larger than
// 1.0E-6 in magnitude.  When there is none (a column of NaN), the sign is
// taken as positive.
float station_scale(const ClassifyWork& work, int gauge_count, int IMAX);

// Scales columns IMAX and ISEC of V (stations: times SCL) and of U (rows:
// times W(IMAX) or W(ISEC), over SCL) in place, and returns the points in
// `biplot`.  When IMAX = ISEC that one column is scaled twice.
void biplot_points(ClassifyWork& work, int intact_row_count, int gauge_count, const Components& comp, float SCL,
                   Biplot& biplot);

}  // namespace tovrin
