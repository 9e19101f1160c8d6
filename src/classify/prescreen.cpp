#include "classify/prescreen.h"

#include <cmath>

#include "classify/biplot.h"
#include "input/gauge_data.h"
#include "numeric/matrix.h"
#include "text/layout.h"

namespace tovrin {

namespace {

const fmt::Layout kSkipLines{"(//)"};
const fmt::Layout kIntactCount{"(' The number of intact years and of stations'/2I7/)"};
const fmt::Layout kNotEnough{"(' Not enough data : nyear =',I3,' nstat=',I3)"};
const fmt::Layout kOutlierHeading{
    "(//' Possible outliers identified by prescreening of UNSTANDARDIZED values for'//"
    "' YEAR  INDEX ',8(A8)/1(13X,8(A8)/))"};
const fmt::Layout kOutlierYear{"(I5,F6.0,' |',8(F7.0,A1),1(/1(13X,8(F7.0,A1))))"};

constexpr char kBlank = ' ';  // BLANK: an unflagged value
constexpr char kAster = '*';  // ASTER: a flagged value

// Above this deviation (in the units of the data) a flagged value is listed.
constexpr float kListedDeviation = 100.0f;

bool present(float x) { return x > kMissingBelow; }

// A row is intact when no value is below -900.0 (missing).  A value that is
// not a number (a monthly average over no intact year) cannot be analysed
// either, so it also makes its row not intact.
bool intact_row(CFMatrix Z, int i, int NSTAT) {
  for (int j = 1; j <= NSTAT; ++j) {
    if (!(Z(i, j) >= kMissingBelow)) return false;
  }
  return true;
}

void write_year_line(const ClassifyWork& work, CFMatrix Z, int i, int NSTAT, int IFIRST,
                     float index, std::ostream& NOUT) {
  std::vector<fmt::Item>& items = line_items();
  items.emplace_back(IFIRST + i - 1);
  items.emplace_back(index);
  for (int l = 1; l <= NSTAT; ++l) {
    items.emplace_back(Z(i, l));
    items.emplace_back(work.MARKCH[l - 1]);
  }
  fmt::write(NOUT, kOutlierYear, items);
}

// Screens row i; returns true when some value of it was flagged.
bool screen_year(ClassifyWork& work, CFMatrix Z, int i, int NSTAT, int IFIRST, int* JCOUNT,
                 std::ostream& NOUT) {
  float S = 0.0f;
  float n = 0.0f;
  for (int j = 1; j <= NSTAT; ++j) {
    work.MARKCH[j - 1] = kBlank;
    if (present(Z(i, j))) {
      S = S + Z(i, j);
      n = n + 1.0f;
    }
  }
  if (n < 1.9f) return false;
  const float m = S / n;
  const float f = n / (n - 1.0f);
  float SS = 0.0f;
  for (int j = 1; j <= NSTAT; ++j) {
    if (present(Z(i, j))) {
      const float t = Z(i, j) - m;
      SS = SS + t * t;
    }
  }
  const float s = std::sqrt(SS / (n - 1.0f));

  bool flagged = false;
  for (int j = 1; j <= NSTAT; ++j) {
    if (!present(Z(i, j))) continue;
    const float d = std::fabs(Z(i, j) - m);
    if (!(d * f > 2.0f * s)) continue;
    JCOUNT[j - 1] += 1;
    const float index = 100.0f * (d * f - 2.0f * s) / (2.0f * s);
    work.MARKCH[j - 1] = kAster;
    if (d > kListedDeviation) write_year_line(work, Z, i, NSTAT, IFIRST, index, NOUT);
    flagged = true;
  }
  return flagged;
}

}  // namespace

int count_intact_years(const float* ZOR, int LD, int NROW, int NSTAT, int IPATCH) {
  if (IPATCH != 0) return NROW;
  const CFMatrix Z{ZOR, LD};
  int count = 0;
  for (int i = 1; i <= NROW; ++i) {
    if (intact_row(Z, i, NSTAT)) ++count;
  }
  return count;
}

void report_intact_years(int count, int NSTAT, int IPRINT, std::ostream& NOUT,
                         std::ostream& console) {
  if (IPRINT > 0) {
    fmt::write(NOUT, kSkipLines, {});
    fmt::write(NOUT, kIntactCount, {count, NSTAT});
  }
  fmt::write(console, kIntactCount, {count, NSTAT});
  if (count < NSTAT) {
    fmt::write(NOUT, kNotEnough, {count, NSTAT});
    fmt::write(console, kNotEnough, {count, NSTAT});
  }
}

void screen_outliers(ClassifyWork& work, const float* ZOR, int LD, int NROW, int NSTAT,
                     int IFIRST, const Labels& LABEL, int* JCOUNT, std::ostream& NOUT) {
  std::vector<fmt::Item>& labels = line_items();
  for (int j = 1; j <= NSTAT; ++j) labels.emplace_back(LABEL[j - 1]);
  fmt::write(NOUT, kOutlierHeading, labels);
  fmt::write_list(NOUT, {});

  const CFMatrix Z{ZOR, LD};
  bool any = false;
  for (int i = 1; i <= NROW; ++i) {
    if (screen_year(work, Z, i, NSTAT, IFIRST, JCOUNT, NOUT)) any = true;
  }
  if (!any) fmt::write_list(NOUT, {" NO OUTLIERS FOUND"});
}

int build_analysis_matrix(ClassifyWork& work, const float* ZOR, int LD, int NROW, int NSTAT,
                          int IFIRST) {
  const CFMatrix Z{ZOR, LD};
  int NYEAR = 0;
  for (int i = 1; i <= NROW; ++i) {
    if (!intact_row(Z, i, NSTAT)) continue;
    ++NYEAR;
    work.JYEAR[NYEAR - 1] = IFIRST + i - 1;
    for (int j = 1; j <= NSTAT; ++j) work.A(NYEAR, j) = Z(i, j);
  }
  return NYEAR;
}

void prescn(ClassifyWork& work, const float* ZOR, int NROW, int NSTAT, int LD, int IFIRST,
            const Labels& LABEL, int* JCOUNT, int IPRINT, std::ostream& NOUT,
            std::ostream& console, int MONTH, int IPATCH, int ISHIFT) {
  // A single month is first screened: its intact years are counted (patched
  // data count as intact throughout) and every year's values are compared
  // with the mean of the other present values of that year.  Whatever the
  // month, only the rows without a missing value enter the analysis.
  if (MONTH != 0) {
    report_intact_years(count_intact_years(ZOR, LD, NROW, NSTAT, IPATCH), NSTAT, IPRINT, NOUT,
                        console);
    if (IPRINT > 0) screen_outliers(work, ZOR, LD, NROW, NSTAT, IFIRST, LABEL, JCOUNT, NOUT);
  }
  const int NYEAR = build_analysis_matrix(work, ZOR, LD, NROW, NSTAT, IFIRST);
  classy(work, NYEAR, NSTAT, NOUT, LABEL, MONTH, ISHIFT);
}

}  // namespace tovrin
