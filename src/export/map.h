// Maps of a network's gauges (map.svg, map-completeness.svg): each gauge a
// mark at its longitude and latitude, in an equirectangular projection
// whose aspect is that of the gauges' mean latitude (a degree of longitude
// is cos(mean latitude) times a degree of latitude across), under a
// graticule of round degrees labelled at the left and the bottom.  Each
// mark has a hover title and, when given, a link (to the gauge's page).
// Gauges without coordinates are not drawn; the subtitle says how many.
#pragma once

#include <string>
#include <vector>

#include "export/svg.h"
#include "network/network_completeness.h"
#include "network/network_data.h"
#include "network/network_groups.h"

namespace tovrin {

// What a mark of the map stands for, in the legend.
struct MapKey {
  std::string fill;
  svg::Shape shape = svg::Shape::kCircle;
  std::string text;
};

struct MapPoint {
  int gauge = 0;  // data-gauge: the gauge's line
  double latitude = 0.0, longitude = 0.0;
  int key = 0;        // its entry in MapFigure::keys (data-key)
  std::string title;  // hover text
  std::string link;   // where a click leads; "" for none
};

struct MapFigure {
  std::string title, subtitle, description;
  std::string note;  // a line below the subtitle; "" for none
  std::vector<MapKey> keys;
  std::vector<MapPoint> points;  // drawn in this order, the last on top
};

// The map as SVG text, kFigureWidth wide.  Inside <g class="points"
// data-projection="X0 Y0 SX SY">, each point is an <a class="gauge"> (a
// <g class="gauge"> without a link) with data-gauge and data-key, holding
// its mark centred at x = X0 + SX longitude, y = Y0 - SY latitude, where
// SX = SY cos(mean latitude of the points).  Without points, the title and
// the subtitle only.
std::string map_figure(const MapFigure& map);

// The text of a tick of latitude or longitude: "35°S", "0°", "58.5°W",
// with as many decimals as `step` needs.
std::string latitude_text(double degrees, double step);
std::string longitude_text(double degrees, double step);

// map.svg: the gauges coloured and shaped by their group in the grouping
// the page shows (NetworkGroups::shown; a gauge not grouped, or every
// gauge when there is no grouping, a dark circle), each titled with its
// name and group and, when `linked`, a link to its page.
std::string group_map(const NetworkData& d, const NetworkGroups* groups, bool linked);

// The bins of map-completeness.svg: a gauge's intact share of the values of
// its own years in the window (NetworkCompleteness::GaugeTotals::percent),
// 100, 95-99, 80-94, 50-79 and below 50 %; kNoYears without a year there.
inline constexpr int kNoYears = 5;
int completeness_bin(const NetworkCompleteness::GaugeTotals& totals);

// map-completeness.svg: the gauges coloured by their intact share, each
// titled with its name and share and, when `linked`, a link to its page.
std::string completeness_map(const NetworkData& d, const NetworkCompleteness& c, bool linked);

}  // namespace tovrin
