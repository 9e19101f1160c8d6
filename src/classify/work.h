// Work storage of the classification and the letters of its report.
//
// One instance of ClassifyWork lives for the whole run; every call of the
// prescreen, of classy and of the grouping stage rebuilds the parts it uses,
// so nothing carries over from one month to the next and nothing is obtained
// at run time per call.  Matrices are column-major with the row capacity
// first; arrays count from 1 in the documentation (entry i is p[i - 1]).
#pragma once

#include <string_view>
#include <vector>

#include "numeric/matrix.h"
#include "text/layout.h"

namespace tovrin {

inline constexpr int kClassRows = 200;  // row capacity: intact years (or months) analysed
inline constexpr int kClassCols = 20;   // column capacity: stations (gauges)

struct ClassifyWork {
  FixedMatrix<float, kClassRows, kClassCols> A;  // analysis matrix: the intact rows of ZOR
  FixedMatrix<float, kClassRows, kClassCols> B;  // the matrix decomposed (centred or not, padded)
  FixedMatrix<float, kClassRows, kClassRows> C;  // cluster centres: row k = centre k
  float D[kClassRows] = {};                      // k-means working values, per station
  FixedMatrix<float, kClassRows, kClassCols> U;  // left singular vectors, then row coordinates
  float W[kClassCols] = {};                      // singular values, unordered
  FixedMatrix<float, kClassCols, kClassCols> V;  // right singular vectors, then station coordinates
  float XM[kClassRows] = {};                     // row means over the stations
  float AN1[kClassRows] = {};
  float AN2[kClassRows] = {};
  float DST[kClassRows] = {};  // per station: sum of squared deviations from the row means
  float WSS[kClassRows] = {};  // within-cluster sums of squares
  int NC[kClassRows] = {};
  int IC1[kClassRows] = {};  // cluster of each station
  int IC2[kClassRows] = {};
  int NCP[kClassRows] = {};
  int INDX[kClassRows] = {};  // stations ranked by increasing DST
  int LIVE[kClassRows] = {};
  int ITRAN[kClassRows] = {};
  FixedMatrix<float, kClassCols, kClassRows> ATRAN;  // transpose of A: row j = station j
  int JYEAR[kClassRows] = {};                        // label (year or month) of each row of A
  char MARKCH[kClassCols] = {};                      // prescreen mark per gauge: ' ' or '*'
};

// The one work storage of the run.
ClassifyWork& classify_work();

// classy's MARKCH table: row i (up to 26) is shown by the i-th lower-case
// letter, station j by the j-th upper-case letter.
inline constexpr char kMarkchLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int kLetteredRows = 26;  // rows beyond this are shown by their number

inline char row_letter(int i) { return kMarkchLetters[i - 1]; }
inline char station_letter(int j) { return kMarkchLetters[kLetteredRows + j - 1]; }

// LINE of the report: 50 dashes.
inline constexpr std::string_view kDashLine = "--------------------------------------------------";
static_assert(kDashLine.size() == 50);

// "(58X,' OUTPUT FOR MONTH ',I2)": the month heading that the analysis and
// the grouping repeat through a month's section.
const fmt::Layout& month_heading();

// The items of one report line of variable length, gathered in storage that
// is reserved once for the run.  Returned empty; valid until the next call.
std::vector<fmt::Item>& line_items();

}  // namespace tovrin
