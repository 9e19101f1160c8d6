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

constexpr int kMaxRows = 45;          // 50 lines less 5 for the headers, border and X labels
constexpr int kMinRows = 6;           // a request of 5 rows or fewer gets this many
constexpr int kMaxCols = 121;         // 132 print columns less 11 for the Y labels
constexpr int kMinCols = 11;          // a request of 10 columns or fewer gets this many
constexpr int kMaxYColumns = 5;       // Y columns of one plot
constexpr int kColsPerTick = 10;      // an X tick every 10 plot columns
constexpr int kRowsPerTick = 5;       // a Y label every 5 plot rows
constexpr int kLabelDigits = 6;       // significant digits of a label
constexpr int kLabelCapacity = 20;    // labels of one axis
constexpr int kLineCap = 161;         // cells of one plot row
constexpr int kMaxLabelDecimals = 6;  // decimals the label layout table provides
constexpr int kLetterCount = 26;

// The point letters: row 0 upper case (letter_case 1), row 1 lower case
// (letter_case 2).
constexpr char kLetters[2][kLetterCount + 1] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                "abcdefghijklmnopqrstuvwxyz"};
// The count characters; entries 3 to 11 are used, entry 3 is ";" instead of
// "2" in the half-row mark style.
constexpr std::array<char, 11> kCountMarks = {'0', '1', '2', '3', '4', '5',
                                              '6', '7', '8', '9', '9'};

// Marks.  Layout items refer to these characters, so they are never temporaries.
constexpr char kBlank = ' ';
constexpr char kStar = '*';      // points after the 26th
constexpr char kAxisLine = ':';  // the Y axis and the X tick marks
constexpr char kYTick = '-';
constexpr char kBorder = '.';
constexpr char kUpperHalf = '\'';  // half-row style: upper half of a row (and the bottom row)
constexpr char kLowerHalf = ',';   // half-row style: lower half of a row
constexpr char kTwoHalves = ';';   // half-row style: count of two

// The label layouts by number of label decimals d: entry 1 + d labels a
// plot row, entry 8 + d is the X-axis label line.
constexpr std::array<const char*, 14> kLabelLayoutTexts = {
    // 1 + d: a labelled plot row
    "(' ',F8.0,1X,152A1)", "(' ',F8.1,1X,152A1)", "(' ',F8.2,1X,152A1)", "(' ',F8.3,1X,152A1)",
    "(' ',F8.4,1X,152A1)", "(' ',F8.5,1X,152A1)", "(' ',F8.6,1X,152A1)",
    // 8 + d: the X-axis label line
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
  const fmt::Layout& labelled_row(int label_decimals) const { return table[label_decimals]; }
  const fmt::Layout& x_labels(int label_decimals) const { return table[7 + label_decimals]; }
};

const Layouts& layouts() {
  static const Layouts parsed;
  return parsed;
}

// The points: at(point, column), point = 1..point_count, column-major with
// row capacity row_capacity.
struct Points {
  const float* values;
  int row_capacity;
  int point_count;
  const int* y_columns;
  int y_column_count;
  int x_column;

  float at(int point, int column) const {
    return values[static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(row_capacity) +
                  static_cast<std::size_t>(point - 1)];
  }
};

// One axis: scale's ticks (the lowest tick, the step, the number of ticks
// and the decimals of the step), then axis's labels (their decimals, the
// offset and the power of ten).
struct PlotAxis {
  float low = 0.0f;
  float step = 0.0f;
  int ticks = 0;
  int step_decimals = 0;
  int label_decimals = 0;
  float offset = 0.0f;
  int power = 0;
};

// Where the cells lie: column c stands for x_low + (c - 1) * x_cell, row r
// for y_low + r * y_cell.
struct Grid {
  int rows;
  int columns;
  float x_low;
  float x_cell;
  float y_low;
  float y_cell;
};

struct Marks {
  bool letters;                 // letter_marks nonzero
  int letter_row;               // row of kLetters
  std::array<char, 11> counts;  // kCountMarks, with ";" for two in the half-row style
};

// The lines of one plot, collected in one buffer and written at once.
struct PlotText {
  std::string text;
  std::vector<fmt::Item> items;

