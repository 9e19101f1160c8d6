#include "classify/biplot.h"

#include <cmath>

#include "classify/grouping.h"
#include "numeric/svd.h"
#include "plot/scatter.h"
#include "text/layout.h"

namespace tovrin {

namespace {

const fmt::Layout kStationsHeading{"(/' THE TWO BIG PRINCIPAL COMPONENTS FOR STATIONS :'/)"};
const fmt::Layout kPoint{"(4X,A1,5X,2F12.4)"};
const fmt::Layout kNumberedPoint{"(I5,5X,2F12.4)"};
const fmt::Layout kLargestTwo{"(//' THE LARGEST TWO SINGULAR VALUES ARE:'//2F12.2//)"};
const fmt::Layout kAllValues{"(' THE UNORDERED LIST OF SINGULAR VALUES IS:'//1(8F10.2/))"};
const fmt::Layout kPercentage{
    "(F7.2,' IS THE PERCENTAGE OF THE TOTAL VARIANCE '/"
    "' EXPRESSED BY THE FIRST 2 SINGULAR VALUES IN THE BIPLOT'/)"};
const fmt::Layout kYearsHeading{"(' THE TWO BIG PRINCIPAL COMPONENTS FOR THE YEARS :'/)"};
const fmt::Layout kTextThenBlank{"(A/)"};
const fmt::Layout kPublishHeading{"(//' PUBLISH THE DATA USED IN COMPUTING THE BIPLOT'/)"};
const fmt::Layout kLabels{"(1(8X,9(A8)))"};
const fmt::Layout kLetters{"(1(8X,9(5X,A1,2X)))"};
const fmt::Layout kDataRow{"(I5,A3,9F8.0/1(8X,9F8.0))"};
const fmt::Layout kNumberedDataRow{"(I5,I3,9F8.0/1(8X,9F8.0))"};
const fmt::Layout kMonthPage{"(A1,57X,' OUTPUT FOR MONTH ',I2)"};
const fmt::Layout kTextPage{"(A1,A)"};

constexpr char kFormFeed = '\f';
constexpr float kNoticeableLoading = 1.0E-6f;

void write_title(std::ostream& NOUT, int MONTH) {
  fmt::write_list(NOUT, {});
  if (MONTH == 0) {
    fmt::write_list(
        NOUT, {" STATIONS CLASSIFIED VERSUS MONTHS (YEARS AVERAGED)  **********************"});
  } else {
    fmt::write(NOUT, month_heading(), {MONTH});
  }
}

// Stands in for the analysis when there is nothing to decompose, and closes
// the section as the grouping stage would.
void write_no_analysis(std::ostream& NOUT, int NYEAR, int MONTH) {
  if (NYEAR < 1) {
    fmt::write_list(NOUT, {MONTH == 0 ? " NO MONTHLY AVERAGES TO CLASSIFY - CANNOT COMPUTE THE BIPLOT"
                                      : " NO INTACT YEARS - CANNOT COMPUTE THE BIPLOT"});
  } else {
    fmt::write_list(NOUT, {" LESS THAN TWO STATIONS - CANNOT COMPUTE THE BIPLOT"});
  }
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {kDashLine});
}

void decompose(ClassifyWork& work, int M, int N) {
  int IERR = 0;  // not examined: the report shows whatever svd returns
  svd(work.B.data, M, N, work.U.data, work.W, work.V.data, true, true, IERR, kClassRows,
      kClassRows, kClassCols);
}

// Step 8 with report items 3 and 4.  When IMAX = ISEC the column is scaled
// twice, as the two assignments say.
void write_stations(ClassifyWork& work, int NSTAT, const Components& c, float SCL,
                    std::ostream& NOUT) {
  fmt::write(NOUT, kStationsHeading, {});
  for (int i = 1; i <= NSTAT; ++i) {
    work.V(i, c.IMAX) = work.V(i, c.IMAX) * SCL;
    work.V(i, c.ISEC) = work.V(i, c.ISEC) * SCL;
    fmt::write(NOUT, kPoint, {station_letter(i), work.V(i, c.IMAX), work.V(i, c.ISEC)});
  }
}

// Report items 5 to 9.
void write_singular_values(const ClassifyWork& work, int NSTAT, const Components& c,
                           std::ostream& NOUT) {
  fmt::write(NOUT, kLargestTwo, {work.W[c.IMAX - 1], work.W[c.ISEC - 1]});
  std::vector<fmt::Item>& values = line_items();
  for (int k = 1; k <= NSTAT; ++k) values.emplace_back(work.W[k - 1]);
  fmt::write(NOUT, kAllValues, values);
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {});
  fmt::write(NOUT, kPercentage, {c.PCT});
  fmt::write_list(NOUT, {});
}

