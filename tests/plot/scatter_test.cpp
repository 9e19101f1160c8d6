#include "plot/scatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace tovrin {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kFromData[2] = {2.0f, 1.0f};

// Points as rows of coordinates, stored column-major with the row count as
// row capacity.
struct Points {
  int point_count = 0;
  int column_count = 0;
  std::vector<float> values;

  Points(std::initializer_list<std::initializer_list<float>> rows) {
    point_count = static_cast<int>(rows.size());
    column_count = static_cast<int>(rows.begin()->size());
    values.resize(static_cast<std::size_t>(point_count * column_count));
    int point = 0;
    for (const auto& row : rows) {
      int c = 0;
      for (float v : row) values[static_cast<std::size_t>(c++ * point_count + point)] = v;
      ++point;
    }
  }
};

struct Drawn {
  std::string text;
  int fault = 0;
};

// A direct scatter_plot call: X is column 1, Y the columns y_columns.
Drawn draw(const Points& p, std::vector<int> y_columns, int requested_rows, int requested_columns,
           int letter_marks = 1, int letter_case = 1, const float* y_range = kFromData,
           const float* x_range = kFromData) {
  std::ostringstream out;
  Drawn d;
  scatter_plot(p.values.data(), p.point_count, p.column_count, p.point_count, p.column_count,
               y_columns.data(), static_cast<int>(y_columns.size()), 1, out, requested_rows,
               requested_columns, y_range, x_range, letter_marks, d.fault, letter_case);
  d.text = out.str();
  return d;
}

std::string report_plot_text(const Points& p, int letter_case = 1) {
  std::ostringstream out;
  const int y_columns[1] = {2};
  report_scatter_plot(p.values.data(), p.point_count, p.column_count, p.point_count, p.column_count,
                      y_columns, 1, 1, out, letter_case);
  return out.str();
}

// The text with "|" before every line end, so that trailing blanks show.
std::string framed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('|');
    out.push_back(c);
  }
  return out;
}

// Expected pictures are raw strings that start on the line after R"( and
// mark every line end with "|".
std::string picture(const char* text) { return std::string(text).substr(1); }

// ---------------------------------------------------------------------------
// Whole plots of the biplot adapter: 21 rows, 68 columns.

