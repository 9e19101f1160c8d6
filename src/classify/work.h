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
  FixedMatrix<float, kClassRows, kClassCols> A;  // analysis matrix: the intact rows of ZOR
  FixedMatrix<float, kClassRows, kClassCols> B;  // the matrix decomposed (centred or not, padded)
  FixedMatrix<float, kClassRows, kClassRows> C;  // cluster centres: row k = centre k
  float D[kClassRows];                      // k-means working values, per station
  FixedMatrix<float, kClassRows, kClassCols> U;  // left singular vectors, then row coordinates
  float W[kClassCols];                      // singular values, unordered
  FixedMatrix<float, kClassCols, kClassCols> V;  // right singular vectors, then station coordinates
  float XM[kClassRows];                     // row means over the stations
  float AN1[kClassRows];
  float AN2[kClassRows];
  float DST[kClassRows];  // per station: sum of squared deviations from the row means
  float WSS[kClassRows];  // within-cluster sums of squares
  int NC[kClassRows];
  int IC1[kClassRows];  // cluster of each station
  int IC2[kClassRows];
  int NCP[kClassRows];
  int INDX[kClassRows];  // stations ranked by increasing DST
  int LIVE[kClassRows];
  int ITRAN[kClassRows];
  FixedMatrix<float, kClassCols, kClassRows> ATRAN;  // transpose of A: row j = station j
  int row_labels[kClassRows];                        // label (year or month) of each row of A
};

// Row i (up to 26) is shown by the i-th lower-case letter, station j by the
// j-th upper-case letter.
inline constexpr char kMarkchLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int kLetteredRows = 26;  // rows beyond this are shown by their number
static_assert(kClassCols <= 26, "every station has its letter");

inline char row_letter(int i) { return kMarkchLetters[i - 1]; }
inline char station_letter(int j) { return kMarkchLetters[kLetteredRows + j - 1]; }

// LINE of the report: 50 dashes.
inline constexpr std::string_view kDashLine = "--------------------------------------------------";
static_assert(kDashLine.size() == 50);

}  // namespace tovrin
