// The prescreen of one value matrix: the intact-year count, the values far
// from their year's mean, and the analysis matrix of the intact rows that the
// biplot works on.  A value below -900.0 is missing (gauge_data.h).
#pragma once

#include <cstddef>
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

// One set of values screened together: one year's values of a month, or
// (in a network) a gauge's value with its neighbours' values of the same
// month.  Over the values above -900.0, summed in the order given: their
// sum, their count n (a real), the mean m = sum / n, the leave-one-out
// factor f = n / (n - 1) and the spread s = sqrt(sum of (x - m)^2 / (n - 1)).
// A set of fewer than two such values is not screened; mean, factor and
// spread are then left 0.
struct ScreenedSet {
  float sum = 0.0f;
  float n = 0.0f;
  float mean = 0.0f;
  float factor = 0.0f;
  float spread = 0.0f;
  bool screened() const { return !(n < 1.9f); }
};

// The set of values[0], values[stride], ..., count of them.
ScreenedSet screened_set(const float* values, int count, std::ptrdiff_t stride);

// Whether x, a value of the screened set, lies far from the others:
// |x - m| f, its distance from the mean of the other values, exceeds 2 s.
// When it does, sets o.value, others_mean, distance, threshold, index
// (100 (distance - threshold) / threshold) and listed (|x - m| > 100).
bool judge(float x, const ScreenedSet& set, Outlier& o);

// Copies the rows without a missing value (the patch state is not
// consulted) into work.analysis in order, with their labels
// first_label + i - 1 in work.row_labels.  Returns their number.
int build_analysis_matrix(ClassifyWork& work, CFMatrix values, int first_label);

}  // namespace tovrin