TEST(ReportScatterPlot, StationsWithUpperCaseLetters) {
  // X -0.6 .. 0.8: ticks -0.75 by 0.25, 0.025 a column.  Y -0.5 .. 0.7:
  // ticks -0.5 by 0.3 (divisor 3), 0.06 a row.
  const Points p = {{-0.6f, 0.7f}, {0.8f, -0.5f}, {0.0f, 0.1f}, {0.25f, 0.46f}, {-0.3f, -0.26f}};
  EXPECT_EQ(framed(report_plot_text(p)), picture(R"(
      0.7 -:      A                                                             |
           :                                                                    |
           :                                                                    |
           :                                                                    |
           :                                        D                           |
      0.4 -:                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
      0.1 -:                              C                                     |
           :                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
     -0.2 -:                                                                    |
           :                  E                                                 |
           :                                                                    |
           :                                                                    |
           :                                                                    |
     -0.5 -:                                                              B     |
           :....................................................................|
            :         :         :         :         :         :         :|
         -0.75     -0.50     -0.25      0.00      0.25      0.50      0.75|
)"));
}

TEST(ReportScatterPlot, SinglePointOnWidenedRanges) {
  // X 0 .. 0.4 (zero forced in): ticks 0 by 0.06.  Y 0.3 .. 0.3 widens to
  // 0 .. 0.3: ticks 0 by 0.08, 0.016 a row, so 0.3 is row 19.
  const Points p = {{0.4f, 0.3f}};
  EXPECT_EQ(framed(report_plot_text(p)), picture(R"(
     0.32 -:                                                                    |
           :                                                                   A|
           :                                                                    |
           :                                                                    |
           :                                                                    |
     0.24 -:                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
     0.16 -:                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
     0.08 -:                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
           :                                                                    |
     0.00 -:                                                                    |
           :....................................................................|
            :         :         :         :         :         :         :|
          0.00      0.06      0.12      0.18      0.24      0.30      0.36|
)"));
}

TEST(ReportScatterPlot, ReportsPositiveFaultsOnly) {
  const Points p = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  std::ostringstream out;
  const int y_columns[6] = {2, 2, 2, 2, 2, 2};
  report_scatter_plot(p.values.data(), p.point_count, p.column_count, p.point_count, p.column_count,
                      y_columns, 6, 1, out, 1);
  EXPECT_EQ(out.str(), "  IFAULT = 8\n");

  // The X labels fail after the rows: 21 rows, the border, then the line.
  const Points tiny = {{0.0f, 0.0f}, {3.0E-21f, 1.0f}};
  const std::string text = report_plot_text(tiny);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
  EXPECT_EQ(text.substr(text.size() - 15), "\n  IFAULT = 32\n");
}

// ---------------------------------------------------------------------------
// Small plots: 6 rows (labels on rows 5 and 0) by 11 columns (ticks on
// columns 1 and 11).  Data 0 .. 1 on both axes gives 0.1 a column and 0.2 a
// row, so x = (c - 1) / 10 and y = IROW / 5.

TEST(ScatterPlot, SharedCellsAndPointsAfterTheTwentySixth) {
  // a, b share a cell; c .. l (ten points) share one; m .. v fill the
  // bottom row, w .. z climb the right edge; 27 .. 30 are "*", and 29, 30
  // share a cell.
  const Points p = {
      {0.0f, 1.0f}, {0.0f, 1.0f},                                            // a b
      {0.5f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.4f},  // c .. g
      {0.5f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.4f}, {0.5f, 0.4f},  // h .. l
      {0.1f, 0.0f}, {0.2f, 0.0f}, {0.3f, 0.0f}, {0.4f, 0.0f}, {0.5f, 0.0f},  // m .. q
      {0.6f, 0.0f}, {0.7f, 0.0f}, {0.8f, 0.0f}, {0.9f, 0.0f}, {1.0f, 0.0f},  // r .. v
      {1.0f, 0.2f}, {1.0f, 0.4f}, {1.0f, 0.6f}, {1.0f, 0.8f},                // w .. z
      {1.0f, 1.0f}, {0.3f, 0.6f}, {0.7f, 0.8f}, {0.7f, 0.8f},                // 27 .. 30
  };
  const Drawn d = draw(p, {2}, 6, 11, 1, 2);
  EXPECT_EQ(d.fault, 0);
  EXPECT_EQ(framed(d.text), picture(R"(
       1. -:2         *|
           :       2  z|
           :   *      y|
           :     9    x|
           :          w|
       0. -: mnopqrstuv|
           :...........|
            :         :|
            0.        1.|
)"));
}

TEST(ScatterPlot, HalfRowMarksWithoutLetters) {
  // "'" in the upper half of a row (and anywhere on the bottom row), "," in
  // the lower half; two marks give ";", three "3".
  const Points p = {
      {0.0f, 0.0f},  {1.0f, 1.0f},                 // "'" on rows 0 and 5
      {0.3f, 0.56f},                               // 2.8 rows: "," on row 3
      {0.5f, 0.64f}, {0.5f, 0.64f},                // 3.2 rows, twice: ";"
      {0.8f, 0.36f}, {0.8f, 0.44f}, {0.8f, 0.4f},  // three on row 2: "3"
      {0.2f, 0.04f},                               // 0.2 rows: "'"
  };
  const Drawn d = draw(p, {2}, 6, 11, 0);
  EXPECT_EQ(d.fault, 0);
  EXPECT_EQ(framed(d.text), picture(R"(
       1. -:          '|
           :           |
           :   , ;     |
           :        3  |
           :           |
       0. -:' '        |
           :...........|
            :         :|
            0.        1.|
)"));
  // The ";" count belongs to that plot only: letters count "2" again.
  EXPECT_NE(draw(p, {2}, 6, 11, 1).text.find("           :   C 2     \n"), std::string::npos);
}

TEST(ScatterPlot, TwoYColumnsDrawEachPointTwice) {
  const Points p = {{0.0f, 0.0f, 1.0f}, {0.5f, 0.4f, 0.4f}, {1.0f, 0.6f, 0.2f}};
  const Drawn d = draw(p, {2, 3}, 6, 11);
  EXPECT_EQ(d.fault, 0);
  EXPECT_EQ(framed(d.text), picture(R"(
       1. -:A          |
           :           |
           :          C|
           :     2     |
           :          C|
       0. -:A          |
           :...........|
            :         :|
            0.        1.|
)"));
}

TEST(ScatterPlot, PositiveXStartsAtZeroButYDoesNot) {
  // X 1.5 .. 3 scales as 0 .. 3 (0.3 a column); Y 12 .. 14 as 12 .. 14
  // (0.4 a row).
  const Points p = {{1.5f, 12.0f}, {3.0f, 14.0f}, {2.1f, 13.2f}};
  const Drawn d = draw(p, {2}, 6, 11);
  EXPECT_EQ(d.fault, 0);
  EXPECT_EQ(framed(d.text), picture(R"(
      14. -:          B|
           :           |
           :       C   |
           :           |
           :           |
      12. -:     A     |
           :...........|
            :         :|
            0.        3.|
)"));
}

TEST(ScatterPlot, PowerOfTenAndOffsetLines) {
  // Y 1.23456E7 .. 1.234572E7: labels 2.34560 and 2.34572, offset 10, power
  // 6 (24 a row).  X 0 .. 3E6: labels 0 and 3, power 6 (3E5 a column).
  const Points p = {{0.9E6f, 12345600.0f}, {3.0E6f, 12345720.0f}, {1.5E6f, 12345648.0f}};
  const Drawn d = draw(p, {2}, 6, 11);
  EXPECT_EQ(d.fault, 0);
  EXPECT_EQ(framed(d.text), picture(R"(
 TIMES 10**  6|
 OFFSET       10.|
  2.34572 -:          B|
           :           |
           :           |
           :     C     |
           :           |
  2.34560 -:   A       |
           :...........|
            :         :|
            0.        3.|
               TIMES 10**  6|
)"));
}

TEST(ScatterPlot, GivenRangesCountPairsOutsideThePlot) {
  // Off to the right, below the bottom, and a Y that is not a number; E
  // and F lie off cell centres (4.6 and 6.4 columns, 3.4 and 2.6 rows from
  // the first cell) and round to the nearest cell.
  const Points p = {{0.5f, 0.4f}, {2.0f, 0.4f},   {0.5f, -1.0f},
                    {0.2f, kNaN}, {0.46f, 0.68f}, {0.64f, 0.52f}};
  const float range[2] = {0.0f, 1.0f};
  const Drawn d = draw(p, {2}, 6, 11, 1, 1, range, range);
  EXPECT_EQ(d.fault, -3);
  EXPECT_EQ(framed(d.text), picture(R"(
       1. -:           |
           :           |
           :     EF    |
           :     A     |
           :           |
       0. -:           |
           :...........|
            :         :|
            0.        1.|
)"));
}

TEST(ScatterPlot, XLabelFailureKeepsRowsAndBorder) {
  // X 0 .. 3E-21 scales, but its labels would need 21 decimals.
  const Points p = {{0.0f, 0.0f}, {3.0E-21f, 1.0f}};
  const Drawn d = draw(p, {2}, 6, 11);
  EXPECT_EQ(d.fault, kPlotXAxis);
  EXPECT_EQ(framed(d.text), picture(R"(
       1. -:          B|
           :           |
           :           |
           :           |
           :           |
       0. -:A          |
           :...........|
)"));
}

TEST(ScatterPlot, PlotSizeIsClamped) {
  struct Case {
    int requested_rows, requested_columns, rows, columns;
  };
  const Case cases[] = {{3, 200, 6, 121}, {50, 5, 45, 11},    {5, 10, 6, 11}, {6, 11, 6, 11},
                        {21, 68, 21, 68}, {46, 122, 45, 121}, {-4, 0, 6, 11}};
  const Points p = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.requested_rows << " x " << c.requested_columns);
    const Drawn d = draw(p, {2}, c.requested_rows, c.requested_columns);
    EXPECT_EQ(d.fault, 0);
    std::vector<std::string> lines;
    std::istringstream in(d.text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.rows + 3));
    int labelled = 0;
    for (int r = 0; r < c.rows; ++r) {
      const std::string& row = lines[static_cast<std::size_t>(r)];
      EXPECT_EQ(row.size(), static_cast<std::size_t>(12 + c.columns));
      labelled += row.substr(10, 2) == "-:";
    }
    EXPECT_EQ(labelled, (c.rows - 1) / 5 + 1);
    EXPECT_EQ(lines[static_cast<std::size_t>(c.rows)],
              std::string(11, ' ') + ':' + std::string(static_cast<std::size_t>(c.columns), '.'));
    const std::string& ticks = lines[static_cast<std::size_t>(c.rows + 1)];
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), ':'), (c.columns - 1) / 10 + 1);
  }
}

TEST(ScatterPlot, FaultsWriteNothing) {
  struct Case {
    const char* what;
    Points p;
    int point_count, column_count, x_column;
    std::vector<int> y_columns;
    int fault;
  };
  const Points two = {{0.0f, 0.0f}, {1.0f, 1.0f}};
  const Case cases[] = {
      {"no points", two, 0, 2, 1, {2}, 1},
      {"one column", two, 2, 1, 1, {1}, 2},
      {"x column 0", two, 2, 2, 0, {2}, 4},
      {"x column 3", two, 2, 2, 3, {2}, 4},
      {"no y column", two, 2, 2, 1, {}, 8},
      {"six y columns", two, 2, 2, 1, {2, 2, 2, 2, 2, 2}, 8},
      {"all four", two, 0, 1, 2, {1, 1, 1, 1, 1, 1}, 1 + 2 + 4 + 8},
      {"y column 3", two, 2, 2, 1, {3}, 16},
      {"y column 0", two, 2, 2, 1, {2, 0}, 16},
      {"X NaN", {{0.0f, 0.0f}, {kNaN, 1.0f}}, 2, 2, 1, {2}, 32},
      {"X infinite", {{kInf, 0.0f}, {1.0f, 1.0f}}, 2, 2, 1, {2}, 32},
      {"X and Y NaN", {{kNaN, kNaN}, {1.0f, 1.0f}}, 2, 2, 1, {2}, 32},
      {"Y NaN first", {{0.0f, kNaN}, {1.0f, 1.0f}}, 2, 2, 1, {2}, 64},
      {"Y NaN later", {{0.0f, 0.0f}, {1.0f, kNaN}}, 2, 2, 1, {2}, 64},
      {"Y infinite", {{0.0f, -kInf}, {1.0f, 1.0f}}, 2, 2, 1, {2}, 64},
      {"Y labels", {{0.0f, 1.0E-21f}, {1.0f, 3.0E-21f}}, 2, 2, 1, {2}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> y_columns = c.y_columns;
    y_columns.resize(6, 2);
    std::ostringstream out;
    int fault = 0;
    scatter_plot(c.p.values.data(), c.p.point_count, c.p.column_count, c.point_count,
                 c.column_count, y_columns.data(), static_cast<int>(c.y_columns.size()), c.x_column,
                 out, 21, 68, kFromData, kFromData, 1, fault, 1);
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(out.str(), "");
  }
  // A given X range that is not finite fails the same way.
  const float bad[2] = {0.0f, kInf};
  const Drawn d = draw(two, {2}, 6, 11, 1, 1, kFromData, bad);
  EXPECT_EQ(d.fault, kPlotXAxis);
  EXPECT_EQ(d.text, "");
}

// With ranges taken from the data every (point, Y column) pair is drawn.
TEST(ReportScatterPlot, RangesFromTheDataDrawEveryPair) {
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f;
  };
  for (int trial = 0; trial < 300; ++trial) {
    const int point_count = 1 + trial % 40;
    const float spread = trial % 3 == 0 ? 1.0E-3f : trial % 3 == 1 ? 1.0f : 5.0E4f;
    const float shift = trial % 5 == 0 ? 7.0f : -0.3f;
    std::vector<float> values(static_cast<std::size_t>(point_count * 3));
    for (float& v : values) v = (next() + shift) * spread;
    const int y_columns[2] = {2, 3};
    for (int rows : {21, 6}) {
      std::ostringstream out;
      int fault = 1;
      scatter_plot(values.data(), point_count, 3, point_count, 3, y_columns, 2, 1, out, rows,
                   rows == 21 ? 68 : 11, kFromData, kFromData, 1, fault, 1);
      EXPECT_EQ(fault, 0) << "trial " << trial << " rows " << rows;
    }
  }
}

}  // namespace
}  // namespace tovrin
