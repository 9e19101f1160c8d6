#include "plot/scatter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "numeric/convert.h"
#include "plot/axis.h"
#include "text/layout.h"

namespace tovrin {
namespace {

constexpr int kMaxRows = 45;      // 50 lines less 5 for the headers, border and X labels
constexpr int kMinRows = 6;       // a request of 5 rows or fewer gets this many
constexpr int kMaxCols = 121;     // 132 print columns less 11 for the Y labels
constexpr int kMinCols = 11;      // a request of 10 columns or fewer gets this many
constexpr int kMaxYColumns = 5;   // NYC
constexpr int kColsPerTick = 10;  // an X tick every 10 plot columns
constexpr int kRowsPerTick = 5;   // a Y label every 5 plot rows
constexpr int kNDIG = 6;          // significant digits of a label
constexpr int kNVALS = 20;        // capacity of VALS
constexpr int kLineCap = 161;     // capacity of IOUT
constexpr int kMaxNDP = 6;        // decimals the label layout table provides
constexpr int kLetters = 26;

// MARKCH(L, ITYPE): row 0 upper case (ITYPE 1), row 1 lower case (ITYPE 2).
constexpr char MARKCH[2][kLetters + 1] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                          "abcdefghijklmnopqrstuvwxyz"};
// INTCH: the count characters; entries 3 to 11 are used, entry 3 is ";"
// instead of "2" in the half-row mark style.
constexpr std::array<char, 11> INTCH = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '9'};

// Marks.  Layout items refer to these characters, so they are never temporaries.
constexpr char kBlank = ' ';
constexpr char kStar = '*';      // points after the 26th
constexpr char kAxisLine = ':';  // the Y axis and the X tick marks
constexpr char kYTick = '-';
constexpr char kBorder = '.';
constexpr char kUpperHalf = '\'';  // half-row style: upper half of a row (and the bottom row)
constexpr char kLowerHalf = ',';   // half-row style: lower half of a row
constexpr char kTwoHalves = ';';   // half-row style: count of two

// The label layouts by number of decimals NDP: entry 1 + NDP labels a plot
// row, entry 8 + NDP is the X-axis label line.
constexpr std::array<const char*, 14> kLabelLayoutTexts = {
    // 1 + NDP: a labelled plot row
    "(' ',F8.0,1X,152A1)", "(' ',F8.1,1X,152A1)", "(' ',F8.2,1X,152A1)", "(' ',F8.3,1X,152A1)",
    "(' ',F8.4,1X,152A1)", "(' ',F8.5,1X,152A1)", "(' ',F8.6,1X,152A1)",
    // 8 + NDP: the X-axis label line
    "(' ',5X,16(F8.0,2X))", "(' ',5X,16(F8.1,2X))", "(' ',5X,16(F8.2,2X))", "(' ',5X,16(F8.3,2X))",
    "(' ',5X,16(F8.4,2X))", "(' ',5X,16(F8.5,2X))", "(' ',5X,16(F8.6,2X))"};

struct Layouts {
  fmt::Layout plain{"(11X,':',151A1)"};  // unlabelled rows and the bottom border
  fmt::Layout y_power{"(' TIMES 10**',I3)"};
  fmt::Layout y_offset{"(' OFFSET',F10.0)"};
  fmt::Layout x_ticks{"(3X,16(9X,A1))"};
  fmt::Layout x_power{"(15X,'TIMES 10**',I3)"};
  fmt::Layout x_offset{"(15X,'OFFSET',F10.0)"};
  std::vector<fmt::Layout> table;  // entry k of the label table at [k - 1]

  Layouts() {
    table.reserve(kLabelLayoutTexts.size());
    for (const char* text : kLabelLayoutTexts) table.emplace_back(text);
  }
  const fmt::Layout& labelled_row(int NDP) const { return table[NDP]; }
  const fmt::Layout& x_labels(int NDP) const { return table[7 + NDP]; }
};

