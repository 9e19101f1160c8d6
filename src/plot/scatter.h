// Character scatter plots written line by line to a report.
//
// scatter_plot draws one plot: column `x_column` of `points` against the
// columns y_columns[0..y_column_count - 1], one point per row of `points`,
// marked by letters in point order, a count where points share a cell.
// report_scatter_plot is the adapter the biplot report uses: 21 rows by 68
// columns, ranges from the data, letters, and one " IFAULT =" line when the
// plot fails.  `points` is column-major with row capacity `row_capacity`;
// rows and columns count from 1.
#pragma once

#include <ostream>

namespace tovrin {

// Fault codes of scatter_plot.  The argument codes 1, 2, 4 and 8 add up.
inline constexpr int kPlotNoPoints = 1;         // point_count < 1
inline constexpr int kPlotFewColumns = 2;       // column_count < 2
inline constexpr int kPlotBadXColumn = 4;       // x_column outside 1..column_count
inline constexpr int kPlotBadYColumnCount = 8;  // y_column_count outside 1..5
inline constexpr int kPlotBadYColumn = 16;      // a y_columns entry outside 1..column_count
inline constexpr int kPlotXAxis = 32;           // scale or axis failed for the X axis
inline constexpr int kPlotYAxis = 64;           // scale or axis failed for the Y axis

// Draws the plot to `out`: Y power and offset lines when needed, the plot
// rows from the top (a Y label every 5 rows), the bottom border, the X tick
// marks and labels, X power and offset lines when needed.
//
// requested_rows, requested_columns: the plot gets min(requested_rows, 45)
// rows, at least 6, and min(requested_columns, 121) columns, at least 11.
// y_range, x_range: (low, high); low >= high means "take the range from the
// data": the X range then always contains 0, the Y range does not.
// letter_marks nonzero = letters, upper case for letter_case 1 and lower
// case for letter_case 2 (any other letter_case gives upper case), "*" after
// the 26th point; letter_marks 0 = the half-row marks "'" and ",".  A cell
// hit again shows the count "2" ... "9" (";" for two half-row marks).
//
// fault: 0 when every (point, Y column) pair was drawn, or minus the number
// of pairs outside the plot (also a pair with a NaN coordinate under a given
// range).  Positive codes above: 1 to 16 and 64 write nothing; 32 writes
// nothing when the X range fails to scale, and the rows and border when the
// X labels fail.  A NaN or infinite coordinate in a range taken from the data
// gives 32 (X) or 64 (Y).  Requires point_count <= row_capacity and
// column_count <= column_capacity.  Reads points, y_columns, y_range and
// x_range only; writes only to `out`.
void scatter_plot(const float* points, int row_capacity, int column_capacity, int point_count,
                  int column_count, const int* y_columns, int y_column_count, int x_column,
                  std::ostream& out, int requested_rows, int requested_columns,
                  const float* y_range, const float* x_range, int letter_marks, int& fault,
                  int letter_case);

// scatter_plot with 21 rows, 68 columns, both ranges from the data and
// letters of case `letter_case`; a positive fault code is written as the
// list line " IFAULT =" code.  Zero and negative codes are not reported.
void report_scatter_plot(const float* points, int row_capacity, int column_capacity,
                         int point_count, int column_count, const int* y_columns,
                         int y_column_count, int x_column, std::ostream& out, int letter_case);

}  // namespace tovrin