  void line(const fmt::Layout& layout) {
    layout.format(text, items);
    items.clear();
  }
  void write_to(std::ostream& out) const {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
};

int check_arguments(int point_count, int column_count, const int* y_columns, int y_column_count,
                    int x_column) {
  int code = 0;
  if (point_count < 1) code += kPlotNoPoints;
  if (column_count < 2) code += kPlotFewColumns;
  if (x_column < 1 || x_column > column_count) code += kPlotBadXColumn;
  if (y_column_count < 1 || y_column_count > kMaxYColumns) code += kPlotBadYColumnCount;
  if (code != 0) return code;
  for (int j = 0; j < y_column_count; ++j) {
    if (y_columns[j] < 1 || y_columns[j] > column_count) return kPlotBadYColumn;
  }
  return 0;
}

int plot_rows(int requested_rows) {
  const int n = std::min(kMaxRows, requested_rows);
  return n < kMinRows ? kMinRows : n;
}

int plot_cols(int requested_columns) {
  const int n = std::min(kMaxCols, requested_columns);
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
Range x_span(const Points& p, const float* given) {
  if (given[0] < given[1]) return Range{given[0], given[1]};
  Range r{0.0f, 0.0f};
  for (int point = 1; point <= p.point_count; ++point) take(p.at(point, p.x_column), r);
  return r;
}

// The given Y range, or the smallest one holding every Y coordinate.
Range y_span(const Points& p, const float* given) {
  if (given[0] < given[1]) return Range{given[0], given[1]};
  const float first = p.at(1, p.y_columns[0]);
  Range r{first, first};
  for (int j = 0; j < p.y_column_count; ++j) {
    for (int point = 1; point <= p.point_count; ++point) take(p.at(point, p.y_columns[j]), r);
  }
  return r;
}

bool scale_axis(Range r, int positions, int per_tick, PlotAxis& ax) {
  int fault = 0;
  scale(r.lo, r.hi, positions, per_tick, ax.low, ax.step, ax.ticks, ax.step_decimals, fault);
  return fault <= 0;
}

// Fills labels[0..ticks - 1]; fails also when the decimals have no layout.
bool label_axis(PlotAxis& ax, float* labels) {
  int fault = 0;
  axis(ax.low, ax.step, ax.ticks, kLabelDigits, ax.step_decimals, ax.label_decimals, ax.offset,
       ax.power, labels, kLabelCapacity, fault);
  return fault == 0 && ax.label_decimals >= 0 && ax.label_decimals <= kMaxLabelDecimals;
}

// A letter (or "*") in an empty cell, a count in an occupied one.
void mark_cell(char& cell, int point, float y_position, int row, const Marks& m) {
  if (cell == kBlank) {
    if (m.letters) {
      cell = point <= kLetterCount ? kLetters[m.letter_row][point - 1] : kStar;
    } else {
      cell = trunc_to_int(y_position) == row ? kUpperHalf : kLowerHalf;
    }
    return;
  }
  for (int n = 3; n <= 10; ++n) {
    if (cell == m.counts[n - 1]) {
      cell = m.counts[n];
      return;
    }
  }
  cell = m.counts[2];
}

// Marks into `cells` the (point, Y column) pairs that fall in row `row`, in
// point order; returns how many there were.
int fill_row(const Points& p, const Grid& g, const Marks& m, int row, char* cells) {
  int drawn = 0;
  for (int point = 1; point <= p.point_count; ++point) {
    const int column = trunc_to_int((double(p.at(point, p.x_column)) - g.x_low) / g.x_cell + 1.5);
    if (column < 1 || column > g.columns) continue;
    for (int j = 0; j < p.y_column_count; ++j) {
      const float y_position =
          static_cast<float>((double(p.at(point, p.y_columns[j])) - g.y_low) / g.y_cell);
      if (std::isnan(y_position) || trunc_to_int(double(y_position) + 0.5) != row) continue;
      ++drawn;
      mark_cell(cells[column - 1], point, y_position, row, m);
    }
  }
  return drawn;
}

void write_y_header(const PlotAxis& y, PlotText& out) {
  if (y.power != 0) {
    out.items.emplace_back(y.power);
    out.line(layouts().y_power);
  }
  if (y.offset != 0.0f) {
    out.items.emplace_back(y.offset);
    out.line(layouts().y_offset);
  }
}

// The plot rows from the top; the rows whose number is a multiple of 5
// carry the Y labels, the last label at the top down to the first at the
// bottom.  Returns the number of marks drawn.
long long write_rows(const Points& p, const Grid& g, const Marks& m, const PlotAxis& y,
                     const float* labels, PlotText& out) {
  std::array<char, kLineCap> cells;
  long long drawn = 0;
  int tick = y.ticks;
  for (int row = g.rows - 1; row >= 0; --row) {
    std::fill_n(cells.begin(), g.columns, kBlank);
    drawn += fill_row(p, g, m, row, cells.data());
    const bool labelled = row % kRowsPerTick == 0;
    if (labelled) {
      out.items.emplace_back(labels[tick - 1]);
      --tick;
      out.items.emplace_back(kYTick);
      out.items.emplace_back(kAxisLine);
    }
    for (int c = 0; c < g.columns; ++c) out.items.emplace_back(cells[c]);
    out.line(labelled ? layouts().labelled_row(y.label_decimals) : layouts().plain);
  }
  return drawn;
}

void write_border(int columns, PlotText& out) {
  for (int c = 0; c < columns; ++c) out.items.emplace_back(kBorder);
  out.line(layouts().plain);
}

void write_x_labels(const PlotAxis& x, const float* labels, PlotText& out) {
  for (int k = 0; k < x.ticks; ++k) out.items.emplace_back(kAxisLine);
  out.line(layouts().x_ticks);
  for (int k = 0; k < x.ticks; ++k) out.items.emplace_back(labels[k]);
  out.line(layouts().x_labels(x.label_decimals));
  if (x.power != 0) {
    out.items.emplace_back(x.power);
    out.line(layouts().x_power);
  }
  if (x.offset != 0.0f) {
    out.items.emplace_back(x.offset);
    out.line(layouts().x_offset);
  }
}

}  // namespace

void scatter_plot(const float* points, int row_capacity, int /*column_capacity*/, int point_count,
                  int column_count, const int* y_columns, int y_column_count, int x_column,
                  std::ostream& out, int requested_rows, int requested_columns,
                  const float* y_range, const float* x_range, int letter_marks, int& fault,
                  int letter_case) {
  // Both axes are scaled before anything is written (X with a tick every 10
  // columns, Y with a label every 5 rows), so that a failed scaling writes
  // nothing.  Each row is then built from scratch: every point whose column
  // lies on the plot is tested against the row for each of its Y columns, in
  // point order, so that letters and counts come out the same whatever the
  // row.  The lines go to one buffer that is written when the plot ends.
  fault = check_arguments(point_count, column_count, y_columns, y_column_count, x_column);
  if (fault != 0) return;
  const Points p{points, row_capacity, point_count, y_columns, y_column_count, x_column};
  const int rows = plot_rows(requested_rows);
  const int columns = plot_cols(requested_columns);
  float labels[kLabelCapacity];
  PlotAxis x;
  PlotAxis y;
  if (!scale_axis(x_span(p, x_range), columns, kColsPerTick, x)) {
    fault = kPlotXAxis;
    return;
  }
  if (!scale_axis(y_span(p, y_range), rows, kRowsPerTick, y) || !label_axis(y, labels)) {
    fault = kPlotYAxis;
    return;
  }
  const Grid g{rows, columns, x.low, x.step / kColsPerTick, y.low, y.step / kRowsPerTick};
  Marks m{letter_marks != 0, letter_case == 2 ? 1 : 0, kCountMarks};
  if (!m.letters) m.counts[2] = kTwoHalves;

  PlotText plot;
  plot.items.reserve(static_cast<std::size_t>(columns) + 3);
  plot.text.reserve(static_cast<std::size_t>(rows + 8) * static_cast<std::size_t>(columns + 16));
  write_y_header(y, plot);
  const long long drawn = write_rows(p, g, m, y, labels, plot);
  write_border(columns, plot);
  if (!label_axis(x, labels)) {
    plot.write_to(out);
    fault = kPlotXAxis;
    return;
  }
  write_x_labels(x, labels, plot);
  plot.write_to(out);
  const long long pairs = static_cast<long long>(point_count) * y_column_count;
  fault = static_cast<int>(std::max<long long>(drawn - pairs, INT_MIN));
}

void report_scatter_plot(const float* points, int row_capacity, int column_capacity,
                         int point_count, int column_count, const int* y_columns,
                         int y_column_count, int x_column, std::ostream& out, int letter_case) {
  constexpr int kRows = 21;
  constexpr int kCols = 68;
  constexpr int kWithLetters = 1;
  static constexpr float kFromData[2] = {2.0f, 1.0f};  // low >= high: range from the data
  int fault = 0;
  scatter_plot(points, row_capacity, column_capacity, point_count, column_count, y_columns,
               y_column_count, x_column, out, kRows, kCols, kFromData, kFromData, kWithLetters,
               fault, letter_case);
  if (fault > 0) fmt::write_list(out, {" IFAULT =", fault});
}

}  // namespace tovrin