const Layouts& layouts() {
  static const Layouts parsed;
  return parsed;
}

// The points: A(L, col), L = 1..NPTS, column-major with row capacity LDA.
struct Points {
  const float* A;
  int LDA;
  int NPTS;
  const int* ICY;
  int NYC;
  int IX;

  float at(int L, int col) const {
    return A[static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(LDA) +
             static_cast<std::size_t>(L - 1)];
  }
};

// One axis: scale's ticks, then axis's labels.
struct PlotAxis {
  float VLOW = 0.0f;
  float TSTEP = 0.0f;
  int NTICK = 0;
  int NDEC = 0;
  int NDP = 0;
  float OFFSET = 0.0f;
  int IPOW = 0;
};

// Where the cells lie: column c stands for XLOW + (c - 1) * XQ, row IROW for
// YLOW + IROW * YQ.
struct Grid {
  int NPROW;
  int NPCOL;
  float XLOW;
  float XQ;
  float YLOW;
  float YQ;
};

struct Marks {
  bool letters;                // MARKS nonzero
  int column;                  // row of MARKCH
  std::array<char, 11> INTCH;  // with ";" for two in the half-row style
};

// The lines of one plot, collected in one buffer and written at once.
struct PlotText {
  std::string text;
  std::vector<fmt::Item> items;

