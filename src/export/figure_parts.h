// The parts the export's figures share, so that the network's figures draw
// their titles, year axes and completeness colours as the 20-gauge figures
// do: written once, in figures.cpp, and used by both.
#pragma once

#include <initializer_list>
#include <string>

#include "export/svg.h"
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

}  // namespace tovrin
