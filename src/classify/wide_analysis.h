// The biplot analysis and the grouping of any number of stations, for a
// network: the session's steps (row means and spreads, the decomposition,
// the two components, the points, the ranking, the seeding and k-means,
// best of three tries for each number of clusters) on storage sized to the
// matrix instead of the session's 200 x 20 work storage.
#pragma once

#include "classify/classify.h"
#include "numeric/matrix.h"

namespace tovrin {

struct WideAnalysis {
  Biplot biplot;
  Groupings groups;  // K from min(stations - 1, most_clusters) down to 2
};

// Analyses values(1..rows, 1..stations) as biplot_analysis analyses the
// session's matrix: only rows without a missing value enter (labelled
// first_label + i - 1), shifted about the row means or not.  The
// groupings run from min(stations - 1, most_clusters) clusters down to 2.
//
// The decomposition: with at least as many rows as stations it is the
// session's own (rows x stations), and every result equals the session's
// bit for bit.  With fewer rows than stations the session pads the matrix
// with zero rows up to a square, stations x stations; here its transpose
// (stations x rows) is decomposed instead.  Both have the same nonzero
// singular values, the transpose's left vectors are the right vectors of
// the matrix and its right vectors the matrix's left ones, so the points
// are the same up to rounding (and the unfixed sign of the second axis);
// only rows singular values are listed, not the stations - rows zeros of
// the padding.  The grouping does not use the decomposition: its
// memberships and sums are the session's in both cases.  Requires
// min(rows, stations) <= kSvdMaxColumns and most_clusters >= 1.
WideAnalysis analyse_wide(CFMatrix values, int first_label, Shift shift, int most_clusters);

}  // namespace tovrin