  void line(const fmt::Layout& layout) {
    layout.format(text, items);
    items.clear();
  }
  void write_to(std::ostream& LUNIT) const {
    LUNIT.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
};

int check_arguments(int NPTS, int NCOLA, const int* ICY, int NYC, int IX) {
  int code = 0;
  if (NPTS < 1) code += kPlotNoPoints;
  if (NCOLA < 2) code += kPlotFewColumns;
  if (IX < 1 || IX > NCOLA) code += kPlotBadIX;
  if (NYC < 1 || NYC > kMaxYColumns) code += kPlotBadNYC;
  if (code != 0) return code;
  for (int j = 0; j < NYC; ++j) {
    if (ICY[j] < 1 || ICY[j] > NCOLA) return kPlotBadICY;
  }
  return 0;
}

int plot_rows(int IROWS) {
  const int n = std::min(kMaxRows, IROWS);
  return n < kMinRows ? kMinRows : n;
}

int plot_cols(int ICOLS) {
  const int n = std::min(kMaxCols, ICOLS);
  return n < kMinCols ? kMinCols : n;
}

struct Range {
  float lo;
  float hi;
};

// Widens r to take v.  A NaN sticks (no comparison undoes it), so that
// scale refuses the range; an infinity makes the range infinite.
void take(float v, Range& r) {
  if (std::isnan(v)) {
    r = Range{v, v};
    return;
  }
  if (v < r.lo) r.lo = v;
  if (v > r.hi) r.hi = v;
}

// The given X range, or the smallest one holding 0 and every X coordinate.
Range x_range(const Points& p, const float* SCALEX) {
  if (SCALEX[0] < SCALEX[1]) return Range{SCALEX[0], SCALEX[1]};
  Range r{0.0f, 0.0f};
  for (int L = 1; L <= p.NPTS; ++L) take(p.at(L, p.IX), r);
  return r;
}

// The given Y range, or the smallest one holding every Y coordinate.
Range y_range(const Points& p, const float* SCALEY) {
  if (SCALEY[0] < SCALEY[1]) return Range{SCALEY[0], SCALEY[1]};
  const float first = p.at(1, p.ICY[0]);
  Range r{first, first};
  for (int j = 0; j < p.NYC; ++j) {
    for (int L = 1; L <= p.NPTS; ++L) take(p.at(L, p.ICY[j]), r);
  }
  return r;
}

bool scale_axis(Range r, int NPOS, int NPER, PlotAxis& ax) {
  int fault = 0;
  scale(r.lo, r.hi, NPOS, NPER, ax.VLOW, ax.TSTEP, ax.NTICK, ax.NDEC, fault);
  return fault <= 0;
}

// Fills VALS(1..NTICK); fails also when the decimals have no layout.
bool label_axis(PlotAxis& ax, float* VALS) {
  int fault = 0;
  axis(ax.VLOW, ax.TSTEP, ax.NTICK, kNDIG, ax.NDEC, ax.NDP, ax.OFFSET, ax.IPOW, VALS, kNVALS,
       fault);
  return fault == 0 && ax.NDP >= 0 && ax.NDP <= kMaxNDP;
}

// A letter (or "*") in an empty cell, a count in an occupied one.
void mark_cell(char& cell, int L, float YP, int IROW, const Marks& m) {
  if (cell == kBlank) {
    if (m.letters) {
      cell = L <= kLetters ? MARKCH[m.column][L - 1] : kStar;
    } else {
      cell = trunc_to_int(YP) == IROW ? kUpperHalf : kLowerHalf;
    }
    return;
  }
  for (int p = 3; p <= 10; ++p) {
    if (cell == m.INTCH[p - 1]) {
      cell = m.INTCH[p];
      return;
    }
  }
  cell = m.INTCH[2];
}

// Marks into IOUT the (point, Y column) pairs that fall in row IROW, in
// point order; returns how many there were.
int fill_row(const Points& p, const Grid& g, const Marks& m, int IROW, char* IOUT) {
  int drawn = 0;
  for (int L = 1; L <= p.NPTS; ++L) {
    const int IC = trunc_to_int((double(p.at(L, p.IX)) - g.XLOW) / g.XQ + 1.5);
    if (IC < 1 || IC > g.NPCOL) continue;
    for (int j = 0; j < p.NYC; ++j) {
      const float YP = static_cast<float>((double(p.at(L, p.ICY[j])) - g.YLOW) / g.YQ);
      if (std::isnan(YP) || trunc_to_int(double(YP) + 0.5) != IROW) continue;
      ++drawn;
      mark_cell(IOUT[IC - 1], L, YP, IROW, m);
    }
  }
  return drawn;
}

void write_y_header(const PlotAxis& Y, PlotText& out) {
  if (Y.IPOW != 0) {
    out.items.emplace_back(Y.IPOW);
    out.line(layouts().y_power);
  }
  if (Y.OFFSET != 0.0f) {
    out.items.emplace_back(Y.OFFSET);
    out.line(layouts().y_offset);
  }
}

// The plot rows from the top; the rows whose IROW is a multiple of 5 carry
// the Y labels, VALS(NTICK) at the top down to VALS(1) at the bottom.
// Returns the number of marks drawn.
long long write_rows(const Points& p, const Grid& g, const Marks& m, const PlotAxis& Y,
                     const float* VALS, PlotText& out) {
  std::array<char, kLineCap> IOUT;
  long long NPLOT = 0;
  int tick = Y.NTICK;
  for (int IROW = g.NPROW - 1; IROW >= 0; --IROW) {
    std::fill_n(IOUT.begin(), g.NPCOL, kBlank);
    NPLOT += fill_row(p, g, m, IROW, IOUT.data());
    const bool labelled = IROW % kRowsPerTick == 0;
    if (labelled) {
      out.items.emplace_back(VALS[tick - 1]);
      --tick;
      out.items.emplace_back(kYTick);
      out.items.emplace_back(kAxisLine);
    }
    for (int c = 0; c < g.NPCOL; ++c) out.items.emplace_back(IOUT[c]);
    out.line(labelled ? layouts().labelled_row(Y.NDP) : layouts().plain);
  }
  return NPLOT;
}

void write_border(int NPCOL, PlotText& out) {
  for (int c = 0; c < NPCOL; ++c) out.items.emplace_back(kBorder);
  out.line(layouts().plain);
}

void write_x_labels(const PlotAxis& X, const float* VALS, PlotText& out) {
  for (int k = 0; k < X.NTICK; ++k) out.items.emplace_back(kAxisLine);
  out.line(layouts().x_ticks);
  for (int k = 0; k < X.NTICK; ++k) out.items.emplace_back(VALS[k]);
  out.line(layouts().x_labels(X.NDP));
  if (X.IPOW != 0) {
    out.items.emplace_back(X.IPOW);
    out.line(layouts().x_power);
  }
  if (X.OFFSET != 0.0f) {
    out.items.emplace_back(X.OFFSET);
    out.line(layouts().x_offset);
  }
}

}  // namespace

