/*
 * Draws gauge maps as SVG figures and builds the two network maps. map_figure lays a figure out
 * from the top down: titles, an optional note, then a legend whose height is measured first. Below
 * those comes a plot fitted by an equirectangular projection that shrinks longitude by the cosine
 * of the mean latitude. group_map and completeness_map turn each gauge with coordinates into a
 * point through gauge_points, give it an index into the figure's keys, and note how many gauges
 * were left off.
 */
#include "export/map.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "export/figure_parts.h"
#include "export/figures.h"
#include "export/group_style.h"
#include "export/html.h"
#include "export/markup.h"
#include "export/network_names.h"

namespace tovrin {

namespace {

using svg::Attributes;
using svg::Canvas;

constexpr int kMargin = kFigureMargin;
constexpr int kNoteBaseline = 56;
constexpr int kLegendTop = 52;       // the first row of the legend, without a note
constexpr int kNoteHeight = 16;
constexpr int kLegendRow = 20;
constexpr int kLatitudeLabels = 52;  // left of the plot
constexpr int kLongitudeLabels = 30; // below the plot
constexpr int kMostPlotHeight = 640;
constexpr double kPi = 3.14159265358979323846;

// Degrees of latitude or longitude with their hemisphere.
std::string degrees_text(double degrees, double step, const char* negative, const char* positive) {
  const std::string number = svg::tick_text(std::fabs(degrees), step);
  // A value that formats as zero at this step gets no hemisphere letter. Otherwise the sign
  // becomes the letter, so -3 reads as the text of 3, a degree sign and W or S.
  if (number == svg::tick_text(0.0, step)) return number + "\u00B0";
  return number + "\u00B0" + (degrees < 0 ? negative : positive);
}

// About the width of a legend's text at the small font size.
double legend_text_width(const std::string& s) { return 6.4 * static_cast<double>(s.size()); }

// The size of the marks: smaller as the points crowd.
double mark_scale(std::size_t points) {
  // Up to 200 points draw at 0.75 of the canvas's mark, up to 600 at 0.55, and more at 0.42.
  if (points <= 200) return 0.75;
  if (points <= 600) return 0.55;
  return 0.42;
}

// The area of the map and how it projects.
struct Projection {
  double lat_lo, lat_hi, lon_lo, lon_hi;  // the degrees shown
  double aspect;                          // cos(mean latitude)
  double left, top, width, height;        // the plot, pixels
  double scale;                           // pixels per degree of latitude
  // A degree east spans aspect times the pixels of a degree north. py counts down from lat_hi,
  // which puts north at the top.
  double px(double lon) const { return left + (lon - lon_lo) * aspect * scale; }
  double py(double lat) const { return top + (lat_hi - lat) * scale; }
};

// The range shown of values lo..hi: padded by 4 % of the range on each side
// and at least `least` degrees wide.
void padded(double& lo, double& hi, double least) {
  const double span = hi - lo;
  // The pad is 4 % of the span or whatever brings the range up to least, whichever is larger. A
  // single latitude of 10 gives span 0 and pad 0.25, shown from 9.75 to 10.25; a span of 10 gets
  // 0.4 on each side.
  const double pad = std::max(0.04 * span, (least - span) / 2.0);
  lo -= std::max(pad, 0.0);
  hi += std::max(pad, 0.0);
}

Projection projection_for(const std::vector<MapPoint>& points, double top) {
  // The bounds start inverted so that the first point sets all four. At least one point is
  // required, since the mean divides by the count.
  Projection p{90, -90, 180, -180, 1, 0, top, 0, 0, 1};
  double latitudes = 0.0;
  for (const MapPoint& m : points) {
    p.lat_lo = std::min(p.lat_lo, m.latitude);
    p.lat_hi = std::max(p.lat_hi, m.latitude);
    p.lon_lo = std::min(p.lon_lo, m.longitude);
    p.lon_hi = std::max(p.lon_hi, m.longitude);
    latitudes += m.latitude;
  }
  const double mean = latitudes / static_cast<double>(points.size());
  // The floor of 0.05 keeps the longitude scale, and the division by aspect below, from collapsing
  // near the poles.
  p.aspect = std::max(0.05, std::cos(mean * kPi / 180.0));
  padded(p.lat_lo, p.lat_hi, 0.5);
  // Longitude needs 0.5 / aspect degrees to look as wide as 0.5 degrees of latitude.
  padded(p.lon_lo, p.lon_hi, 0.5 / p.aspect);
  const double most_width = kFigureWidth - kLatitudeLabels - kMargin;
  const double across = (p.lon_hi - p.lon_lo) * p.aspect, up = p.lat_hi - p.lat_lo;
  // The smaller scale wins. An area twice as wide as it is tall after the aspect is limited by
  // width whenever most_width is under 1280 pixels, since the height cap allows 640 per unit.
  p.scale = std::min(most_width / across, kMostPlotHeight / up);
  p.width = across * p.scale;
  p.height = up * p.scale;
  p.left = kLatitudeLabels + (most_width - p.width) / 2.0;
  return p;
}

void graticule(Canvas& c, const Projection& p) {
  const std::vector<double> lats =
      svg::ticks(p.lat_lo, p.lat_hi, std::max(2, static_cast<int>(p.height / 70)));
  const std::vector<double> lons =
      svg::ticks(p.lon_lo, p.lon_hi, std::max(2, static_cast<int>(p.width / 90)));
  // The spacing of the first two ticks goes to the label formatting; with a single tick the step
  // falls back to 1.
  const double lat_step = lats.size() > 1 ? lats[1] - lats[0] : 1.0;
  const double lon_step = lons.size() > 1 ? lons[1] - lons[0] : 1.0;
  c.group(Attributes().add("class", "graticule"));
  c.rect(p.left, p.top, p.width, p.height, "#F7F7F7", Attributes().add("stroke", svg::kGrey));
  for (double lat : lats) {
    const double y = p.py(lat);
    c.line(p.left, y, p.left + p.width, y, svg::kLightGrey);
    c.text(p.left - 5, y + 4, latitude_text(lat, lat_step), "end");
  }
  for (double lon : lons) {
    const double x = p.px(lon);
    c.line(x, p.top, x, p.top + p.height, svg::kLightGrey);
    c.text(x, p.top + p.height + 15, longitude_text(lon, lon_step), "middle");
  }
  c.end_group();
}

// The legend's keys in rows from `top`; returns the height it takes.
double legend(Canvas& c, const std::vector<MapKey>& keys, double top) {
  double x = kMargin, y = top;
  for (const MapKey& k : keys) {
    const double width = 22 + legend_text_width(k.text) + 14;
    // A key wraps to a new row when it would cross the right margin, but never when it is the
    // first key of its row, so an overlong key is still drawn. Its width is 22 pixels of mark, 6.4
    // per byte of text (so characters beyond ASCII count extra) and 14 of gap.
    if (x > kMargin && x + width > kFigureWidth - kMargin) {
      x = kMargin;
      y += kLegendRow;
    }
    c.mark(x + 6, y + 6, k.shape,
           Attributes().add("fill", k.fill).add("stroke", "#000000").add("stroke-width", "0.8"),
           0.75);
    c.text(x + 16, y + 10, k.text);
    x += width;
  }
  // This is the number of rows times kLegendRow, so keys on two rows give 40.
  return keys.empty() ? 0.0 : y - top + kLegendRow;
}

}  // namespace

std::string latitude_text(double degrees, double step) {
  return degrees_text(degrees, step, "S", "N");
}

std::string longitude_text(double degrees, double step) {
  return degrees_text(degrees, step, "W", "E");
}

std::string map_figure(const MapFigure& m) {
  // Without points there is no area to project, so only the titles are drawn.
  if (m.points.empty()) {
    Canvas c(kFigureWidth, 56, m.description);
    figure_titles(c, m.title, m.subtitle);
    return c.finish();
  }
  // The legend's height first: the plot goes below it.
  const double legend_top = kLegendTop + (m.note.empty() ? 0 : kNoteHeight);
  double legend_height = 0;
  {
    // legend both draws and measures, so it first runs on a throwaway canvas to learn the height
    // before the real canvas can be sized.
    Canvas scratch(kFigureWidth, 10, "");
    legend_height = legend(scratch, m.keys, legend_top);
  }
  const double top = legend_top + legend_height + 10;
  const Projection p = projection_for(m.points, top);
  const int height = static_cast<int>(std::ceil(top + p.height + kLongitudeLabels));
  Canvas c(kFigureWidth, height, m.description, m.points.size() * 220 + 16384);
  figure_titles(c, m.title, m.subtitle);
  if (!m.note.empty()) {
    c.text(kMargin, kNoteBaseline, m.note, "start", svg::kSmallFontSize,
           Attributes().add("fill", svg::kDarkGrey));
  }
  legend(c, m.keys, legend_top);
  graticule(c, p);
  const double sx = p.aspect * p.scale;
  // data-projection holds a, b, sx and scale such that x = a + longitude × sx and y = b − latitude
  // × scale give the same pixels as px and py.
  c.group(Attributes().add("class", "points").add(
      "data-projection",
      data_reals({p.left - p.lon_lo * sx, p.top + p.lat_hi * p.scale, sx, p.scale})));
  const double scale = mark_scale(m.points.size());
  for (const MapPoint& point : m.points) {
    // point.key must index keys; group_map shifts the keys down when it drops the not-grouped
    // entry.
    const MapKey& key = m.keys[static_cast<std::size_t>(point.key)];
    const Attributes a = Attributes()
                             .add("class", "gauge")
                             .add("data-gauge", std::to_string(point.gauge))
                             .add("data-key", std::to_string(point.key));
    c.point(point.link, a);
    c.mark(p.px(point.longitude), p.py(point.latitude), key.shape,
           Attributes()
               .add("fill", key.fill)
               .add("stroke", "#000000")
               .add("stroke-width", "0.8")
               .title(point.title),
           scale);
    c.end_point();
  }
  c.end_group();
  return c.finish();
}

namespace {

// The gauges with coordinates, in file-names order, as points keyed by
// key_of(index) and titled "name: what_of(index)".
template <typename KeyOf, typename WhatOf>
std::vector<MapPoint> gauge_points(const NetworkData& d, bool linked, KeyOf&& key_of,
                                   WhatOf&& what_of) {
  std::vector<MapPoint> points;
  for (int k = 0; k < d.gauge_count(); ++k) {
    const NetworkGauge& g = d.gauge(k);
    // Gauges for which has_coordinates is false are skipped, and not_shown later counts them from
    // the difference.
    if (!g.station.has_coordinates()) continue;
    points.push_back({g.line, *g.station.latitude, *g.station.longitude, key_of(k),
                      gauge_full_name(g) + ": " + what_of(k),
                      linked ? gauge_page_name(g.line) : std::string()});
  }
  return points;
}

std::string not_shown(const NetworkData& d, std::size_t shown) {
  const std::size_t missing = static_cast<std::size_t>(d.gauge_count()) - shown;
  if (missing == 0) return "";
  return missing == 1 ? "1 gauge without coordinates is not shown."
                      : std::to_string(missing) + " gauges without coordinates are not shown.";
}

}  // namespace

std::string group_map(const NetworkData& d, const NetworkGroups* groups, bool linked) {
  const Grouping* g = groups ? groups->shown() : nullptr;
  MapFigure m;
  m.title = "Gauges and their groups";
  m.description = "Map of the gauges, coloured by their group";
  const int clusters = g ? g->clusters : 0;
  std::vector<int> counts(static_cast<std::size_t>(clusters) + 1, 0);
  // Without groups or a shown grouping, every gauge is group 0, and clusters is 0, so the
  // not-grouped key is the only one.
  const auto group_of = [&](int index) { return g ? groups->group_of(*g, index) : 0; };
  m.points = gauge_points(
      d, linked, [&](int index) { return group_of(index); },
      [&](int index) {
        const int group = group_of(index);
        return group > 0 ? "group " + std::to_string(group) : std::string("not grouped");
      });
  // counts is indexed by group number, so group_of must return 0..clusters. Key k is group k until
  // the adjustment below.
  for (const MapPoint& p : m.points) ++counts[static_cast<std::size_t>(p.key)];
  m.keys.push_back({group_colour(0), group_shape(0), "not grouped (" + counted(counts[0], "gauge", "gauges") + ")"});
  for (int k = 1; k <= clusters; ++k) {
    m.keys.push_back({group_colour(k), group_shape(k),
                      "group " + std::to_string(k) + " (" + counted(counts[static_cast<std::size_t>(k)], "gauge", "gauges") + ")"});
  }
  m.subtitle = g ? "Each gauge at its longitude and latitude, marked by its group of " +
                       std::to_string(clusters) + " (by its twelve month means)."
                 : "Each gauge at its longitude and latitude; the gauges were not grouped.";
  m.note = not_shown(d, m.points.size());
  // The legend lists "not grouped" only when a gauge is so.
  if (counts[0] == 0 && clusters > 0) {
    m.keys.erase(m.keys.begin());
    for (MapPoint& p : m.points) --p.key;
  }
  return map_figure(m);
}

namespace {

struct CompletenessBin {
  int least;  // percent
  const char* fill;
  const char* text;
};
constexpr std::array<CompletenessBin, kNoYears + 1> kShareBins = {{
    {100, svg::kBlue, "100 %"},
    {95, svg::kSkyBlue, "95\u201399 %"},
    {80, svg::kYellow, "80\u201394 %"},
    {50, svg::kOrange, "50\u201379 %"},
    {0, svg::kVermillion, "below 50 %"},
    {-1, svg::kLightGrey, "no year in the window"},
}};

}  // namespace

int completeness_bin(const NetworkCompleteness::GaugeTotals& t) {
  // A gauge with no own years takes index kNoYears, the no-year key. Otherwise the first threshold
  // the percent reaches wins: 100 gives index 0, 97 gives index 1 and 42 gives index 4.
  if (t.own_years <= 0) return kNoYears;
  for (int k = 0; k < kNoYears; ++k) {
    if (t.percent >= kShareBins[static_cast<std::size_t>(k)].least) return k;
  }
  return kNoYears - 1;
}

std::string completeness_map(const NetworkData& d, const NetworkCompleteness& c, bool linked) {
  MapFigure m;
  m.title = "Gauges by completeness";
  m.description = "Map of the gauges, coloured by their share of intact values";
  const auto totals = [&](int index) -> const NetworkCompleteness::GaugeTotals& {
    return c.gauges[static_cast<std::size_t>(index)];
  };
  m.points = gauge_points(
      d, linked, [&](int index) { return completeness_bin(totals(index)); },
      [&](int index) {
        const auto& t = totals(index);
        return t.own_years > 0 ? std::to_string(t.percent) + " % of the values of its " +
                                     std::to_string(t.own_years) + " years intact"
                               : std::string("no year in the window");
      });
  std::array<int, kNoYears + 1> counts{};
  for (const MapPoint& p : m.points) ++counts[static_cast<std::size_t>(p.key)];
  for (std::size_t k = 0; k < kShareBins.size(); ++k) {
    // Every bin gets a key, even one with no gauges, and all marks are circles, so colour alone
    // tells the bins apart.
    m.keys.push_back({kShareBins[k].fill, svg::Shape::kCircle,
                      std::string(kShareBins[k].text) + " (" + std::to_string(counts[k]) + ")"});
  }
  m.subtitle = "Each gauge at its longitude and latitude, coloured by the share of its values "
               "intact (blank flag) over its own years in the window.";
  m.note = not_shown(d, m.points.size());
  return map_figure(m);
}

}  // namespace tovrin
