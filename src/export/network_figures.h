// The network's figures as SVG text, drawn with the 20-gauge figures'
// parts (figure_parts.h, group_style.h) so that they read alike, but laid
// out for any number of gauges: one thin row per gauge, points without
// labels, every gauge named by a hover title.
#pragma once

#include <string>
#include <vector>

#include "network/network_breaks.h"
#include "network/network_completeness.h"
#include "network/network_data.h"
#include "network/network_groups.h"

namespace tovrin {

// The order of the completeness map's rows: the gauges by the first year
// of their record, then by name (the station's, else the label), then by
// line.
std::vector<int> completeness_order(const NetworkData& d);

// The height of one gauge's row in the completeness map of `gauges` gauges:
// from 14 pixels for a few gauges down to 1 for 1,500 and more, so that
// the map stays within about 2,400 pixels.
int completeness_row_pitch(int gauges);

// The completeness map of a network: a row per gauge (completeness_order,
// the first at the top), a column per year of the window, each cell
// coloured by its intact months as the 20-gauge map colours them, the years
// outside the gauge's record hatched; a year axis below and the 20-gauge
// map's legend.  Rows of 10 pixels or more are named at the left; thinner
// rows are ticked with the first year of their gauge.  Each row has a hover
// title and, when `linked`, links to the gauge's page.
//
// Inside <g class="cells" data-origin="LEFT TOP FIRST WIDTH PITCH">, the
// cells are drawn as strokes PITCH high (PITCH - 1 when PITCH is 6 or more,
// a pixel between rows): first one path (data-bin="0") holding a stroke
// "Mx yhw" over each gauge's record's years in the window, then one path
// per other bin (data-bin="1".."4") with a stroke over each run of years
// of that bin, each drawn over the first.  A stroke of row r (0 at the top)
// has y = TOP + (r + 0.5) PITCH, and year Y begins at x = LEFT + (Y -
// FIRST) WIDTH.  Everything else of the plot is hatched as outside the
// files.
std::string network_completeness_figure(const NetworkData& d, const NetworkCompleteness& c,
                                        bool linked);

// The groups' climates: each group's month means averaged over its gauges
// (group_climates), a line with the group's marks over the twelve months,
// on a value axis from 0 in `unit` (as sentences say it).  Inside <g
// class="plot" data-plot="X Y WIDTH HEIGHT TOP">, group G is a <path
// class="group" data-group="G"> through "x y" of each month m, x = X + (m -
// 0.5) WIDTH / 12, y = Y + HEIGHT (1 - value / TOP).
std::string group_climates_figure(const std::vector<GroupClimate>& climates,
                                  const std::string& unit);

// The groups' biplot: the stations-versus-months biplot of the grouped
// gauges on the 20-gauge biplots' axes (biplot_frame), each gauge a small
// mark of its group in the grouping the page shows (NetworkGroups::shown;
// the only analysis is its own reference, so its groups are the matched
// ones), not labelled but titled with its name, group and coordinates and,
// when `linked`, a link to its page; the twelve months as grey dots, each
// labelled.  Inside <g class="plot" data-origin="X0 Y0 S R">, each gauge is
// an <a class="gauge"> (a <g class="gauge"> without a link) with data-gauge
// (its line) and data-group, holding its mark at (X0 + S pc1, Y0 - S pc2);
// month m's dot (<circle class="row" data-row="m">) lies at (X0 + R pc1,
// Y0 - R pc2).  Without a biplot, the reason only.
std::string network_biplot_figure(const NetworkData& d, const NetworkGroups& g, bool linked);

// A gauge's ratio series as its homogeneity test saw it: the ratio of its
// yearly total to its neighbours' reference in each tested year (a dot with
// a hover title), the mean ratio of each segment between breaks (a
// vermillion line over the segment's years) and each break (a dashed line
// at the start of the first tested year after it, labelled with its
// change), on a ratio axis that holds every ratio and 1.  `name` titles
// it.  Inside <g class="plot" data-plot="X Y WIDTH HEIGHT FIRST YEARS LO
// HI">, year T's cell begins at x = X + (T - FIRST) WIDTH / YEARS and a
// ratio v lies at y = Y + HEIGHT (HI - v) / (HI - LO); each tested year is
// a <circle class="ratio" data-year="T"> at its cell's middle, the means
// one <path class="segments"> with "Mx yhw" per segment from the start of
// its first year's cell to the end of its last's, each break a <line
// class="break" data-year="T"> at the start of T's cell.  Without tested
// years, the title and a line saying so.
std::string ratio_series_figure(const GaugeBreakTest& test, const std::string& name);

}  // namespace tovrin
