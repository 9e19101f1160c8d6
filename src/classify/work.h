// Work storage of the classification and the letters of its report.
//
// The session owns one ClassifyWork for the whole run (make_zeroed) and
// hands it to every classification; each call rebuilds the parts it uses,
// so nothing carries over from one month to the next and nothing is
// obtained at run time per call.  Matrices are column-major with the row
// capacity first; arrays count from 1 in the documentation (entry i is
// p[i - 1]).
#pragma once

#include <string_view>

#include "input/gauge_data.h"
#include "numeric/matrix.h"

namespace tovrin {

inline constexpr int kClassRows = 200;  // row capacity: intact years (or months) analysed
inline constexpr int kClassCols = 20;   // column capacity: stations (gauges)
static_assert(kClassRows >= kYearSlots && kClassRows >= kMonths,
              "a window of years, or the twelve months, must fit the analysis matrix");
static_assert(kClassCols == kMaxGauges, "every gauge is a station of the analysis");

struct ClassifyWork {
  using RowsByStations = FixedMatrix<float, kClassRows, kClassCols>;

  // The analysis and its decomposition.
  RowsByStations analysis;            // the intact rows of the values classified
  RowsByStations decomposed;          // the matrix decomposed (centred or not, padded)
  RowsByStations left_vectors;        // left singular vectors, then the row points
  float singular_values[kClassCols];  // unordered
  // Right singular vectors, then the station points.
  FixedMatrix<float, kClassCols, kClassCols> right_vectors;
  float row_means[kClassRows];        // mean of each row over the stations
  float station_spreads[kClassRows];  // per station: sum of squared deviations from the row means
  int row_labels[kClassRows];         // label (year or month) of each row of `analysis`

  // The grouping: the stations as points, their ranking and the k-means
  // state, per station or per cluster.
  FixedMatrix<float, kClassCols, kClassRows> station_points;  // `analysis` transposed
  int ranked_stations[kClassRows];                            // stations by increasing spread
  FixedMatrix<float, kClassRows, kClassRows> centres;         // row k = centre of cluster k
  int cluster_of[kClassRows];                                 // per station: its cluster
  int second_cluster_of[kClassRows];   // per station: the cluster it would best move to
  float removal_costs[kClassRows];     // per station: what its leaving would take off the total
  int cluster_sizes[kClassRows];       // per cluster: its stations
  float removal_factors[kClassRows];   // per cluster: n / (n - 1) for n stations
  float addition_factors[kClassRows];  // per cluster: n / (n + 1)
  float within_ss[kClassRows];         // per cluster: within-cluster sum of squares
  int last_update_step[kClassRows];    // per cluster: the transfer step that last changed it
  int live_until_step[kClassRows];     // per cluster: the step up to which it stays live
  int updated_in_quick_transfer[kClassRows];  // per cluster: 1 when the quick transfer changed it
};

// Row i (up to 26) is shown by the i-th lower-case letter, station j by the
// j-th upper-case letter.
inline constexpr char kPointLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int kLetteredRows = 26;  // rows beyond this are shown by their number
static_assert(kClassCols <= 26, "every station has its letter");

inline char row_letter(int i) { return kPointLetters[i - 1]; }
inline char station_letter(int j) { return kPointLetters[kLetteredRows + j - 1]; }

// The report's dividing line: 50 dashes.
inline constexpr std::string_view kDashLine = "--------------------------------------------------";
static_assert(kDashLine.size() == 50);

}  // namespace tovrin