// Step 9 with report items 10 and 11.
void write_rows(ClassifyWork& work, int NYEAR, const Components& c, float SCL,
                std::ostream& NOUT, int MONTH) {
  if (MONTH != 0) {
    fmt::write(NOUT, month_heading(), {MONTH});
    fmt::write(NOUT, kYearsHeading, {});
  } else {
    fmt::write(NOUT, kTextThenBlank, {" THE TWO BIG PRINCIPAL COMPONENTS FOR THE MONTHS :"});
  }
  const float WMAX = work.W[c.IMAX - 1];
  const float WSEC = work.W[c.ISEC - 1];
  for (int i = 1; i <= NYEAR; ++i) {
    work.U(i, c.IMAX) = work.U(i, c.IMAX) * WMAX / SCL;
    work.U(i, c.ISEC) = work.U(i, c.ISEC) * WSEC / SCL;
    if (i <= kLetteredRows) {
      fmt::write(NOUT, kPoint, {row_letter(i), work.U(i, c.IMAX), work.U(i, c.ISEC)});
    } else {
      fmt::write(NOUT, kNumberedPoint, {i, work.U(i, c.IMAX), work.U(i, c.ISEC)});
    }
  }
}

// Report items 20 to 25: the page heading and the two scatter plots of
// column ISEC against column IMAX, stations in upper case, rows in lower.
void write_biplots(const ClassifyWork& work, int NYEAR, int NSTAT, const Components& c,
                   std::ostream& NOUT, int MONTH) {
  if (MONTH != 0) {
    fmt::write(NOUT, kMonthPage, {kFormFeed, MONTH});
  } else {
    fmt::write(NOUT, kTextPage, {kFormFeed, " OUTPUT FOR STATIONS VERSUS MONTHS "});
  }
  const int ICY[1] = {c.ISEC};
  fmt::write_list(NOUT, {" THE BIPLOT FOR THE STATIONS ", kDashLine});
  splat(work.V.data, kClassCols, kClassCols, NSTAT, NSTAT, ICY, 1, c.IMAX, NOUT, 1);
  const char* rows_title =
      MONTH != 0 ? " THE BIPLOT FOR THE YEARS    " : " THE BIPLOT FOR THE MONTHS   ";
  fmt::write_list(NOUT, {rows_title, kDashLine});
  splat(work.U.data, kClassRows, kClassCols, NYEAR, NSTAT, ICY, 1, c.IMAX, NOUT, 2);
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {});
  fmt::write_list(NOUT, {});
}

}  // namespace

int centre_rows(ClassifyWork& work, int NYEAR, int NSTAT, int ISHIFT) {
  for (float& x : work.XM) x = 0.0f;
  const float stations = static_cast<float>(NSTAT);
  for (int i = 1; i <= NYEAR; ++i) {
    float S = 0.0f;
    for (int j = 1; j <= NSTAT; ++j) S = S + work.A(i, j);
    work.XM[i - 1] = S / stations;
  }
  for (int j = 1; j <= NSTAT; ++j) {
    float S = 0.0f;
    for (int i = 1; i <= NYEAR; ++i) {
      const float t = work.A(i, j) - work.XM[i - 1];
      work.B(i, j) = ISHIFT == 0 ? work.A(i, j) : t;
      S = S + t * t;
    }
    work.DST[j - 1] = S;
  }
  if (NYEAR >= NSTAT) return NYEAR;
  for (int j = 1; j <= NSTAT; ++j) {
    for (int i = NYEAR + 1; i <= NSTAT; ++i) work.B(i, j) = 0.0f;
  }
  return NSTAT;
}

