// The parts the export's figures share, so that the network's figures draw
// their titles, year axes and completeness colours as the 20-gauge figures
// do: written once, in figures.cpp, and used by both.
#pragma once

#include <initializer_list>
#include <string>

#include "export/svg.h"
#include "classify/classify.h"
#include "input/gauge_data.h"

namespace tovrin {

// The margin left and right of every figure, and where its title and
// subtitle stand.
inline constexpr int kFigureMargin = 16;
inline constexpr int kFigureTitleBaseline = 22;
inline constexpr int kFigureSubtitleBaseline = 40;

// The figure's title (bold) and its subtitle (grey) at the top left.
void figure_titles(svg::Canvas& c, const std::string& title, const std::string& subtitle);

// Values as data- attributes hold them: the shortest text that reads back
// as the same 32-bit value, a blank between.
std::string data_reals(std::initializer_list<double> values);

// The completeness colours: the bins of intact months (12; 9-11; 5-8; 1-4;
// 0), then the hatching of a year outside the gauge's file, by index.
inline constexpr int kCompletenessBins = 5;
inline constexpr int kOutsideTheFile = kCompletenessBins;
int completeness_bin_of(int intact_months, bool covered);
// The fill of bin k (0..kOutsideTheFile); the hatching needs
// completeness_hatching on the canvas first.
std::string completeness_bin_fill(int k);
void completeness_hatching(svg::Canvas& c);
// The legend of the completeness map, one row from (margin, y).
void completeness_legend(svg::Canvas& c, double y);

// Year ticks along y for cells `cell_width` wide from `left`, the window's
// first year in the first cell: a tick at the middle of each round year's
// cell, its year below.
void year_ticks(svg::Canvas& c, const YearWindow& w, double left, double cell_width, double y);

// The biplots' plot: kBiplotHeight high, kFigureWidth wide.  The
// stations' and the rows' points differ in size by the singular values, so
// each set has its own scale, as in the usual biplot: the stations the
// bottom and left axes, the rows the top and right ones.  Both scales are
// the same across as up, and share the origin, so directions read true.
inline constexpr int kBiplotHeight = 660;
struct BiplotFrame {
  double left, top, right, bottom;  // plot area
  double x0, y0, scale;             // pixel of (0, 0); pixels per station unit
  double row_ratio;                 // station units per row unit
  double px(double pc1) const { return x0 + scale * pc1; }
  double py(double pc2) const { return y0 - scale * pc2; }
};
// The frame that holds every point of `b` whose coordinates are numbers.
BiplotFrame biplot_frame(const Biplot& b);
// The frame's axes: the stations' grid, ticks and titles (each
// component's share), the rows' grey ticks at the top and the right.
void biplot_axes(svg::Canvas& c, const BiplotFrame& f, const Biplot& b);

}  // namespace tovrin
