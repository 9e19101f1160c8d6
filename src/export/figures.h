// The figures of an export as SVG text, one function per kind of figure.
// Each is 760 pixels wide (legible in a page 800 pixels wide), uses the
// Okabe-Ito colours, titles its axes and names the gauges by letter and
// label.  A point whose coordinates are not numbers is left out, and the
// figure says how many were.
#pragma once

#include <string>
#include <vector>

#include "export/records.h"
#include "skill/patch_skill.h"

namespace tovrin {

inline constexpr int kFigureWidth = 760;

// completeness.svg: a heat map, gauges (rows, A at the top) by the years of
// the tables' window (columns), each cell coloured by its intact months (12;
// 9-11; 5-8; 1-4; 0), a year outside the gauge's file hatched grey.  Inside
// <g class="cells" data-origin="LEFT FIRST WIDTH">, gauge N is a <g
// class="gauge" data-gauge="N"> holding a path per fill, a rectangle
// "Mx yhWv18h-Wz" for each run of consecutive years of that fill: year Y
// begins at x = LEFT + (Y - FIRST) WIDTH.
std::string completeness_figure(const DataSetRecord& d, const CompletenessTables& t);

// The fill of a completeness cell: by intact months, or for a year outside
// the gauge's file.
std::string completeness_fill(int intact_months, bool covered);

// patch.svg: one panel per gauge over the patch's window, two panels to a
// row, each named and with the unit of its values above it, three or four
// ticks on its value axis (from 0 to the top) and the last year among the
// years below it: the patched monthly values, observed ones joined by a blue line
// (<path class="observed" data-drawn="line">, "M" or "L x y" for each value,
// "M" after a break), estimates as vermillion dots (<path
// class="estimated">, "Mx yh0.1" for each value), years outside the gauge's
// file shaded.  With more than two months to a pixel the observed values
// are drawn by pixel column instead (data-drawn="columns"): for the months
// whose x falls in column c (counted from X), "Mx yVy" from the least to the
// greatest value at x = X + c + 0.5.  Each panel is a <g class="panel" data-gauge="N"
// data-top="VALUE" data-plot="X Y WIDTH HEIGHT">: a value v of the month t
// (0 = the window's first January) lies at x = X + (t + 0.5) WIDTH / months,
// y = Y + HEIGHT (1 - v / VALUE).
// With `intervals`, each estimate inside the gauge's file draws its 90 %
// interval as a whisker (patch_panels_figure below); values not covered
// have none.
std::string patch_figure(const DataSetRecord& d, const PatchResult& p, const GaugeData& after,
                         const PatchIntervals* intervals = nullptr);

// One gauge's panel of a patch figure: its values after the patch, month by
// month over `window` (12 a year, January first), each observed or
// estimated (or not covered, drawn as estimated), the years outside `span`
// shaded.
struct PatchPanel {
  int gauge = 0;     // data-gauge: the 20-gauge number, or the network's line
  std::string name;  // above the panel, cut to fit
  std::string hover; // over the name: all of it ("" : the name)
  std::string unit;  // of the values, right of the name ("": "data units")
  GaugeData::FileSpan span;
  YearWindow window;
  std::vector<int> values;
  std::vector<ValueStatus> statuses;
  // Per value, the bounds of its 90 % interval (kNoBound for a value
  // without one); both empty when the panel draws no interval.
  std::vector<int> lower, upper;
};
inline constexpr int kNoBound = -1;

// A figure of patch panels as patch.svg draws them, two to a row (one when
// there is one), each over its own window: `title` and `subtitle` at the
// top, then the legend; `description` names the figure for screen readers.
// A panel with bounds draws each estimate's 90 % interval as a whisker
// under its dot (<path class="intervals">, "Mx yVy" from the lower bound
// to the upper at the estimate's x; its value axis reaching the highest
// upper bound), and the legend names the whiskers.
// Each panel's plot is `plot_height` pixels high.
inline constexpr int kPatchPlotHeight = 66;
std::string patch_panels_figure(const std::string& title, const std::string& subtitle,
                                const std::string& description,
                                const std::vector<PatchPanel>& panels,
                                int plot_height = kPatchPlotHeight);

// biplot-months.svg, biplot-month-01.svg ...: the stations as labelled
// points coloured (and shaped) by their group in colouring_grouping, on the
// bottom and left axes, titled with their share of the sum of squares; the
// rows as small grey labelled points on a scale of their own (top and
// right), as the two sets differ in size by the singular values.  Each
// scale is the same across as up, so directions from the origin read true.
// Without an analysis, the reason only.  Inside <g class="plot"
// data-origin="X0 Y0 S R">, a station is a <g class="station"
// data-gauge="N" data-group="G" data-pc1=".." data-pc2=".."> (the shortest
// text of its coordinates) at (X0 + S pc1, Y0 - S pc2); the rows are the
// dots of one <path class="rows">, "Mx yh0.1" each in row order, at (X0 + R
// pc1, Y0 - R pc2), labelled in the same order in <g class="row-labels">.
std::string biplot_figure(const AnalysisRecord& a);

// patch_skill.svg: how far the patch is off, per gauge (rows, A at the
// top, then the whole network): three horizontal bars each, the
// root-mean-square errors of the patch (blue), the month mean (orange) and
// the best neighbour (bluish green), on one axis from 0 in the units of
// the rainfall files.  Each bar is a <rect class="bar" data-gauge="N"
// data-method="M" data-rmse=".."> (N 0 for the network, M 0..2 as
// FillMethod); a gauge that hid nothing has no bars.
std::string patch_skill_figure(const DataSetRecord& d, const PatchSkill& s);

// The title of an analysis as the page and the figure give it.
std::string analysis_title(const AnalysisRecord& a);

}  // namespace tovrin