void scatpl(const float* A, int LDA, int /*NCA*/, int NPTS, int NCOLA, const int* ICY, int NYC,
            int IX, std::ostream& LUNIT, int IROWS, int ICOLS, const float* SCALEY,
            const float* SCALEX, int MARKS, int& IFAULT, int ITYPE) {
  // Both axes are scaled before anything is written (X with a tick every 10
  // columns, Y with a label every 5 rows), so that a failed scaling writes
  // nothing.  Each row is then built from scratch: every point whose column
  // lies on the plot is tested against the row for each of its Y columns, in
  // point order, so that letters and counts come out the same whatever the
  // row.  The lines go to one buffer that is written when the plot ends.
  IFAULT = check_arguments(NPTS, NCOLA, ICY, NYC, IX);
  if (IFAULT != 0) return;
  const Points p{A, LDA, NPTS, ICY, NYC, IX};
  const int NPROW = plot_rows(IROWS);
  const int NPCOL = plot_cols(ICOLS);
  float VALS[kNVALS];
  PlotAxis X;
  PlotAxis Y;
  if (!scale_axis(x_range(p, SCALEX), NPCOL, kColsPerTick, X)) {
    IFAULT = kPlotXAxis;
    return;
  }
  if (!scale_axis(y_range(p, SCALEY), NPROW, kRowsPerTick, Y) || !label_axis(Y, VALS)) {
    IFAULT = kPlotYAxis;
    return;
  }
  const Grid g{NPROW, NPCOL, X.VLOW, X.TSTEP / kColsPerTick, Y.VLOW, Y.TSTEP / kRowsPerTick};
  Marks m{MARKS != 0, ITYPE == 2 ? 1 : 0, INTCH};
  if (!m.letters) m.INTCH[2] = kTwoHalves;

  PlotText out;
  out.items.reserve(static_cast<std::size_t>(NPCOL) + 3);
  out.text.reserve(static_cast<std::size_t>(NPROW + 8) * static_cast<std::size_t>(NPCOL + 16));
  write_y_header(Y, out);
  const long long NPLOT = write_rows(p, g, m, Y, VALS, out);
  write_border(NPCOL, out);
  if (!label_axis(X, VALS)) {
    out.write_to(LUNIT);
    IFAULT = kPlotXAxis;
    return;
  }
  write_x_labels(X, VALS, out);
  out.write_to(LUNIT);
  const long long pairs = static_cast<long long>(NPTS) * NYC;
  IFAULT = static_cast<int>(std::max<long long>(NPLOT - pairs, INT_MIN));
}

void splat(const float* A, int LDA, int NCA, int NPTS, int NCOLA, const int* ICY, int NYC, int IX,
           std::ostream& LUNIT, int ITYPE) {
  constexpr int kRows = 21;
  constexpr int kCols = 68;
  constexpr int kLetterMarks = 1;
  static constexpr float kFromData[2] = {2.0f, 1.0f};  // low >= high: range from the data
  int IFAULT = 0;
  scatpl(A, LDA, NCA, NPTS, NCOLA, ICY, NYC, IX, LUNIT, kRows, kCols, kFromData, kFromData,
         kLetterMarks, IFAULT, ITYPE);
  if (IFAULT > 0) fmt::write_list(LUNIT, {" IFAULT =", IFAULT});
}

}  // namespace tovrin