Components choose_components(const float* W, int N) {
  Components c;
  int IMIN = 1;
  float SS = 0.0f;
  for (int j = 1; j <= N; ++j) {
    if (W[j - 1] > W[c.IMAX - 1]) c.IMAX = j;
    if (W[j - 1] < W[IMIN - 1]) IMIN = j;
    SS = SS + W[j - 1] * W[j - 1];
  }
  c.ISEC = IMIN;
  for (int j = 1; j <= N; ++j) {
    if (j != c.IMAX && W[j - 1] > W[c.ISEC - 1]) c.ISEC = j;
  }
  const float WMAX = W[c.IMAX - 1];
  const float WSEC = W[c.ISEC - 1];
  c.PCT = 100.0f * (WMAX * WMAX + WSEC * WSEC) / SS;
  return c;
}

float station_scale(const ClassifyWork& work, int NSTAT, int IMAX) {
  const float root = std::sqrt(static_cast<float>(NSTAT - 1));
  for (int i = 1; i <= NSTAT; ++i) {
    const float v = work.V(i, IMAX);
    if (std::fabs(v) > kNoticeableLoading) return v > 0.0f ? root : -root;
  }
  return root;
}

void write_components(ClassifyWork& work, int NYEAR, int NSTAT, const Components& comp,
                      float SCL, std::ostream& NOUT, int MONTH) {
  write_stations(work, NSTAT, comp, SCL, NOUT);
  write_singular_values(work, NSTAT, comp, NOUT);
  write_rows(work, NYEAR, comp, SCL, NOUT, MONTH);
}

void write_published_data(const ClassifyWork& work, int NYEAR, int NSTAT, const Labels& LABEL,
                          std::ostream& NOUT, int MONTH) {
  if (MONTH != 0) fmt::write(NOUT, month_heading(), {MONTH});
  fmt::write(NOUT, kPublishHeading, {});
  std::vector<fmt::Item>& items = line_items();
  for (int j = 1; j <= NSTAT; ++j) items.emplace_back(LABEL[j - 1]);
  fmt::write(NOUT, kLabels, items);
  fmt::write_list(NOUT, {});
  items.clear();
  for (int j = 1; j <= NSTAT; ++j) items.emplace_back(station_letter(j));
  fmt::write(NOUT, kLetters, items);
  fmt::write_list(NOUT, {});
  for (int i = 1; i <= NYEAR; ++i) {
    items.clear();
    items.emplace_back(work.JYEAR[i - 1]);
    if (i <= kLetteredRows) {
      items.emplace_back(row_letter(i));
    } else {
      items.emplace_back(i);
    }
    for (int j = 1; j <= NSTAT; ++j) items.emplace_back(work.A(i, j));
    fmt::write(NOUT, i <= kLetteredRows ? kDataRow : kNumberedDataRow, items);
  }
  fmt::write_list(NOUT, {});
}

void classy(ClassifyWork& work, int NYEAR, int NSTAT, std::ostream& NOUT, const Labels& LABEL,
            int MONTH, int ISHIFT) {
  // Gabriel's biplot.  With B = U diag(W) V^T and the two largest singular
  // values at IMAX and ISEC, station j gets the point SCL * (V(j,IMAX),
  // V(j,ISEC)) and row i the point (U(i,IMAX) W(IMAX), U(i,ISEC) W(ISEC)) /
  // SCL, so that their inner product is the rank-two approximation of
  // B(i,j).  |SCL| = sqrt(NSTAT - 1); its sign makes the first station with
  // a noticeable loading lie on the positive side of the first axis.  Rows
  // fewer than stations are padded with zero rows, which leave the singular
  // values and V as they are.
  write_title(NOUT, MONTH);
  if (NYEAR < 1 || NSTAT < 2) {
    write_no_analysis(NOUT, NYEAR, MONTH);
    return;
  }
  const int M = centre_rows(work, NYEAR, NSTAT, ISHIFT);
  decompose(work, M, NSTAT);
  const Components comp = choose_components(work.W, NSTAT);
  const float SCL = station_scale(work, NSTAT, comp.IMAX);
  write_components(work, NYEAR, NSTAT, comp, SCL, NOUT, MONTH);
  write_published_data(work, NYEAR, NSTAT, LABEL, NOUT, MONTH);
  write_biplots(work, NYEAR, NSTAT, comp, NOUT, MONTH);
  group_stations(work, NYEAR, NSTAT, NOUT, MONTH);
}

}  // namespace tovrin
