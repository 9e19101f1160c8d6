// The biplot analysis of one analysis matrix: the singular value
// decomposition of the rows (optionally centred on their means), the two
// leading components scaled into points for the stations and the rows, and
// then the grouping of the stations.
#pragma once

#include "classify/classify.h"
#include "classify/work.h"

namespace tovrin {

// Analyses rows 1..intact_row_count, stations 1..gauge_count of
// work.analysis, labelled by work.row_labels.  Overwrites the row means,
// the decomposed matrix, the station spreads, the singular values and
// vectors and the grouping arrays of `work`.  Without an intact row
// (intact_row_count = 0) or with fewer than two stations, `biplot` holds
// only the reason and `groups` stays empty.
void biplot_analysis(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift,
                     Biplot& biplot, Groupings& groups);

// The steps of biplot_analysis.

// The row means, the decomposed matrix (the analysis matrix, or that less
// the row means when shifted) and the station spreads about the row means,
// whatever the shift.  When intact_row_count < gauge_count, the decomposed
// matrix is padded with zero rows up to gauge_count.  Returns its row count.
int centre_rows(ClassifyWork& work, int intact_row_count, int gauge_count, Shift shift);

// The same on storage of any size, without the padding: row_means(1..rows),
// decomposed(1..rows, 1..stations) and station_spreads(1..stations) from
// analysis(1..rows, 1..stations), rows = intact_row_count, stations =
// gauge_count.
void centre_rows(CFMatrix analysis, int intact_row_count, int gauge_count, Shift shift,
                 float* row_means, FMatrix decomposed, float* station_spreads);

// The two components of the biplot among the singular values w(1..count):
// `first` is the first of the largest; `second` the first of the largest of
// the others, or the position of the smallest value when no other value
// exceeds it (so first = second = 1 when all are equal).  share_percent is
// their percentage of the total sum of squares (NaN when every value is 0),
// first_share_percent and second_share_percent the share of each.
struct Components {
  int first = 1;
  int second = 1;
  float share_percent = 0.0f;
  float first_share_percent = 0.0f;
  float second_share_percent = 0.0f;
};
Components choose_components(const float* singular_values, int count);

// sqrt(gauge_count - 1) with the sign of the first entry of right-vector
// column `first` larger than 1.0E-6 in magnitude.  When there is none (a
// column of NaN), the sign is taken as positive.
float station_scale(const ClassifyWork& work, int gauge_count, int first);
// The same for right singular vectors held anywhere (stations as rows).
float station_scale(CFMatrix station_vectors, int gauge_count, int first);

// Scales the columns `first` and `second` of the right vectors (stations:
// times `scale`) and of the left vectors (rows: times their singular value,
// over `scale`) in place, and returns the points in `biplot`.  When
// first = second that one column is scaled twice.
void biplot_points(ClassifyWork& work, int intact_row_count, int gauge_count,
                   const Components& components, float scale, Biplot& biplot);
// The same for singular vectors held anywhere: station_vectors (stations as
// rows, the right vectors) and row_vectors (the rows analysed as rows, the
// left vectors), whose columns belong to singular_values.
void biplot_points(FMatrix station_vectors, FMatrix row_vectors, const float* singular_values,
                   int intact_row_count, int gauge_count, const Components& components,
                   float scale, Biplot& biplot);

}  // namespace tovrin
