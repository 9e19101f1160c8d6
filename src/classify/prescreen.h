// The prescreen of one value matrix: the intact-year count, the values far
// from their year's mean, and the analysis matrix of the intact rows that the
// biplot works on.  A value below -900.0 is missing (gauge_data.h).
#pragma once

#include <vector>

#include "classify/classify.h"
#include "classify/work.h"

namespace tovrin {

// For a single month: counts the intact years and screens every year.
// Always: builds work.analysis and work.row_labels from the intact rows of
// `values`.  Returns the number of those rows.
int prescreen(ClassifyWork& work, CFMatrix values, int first_label, Analysis analysis,
              Patched patched, Prescreen& result);

// The steps of prescreen.

// Rows of `values` without a missing value among its columns; every row
// once the data are patched.
int count_intact_years(CFMatrix values, Patched patched);

// Screens each row i of `values` (labelled first_label + i - 1) whose n >= 2
// values above -900.0 have mean m and spread s (divisor n - 1): a value x is
// flagged when |x - m| n/(n - 1), its distance from the mean of the other
// values, exceeds 2 s.  Listed when |x - m| > 100.  In row and gauge order.
std::vector<Outlier> screen_outliers(CFMatrix values, int first_label);

// Copies the rows without a missing value (the patch state is not
// consulted) into work.analysis in order, with their labels
// first_label + i - 1 in work.row_labels.  Returns their number.
int build_analysis_matrix(ClassifyWork& work, CFMatrix values, int first_label);

}  // namespace tovrin
