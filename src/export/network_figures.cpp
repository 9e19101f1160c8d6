/*
 * Draws the SVG figures of the network pages: a heat map of each gauge's completeness by year, the
 * groups' mean monthly climates, a biplot of gauges against months, and one gauge's series of
 * yearly ratios to its neighbours with the breaks found. Each function sizes a Canvas, writes the
 * titles and legend, and draws axes. It then puts its marks inside a group whose data-origin or
 * data-plot attribute holds the numbers that turn values into pixels, and returns
 * Canvas::finish(). Hover titles carry each mark's values, and when `linked` is set a gauge's mark
 * or row links to its page.
 */
#include "export/network_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "export/figure_parts.h"
#include "export/figures.h"
#include "export/group_style.h"
#include "export/html.h"
#include "export/labels.h"
#include "export/markup.h"
#include "export/network_names.h"
#include "export/network_tables.h"
#include "export/svg.h"
#include "text/calendar.h"

namespace tovrin {

namespace {

using svg::Attributes;
using svg::Canvas;
using svg::PathData;

constexpr int kMargin = kFigureMargin;

}  // namespace

// ---------------------------------------------------------------------------
// Completeness

std::vector<int> completeness_order(const NetworkData& d) {
  // Gauge indices are ordered by the first year of their record, with ties broken by name. Gauges
  // with no year count as kLastYear + 1 and sort after all others, and stable_sort keeps equal
  // pairs in index order. Example: A starting 1950, B empty and C starting 1920 give C, A, B.
  std::vector<int> order(static_cast<std::size_t>(d.gauge_count()));
  for (int k = 0; k < d.gauge_count(); ++k) order[static_cast<std::size_t>(k)] = k;
  const auto first = [&](int k) {
    const NetworkGauge& g = d.gauge(k);
    return g.years() > 0 ? g.first_year : kLastYear + 1;
  };
  const auto name = [&](int k) { return gauge_name(d.gauge(k)); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (first(a) != first(b)) return first(a) < first(b);
    return name(a) < name(b);
  });
  return order;
}

int completeness_row_pitch(int gauges) {
  // Fits all rows into about 2400 pixels, at most 14 and at least 1 per row: 100 gauges give 14,
  // 300 give 8, and 5000 give 1. No gauges count as one.
  constexpr int kMostHeight = 2400, kMostPitch = 14;
  return std::clamp(kMostHeight / std::max(1, gauges), 1, kMostPitch);
}

namespace {

constexpr int kHeatTop = 56;
// With a pitch of 2400 / n, names are shown for up to 240 gauges (pitch 10). 241 gauges give pitch
// 9, and year ticks are drawn instead.
constexpr int kNamedPitch = 10;   // rows at least this high are named
constexpr int kNamesLeft = 170;   // the names' column
constexpr int kTicksLeft = 74;    // the first years' column, and the axis title
constexpr int kRowGapFrom = 6;    // rows at least this high leave a pixel between them
constexpr int kAxisHeight = 40;
constexpr int kLegendHeight = 30;
constexpr int kRowTickSpacing = 44;  // pixels between the first years at the left

std::string intact_text(const NetworkCompleteness::GaugeTotals& t) {
  // A gauge with no year of its own in the window has no percent to show. Otherwise the text
  // reads, for example, "87 % of the values of its 3 years in the window intact", with "year" in
  // the singular for one.
  if (t.own_years <= 0) return "no year in the window";
  return std::to_string(t.percent) + " % of the values of its " + std::to_string(t.own_years) +
         (t.own_years == 1 ? " year" : " years") + " in the window intact";
}

}  // namespace

std::string network_completeness_figure(const NetworkData& d, const NetworkCompleteness& k,
                                        bool linked) {
  const YearWindow& w = k.window;
  const std::vector<int> order = completeness_order(d);
  const int n = static_cast<int>(order.size());
  const int pitch = completeness_row_pitch(n);
  // Pitch 14 draws 13-pixel strokes with a 1-pixel gap between rows. At pitch 5 and below the
  // stroke fills the whole pitch, so thin rows stay visible.
  const int stroke = pitch >= kRowGapFrom ? pitch - 1 : pitch;
  const bool named = pitch >= kNamedPitch;
  const double left = named ? kNamesLeft : kTicksLeft;
  const double width = kFigureWidth - left - kMargin;
  // There is one column per window year. An empty window counts as one year, so the division has
  // no zero divisor.
  const double cell = width / std::max(1, w.years());
  const double rows_height = static_cast<double>(n) * pitch;
  const int height = static_cast<int>(kHeatTop + rows_height + kAxisHeight + kLegendHeight + 4);
  Canvas c(kFigureWidth, height, "Completeness: intact months per gauge and year",
           static_cast<std::size_t>(n) * 600 + 16384);
  completeness_hatching(c);
  figure_titles(c, "Completeness, " + years_text(w.first_year(), w.last_year(), OneYearAs::kYear),
                "One row per gauge, by the first year of its record; each year coloured by its "
                "months with a blank (intact) flag.");
  // These are the row centres, along which each horizontal stroke runs: row 0 at pitch 14 lies at
  // 56 + 7 = 63.
  const auto row_y = [&](int row) { return kHeatTop + (row + 0.5) * pitch; };
  const auto year_x = [&](int year) { return left + (year - w.first_year()) * cell; };

  // The plot: outside every file, then each record's years, then the bins.
  c.rect(left, kHeatTop, width, rows_height, completeness_bin_fill(kOutsideTheFile),
         Attributes().add("class", "outside"));
  // One path per bin keeps the output to a few elements. Each row first gets a bin-0 stroke across
  // all its own years, and each run of consecutive years in the same non-zero bin is then drawn
  // over it as one segment. Example: bins 0, 2, 2, 0 for 2000 to 2003 give a four-cell base and
  // one two-cell bin-2 stroke starting at 2001.
  std::array<PathData, kCompletenessBins> paths;
  for (int row = 0; row < n; ++row) {
    const int index = order[static_cast<std::size_t>(row)];
    const YearWindow own = own_years(d.gauge(index), w);
    // A gauge with no years in the window shows only the outside colour.
    if (own.years() <= 0) continue;
    paths[0].move_to(year_x(own.first_year()), row_y(row)).horizontal(own.years() * cell);
    // first starts each run, and last grows while the next year keeps the same bin. The loop then
    // resumes at the year after last.
    for (int first = own.first_year(), last = first; first <= own.last_year(); first = last + 1) {
      const int bin = completeness_bin_of(k.intact(index, first), true);
      for (last = first; last + 1 <= own.last_year() &&
                         completeness_bin_of(k.intact(index, last + 1), true) == bin;) {
        ++last;
      }
      if (bin != 0) {
        paths[static_cast<std::size_t>(bin)]
            .move_to(year_x(first), row_y(row))
            .horizontal((last - first + 1) * cell);
      }
    }
  }
  // data-origin holds the left edge, the top, the first year, the cell width and the pitch, which
  // is enough to map a pixel back to a year and a row.
  c.group(Attributes().add("class", "cells").add(
      "data-origin", data_reals({left, static_cast<double>(kHeatTop),
                                 static_cast<double>(w.first_year()), cell,
                                 static_cast<double>(pitch)})));
  // Paths are emitted in bin order, so every non-zero bin lies above the bin-0 base. Empty bins
  // are left out.
  for (int bin = 0; bin < kCompletenessBins; ++bin) {
    const PathData& p = paths[static_cast<std::size_t>(bin)];
    if (p.empty()) continue;
    c.path(Attributes()
               .add("data-bin", std::to_string(bin))
               .add("fill", "none")
               .add("stroke", completeness_bin_fill(bin))
               .add("stroke-width", std::to_string(stroke)),
           p);
  }
  c.end_group();

  // The rows' names, or the first years of some of them, and each row's
  // hover title (and link) over its whole width.
  if (named) {
    // The name's size is capped by the row: pitch 12 gives at most 11. The text is fitted to the
    // names' column less a 6-pixel gap, and lowering the baseline by 0.35 of the size centres it
    // on the row.
    const int size = std::min(svg::kSmallFontSize, pitch - 1);
    c.group(Attributes().add("class", "names").add("font-size", std::to_string(size)));
    for (int row = 0; row < n; ++row) {
      const NetworkGauge& g = d.gauge(order[static_cast<std::size_t>(row)]);
      c.text(kMargin, row_y(row) + size * 0.35,
             fit_text(gauge_title(g), size, kNamesLeft - kMargin - 6), "start", svg::kGroupFontSize);
    }
    c.end_group();
  } else {
    // A tick every kRowTickSpacing pixels, its first year written where it
    // differs from the last one written.
    const int every = std::max(1, (kRowTickSpacing + pitch - 1) / pitch);
    int written = 0;
    for (int row = 0; row < n; row += every) {
      const NetworkGauge& g = d.gauge(order[static_cast<std::size_t>(row)]);
      c.line(left - 4, row_y(row), left, row_y(row), svg::kDarkGrey);
      if (g.years() > 0 && g.first_year != written) {
        c.text(left - 6, row_y(row) + 4, std::to_string(g.first_year), "end");
        written = g.first_year;
      }
    }
    const double middle = kHeatTop + rows_height / 2;
    c.text(kMargin + 8, middle, "Gauges, by their first year", "middle", svg::kFontSize,
           Attributes().add("transform", "rotate(-90 " + fixed_text(kMargin + 8, 1) + " " +
                                             fixed_text(middle, 1) + ")"));
  }
  // Transparent rectangles, one per row and drawn after the cells, catch the hover for the whole
  // row. They span the names and the plot when names are shown, and the plot only otherwise.
  c.group(Attributes().add("class", "rows").add("fill", "#FFFFFF").add("fill-opacity", "0"));
  for (int row = 0; row < n; ++row) {
    const int index = order[static_cast<std::size_t>(row)];
    const NetworkGauge& g = d.gauge(index);
    const std::string title =
        gauge_full_name(g) + ": record " +
        (g.years() > 0 ? years_text(g.first_year, g.last_year, OneYearAs::kRange) : "empty") +
        ", " + intact_text(k.gauges[static_cast<std::size_t>(index)]);
    const Attributes hover = Attributes().add("data-gauge", std::to_string(g.line)).title(title);
    if (linked) c.link(gauge_page_name(g.line));
    c.rect(named ? kMargin : left, kHeatTop + row * pitch, named ? kFigureWidth - 2 * kMargin : width,
           pitch, "#FFFFFF", hover);
    if (linked) c.end_link();
  }
  c.end_group();

  // The year axis sits 2 pixels below the last row, its title 33 pixels below that, and the legend
  // kAxisHeight lower.
  const double axis_y = kHeatTop + rows_height + 2;
  year_ticks(c, w, left, cell, axis_y);
  c.text(left + width / 2.0, axis_y + 33, "Year", "middle", svg::kFontSize);
  completeness_legend(c, axis_y + kAxisHeight);
  return c.finish();
}

// ---------------------------------------------------------------------------
// The groups' climates

namespace {

constexpr int kClimateTop = 76;  // titles and legend
constexpr int kClimateLeft = 64;
constexpr int kClimateHeight = 220;
constexpr int kClimateBottom = 40;

}  // namespace

std::string group_climates_figure(const std::vector<GroupClimate>& climates,
                                  const std::string& unit) {
  // The scale starts at zero and only finite means raise it, so a missing month never sets the
  // top.
  float highest = 0.0f;
  for (const GroupClimate& k : climates) {
    for (float v : k.month_means) {
      if (std::isfinite(v)) highest = std::max(highest, v);
    }
  }
  const double top = svg::nice_ceiling(highest);
  const double x0 = kClimateLeft, y0 = kClimateTop;
  const double width = kFigureWidth - kClimateLeft - kMargin, height = kClimateHeight;
  // Month m is centred in its twelfth of the width, so m = 1 lies at x0 + width / 24.
  const auto px = [&](int m) { return x0 + (m - 0.5) * width / kMonths; };
  const auto py = [&](double v) { return y0 + height * (1.0 - v / top); };
  Canvas c(kFigureWidth, kClimateTop + kClimateHeight + kClimateBottom,
           "The groups' month means, averaged over their gauges");
  figure_titles(c, "The groups' climates",
                "Each group's month means, averaged over its gauges, in " + unit + ".");
  double x = kMargin;
  // Legend entries are laid out left to right. Each advances by 36 pixels plus an estimated 6.4
  // pixels per character of its text.
  for (const GroupClimate& k : climates) {
    group_mark(c, x + 6, 58, k.group, {}, 0.75);
    const std::string text = "group " + std::to_string(k.group) + " (" +
                             std::to_string(k.members) + (k.members == 1 ? " gauge)" : " gauges)");
    c.text(x + 16, 62, text);
    x += 36 + 6.4 * static_cast<double>(text.size());
  }
  const std::vector<double> ticks = svg::ticks(0.0, top, 5);
  // The tick step, taken from the first two ticks (or the top when there is only one tick), sets
  // the decimals of the tick labels.
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : top;
  for (double t : ticks) {
    c.line(x0, py(t), x0 + width, py(t), svg::kLightGrey);
    c.text(x0 - 5, py(t) + 4, svg::tick_text(t, step), "end");
  }
  c.rect(x0, y0, width, height, "none", Attributes().add("stroke", svg::kGrey));
  for (int m = 1; m <= kMonths; ++m) {
    c.text(px(m), y0 + height + 16, std::string(month_abbreviation(m)), "middle");
  }
  const double middle = y0 + height / 2;
  c.text(18, middle, unit, "middle", svg::kFontSize,
         Attributes().add("transform", "rotate(-90 18 " + fixed_text(middle, 1) + ")"));
  c.group(Attributes().add("class", "plot").add(
      "data-plot", data_reals({x0, y0, width, height, top})));
  for (const GroupClimate& k : climates) {
    // Groups without members get no line and no marks.
    if (k.members == 0) continue;
    PathData d;
    for (int m = 1; m <= kMonths; ++m) {
      const double v = k.month_means[static_cast<std::size_t>(m - 1)];
      if (m == 1) {
        d.move_to(px(m), py(v));
      } else {
        d.line_to(px(m), py(v));
      }
    }
    c.path(Attributes()
               .add("class", "group")
               .add("data-group", std::to_string(k.group))
               .add("fill", "none")
               .add("stroke", group_colour(k.group))
               .add("stroke-width", "2"),
           d);
    // A mark is drawn for each month on top of the line, with its group, month and value in its
    // hover title.
    for (int m = 1; m <= kMonths; ++m) {
      const float v = k.month_means[static_cast<std::size_t>(m - 1)];
      group_mark(c, px(m), py(v), k.group,
                 "group " + std::to_string(k.group) + ", " + std::string(month_name(m)) + ": " +
                     fixed_text(v, 1) + " " + unit,
                 0.6);
    }
  }
  c.end_group();
  return c.finish();
}

// ---------------------------------------------------------------------------
// The groups' biplot

namespace {

constexpr int kBiplotPlotTop = 84;  // titles and the legend above the rows' ticks
constexpr double kRowDot = 2.5;
constexpr double kGaugeMark = 6.0;  // a mark's radius at scale 1 (Canvas::mark)

// The size of the gauges' marks: smaller as they crowd.
double biplot_mark_scale(std::size_t gauges) {
  // The mark's radius is 6 times this scale: 4.8 for up to 40 gauges, 3.6 for up to 300, and 2.7
  // beyond.
  if (gauges <= 40) return 0.8;
  if (gauges <= 300) return 0.6;
  return 0.45;
}

std::string biplot_point_text(const BiplotPoint& p) {
  return fixed_text(p.pc1, 2) + ", " + fixed_text(p.pc2, 2);
}

}  // namespace

std::string network_biplot_figure(const NetworkData& d, const NetworkGroups& g, bool linked) {
  const Biplot& b = g.analysis.biplot;
  const std::string title = "Stations versus months, " +
                            years_text(g.window.first_year(), g.window.last_year(), OneYearAs::kRange) +
                            ", patched";
  // Without an analysis, only a 56-pixel strip with the reason is drawn.
  if (b.outcome != Biplot::Outcome::kAnalysed) {
    Canvas c(kFigureWidth, 56, "Biplot: " + title);
    figure_titles(c, title,
                  b.outcome == Biplot::Outcome::kOneStation
                      ? "No biplot: fewer than two gauges."
                      : "No biplot: no monthly averages to classify.");
    return c.finish();
  }
  BiplotFrame f = biplot_frame(b);
  // The frame is laid out for the 20-gauge legend and note; this figure's
  // legend is one line, so the plot moves up.
  const double up = f.top - kBiplotPlotTop;
  f.top -= up;
  f.y0 -= up;
  f.bottom -= up;
  Canvas c(kFigureWidth, static_cast<int>(kBiplotHeight - up), "Biplot: " + title,
           b.stations.size() * 300 + 16384);
  const Grouping* shown = g.shown();
  figure_titles(c, title,
                std::to_string(b.intact_row_count) + " months used; the two axes show " +
                    fixed_text(b.share_percent, 1) + " % of the variance; " +
                    (shown ? std::to_string(shown->clusters) + " groups by k-means" : "no grouping") +
                    ". Hover over a point for its gauge.");
  double x = kMargin;
  // With a grouping, the legend shows groups 1 to clusters. Without one, it shows a single entry
  // for group 0.
  for (int k = shown ? 1 : 0; k <= (shown ? shown->clusters : 0); ++k) {
    group_mark(c, x + 6, 58, k, {}, 0.75);
    const std::string text = k > 0 ? "group " + std::to_string(k) : "gauges (no grouping)";
    c.text(x + 16, 62, text);
    x += 30 + 6.4 * static_cast<double>(text.size());
  }
  c.circle(x + 6, 58, kRowDot, svg::kGrey);
  c.text(x + 14, 62, "months (their scale: grey, top and right)");
  biplot_axes(c, f, b);
  c.group(Attributes().add("class", "plot").add(
      "data-origin", data_reals({f.x0, f.y0, f.scale, f.scale * f.row_ratio})));
  // The months' labels as export/labels.h places them, the farthest from
  // the origin first: free of the gauges' marks where they can be, else
  // over them (with a white halo), never over another label or dot.
  LabelPlacer placer({f.left, f.top, f.right, f.bottom});
  // Gauge marks are blocked first, at the radius they are drawn with, so labels avoid them where
  // they can. Non-finite points are neither drawn nor blocked.
  for (const BiplotPoint& p : b.stations) {
    if (std::isfinite(p.pc1) && std::isfinite(p.pc2)) {
      placer.block(f.px(p.pc1), f.py(p.pc2), kGaugeMark * biplot_mark_scale(b.stations.size()), true);
    }
  }
  std::vector<std::size_t> months;
  for (std::size_t i = 0; i < b.rows.size(); ++i) {
    if (std::isfinite(b.rows[i].pc1) && std::isfinite(b.rows[i].pc2)) months.push_back(i);
  }
  // Months are plotted on their own scale: their coordinates are multiplied by row_ratio before
  // the frame maps them to pixels.
  const auto at = [&](std::size_t i) {
    return std::pair(f.px(f.row_ratio * b.rows[i].pc1), f.py(f.row_ratio * b.rows[i].pc2));
  };
  std::vector<std::size_t> dots(b.rows.size());
  // Each dot is blocked and its id kept, so that a label can be placed next to its own dot.
  for (std::size_t i : months) dots[i] = placer.block(at(i).first, at(i).second, kRowDot);
  // Labels are placed farthest from the origin first, while the most room is left.
  std::stable_sort(months.begin(), months.end(), [&](std::size_t x, std::size_t y) {
    return std::hypot(at(x).first - f.x0, at(x).second - f.y0) >
           std::hypot(at(y).first - f.x0, at(y).second - f.y0);
  });
  const auto month_text = [&](std::size_t i, bool full) {
    const int month = b.row_labels[i];
    // A row label outside 1 to 12 is shown as its number.
    if (month < 1 || month > kMonths) return std::to_string(month);
    return std::string(full ? month_name(month) : month_abbreviation(month));
  };
  c.group(Attributes().add("class", "rows"));
  for (std::size_t i : months) {
    const auto [x, y] = at(i);
    c.circle(x, y, kRowDot, svg::kGrey,
             Attributes()
                 .add("class", "row")
                 .add("data-row", std::to_string(b.row_labels[i]))
                 .title(month_text(i, true) + ": " + biplot_point_text(b.rows[i])));
  }
  for (std::size_t i : months) {
    const auto [x, y] = at(i);
    std::optional<LabelPlacer::Place> place;
    // Each label is tried first without covering gauge marks, and only then allowed to cover them.
    // A label with no place at all is dropped, but its dot stays. A leader line joins the dot to a
    // label placed beyond the first ring.
    for (bool cover : {false, true}) {
      if (!place) place = placer.place(x, y, kRowDot, month_text(i, false), 10, {0, 3, cover}, dots[i]);
    }
    if (!place) continue;
    if (place->ring > 0) c.line(x, y, place->leader_x, place->leader_y, svg::kGrey, 0.8);
    c.text(place->x, place->y, month_text(i, false), place->anchor, 10,
           Attributes()
               .add("fill", svg::kDarkGrey)
               .add("stroke", "#FFFFFF")
               .add("stroke-width", "3")
               .add("paint-order", "stroke"));
  }
  c.end_group();
  // Gauges are drawn last, above the months' dots and labels. Station k is gauge g.members[k];
  // with a grouping it is in cluster cluster_of[k], and otherwise in group 0.
  const double scale = biplot_mark_scale(b.stations.size());
  for (std::size_t k = 0; k < b.stations.size(); ++k) {
    const BiplotPoint& p = b.stations[k];
    if (!std::isfinite(p.pc1) || !std::isfinite(p.pc2)) continue;
    const NetworkGauge& gauge = d.gauge(g.members[k]);
    const int group = shown ? shown->cluster_of[k] : 0;
    const Attributes a = Attributes()
                             .add("class", "gauge")
                             .add("data-gauge", std::to_string(gauge.line))
                             .add("data-group", std::to_string(group));
    // An empty link draws the mark without one.
    c.point(linked ? gauge_page_name(gauge.line) : std::string(), a);
    group_mark(c, f.px(p.pc1), f.py(p.pc2), group,
               gauge_full_name(gauge) + (group > 0 ? ": group " + std::to_string(group) : "") +
                   "; " + biplot_point_text(p),
               scale);
    c.end_point();
  }
  c.end_group();
  return c.finish();
}

// ---------------------------------------------------------------------------
// A gauge's ratio series

namespace {

constexpr int kRatioTop = 76;  // titles and legend
constexpr int kRatioLeft = 56;
constexpr int kRatioHeight = 200;
constexpr int kRatioBottom = 44;
constexpr double kRatioDot = 2.2;

std::string signed_percent(double change) {
  // Only positive changes need a sign added, because fixed_text writes the minus: 3.46 gives "+3.5
  // %" and -2.0 gives "-2.0 %".
  std::string text = change > 0 ? "+" : "";
  text += fixed_text(change, 1);
  text += " %";
  return text;
}

void ratio_legend(Canvas& c) {
  const double y = 58;
  c.circle(kMargin + 6, y, kRatioDot, svg::kBlue);
  c.text(kMargin + 14, y + 4, "ratio of a tested year");
  c.line(kMargin + 170, y, kMargin + 192, y, svg::kVermillion, 2);
  c.text(kMargin + 198, y + 4, "mean ratio between breaks");
  c.line(kMargin + 390, y - 7, kMargin + 390, y + 7, svg::kBlack, 1.2,
         Attributes().add("stroke-dasharray", "4 3"));
  c.text(kMargin + 398, y + 4, "break (before the year)");
}

}  // namespace

std::string ratio_series_figure(const GaugeBreakTest& t, const std::string& name) {
  const std::string title = "Ratio to the neighbours, " + name;
  // Without a tested year there is nothing to scale, so only the titles are drawn.
  if (t.years.empty()) {
    Canvas c(kFigureWidth, 56, title);
    figure_titles(c, title, "No year in which the gauge and enough neighbours observed all 12 months.");
    return c.finish();
  }
  const int first = t.years.front(), last = t.years.back();
  const int years = last - first + 1;
  // The range always includes 1.0, the ratio of no change. Non-finite ratios are skipped.
  double lo = 1.0, hi = 1.0;
  for (double r : t.ratio) {
    if (!std::isfinite(r)) continue;
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  // The padding is 6 % of the range but never below 0.02, which also keeps hi - lo positive for
  // py: ratios from 0.9 to 1.1 become a range of 0.88 to 1.12.
  const double pad = std::max(0.02, 0.06 * (hi - lo));
  lo -= pad;
  hi += pad;
  const double x0 = kRatioLeft, y0 = kRatioTop;
  const double width = kFigureWidth - kRatioLeft - kMargin, height = kRatioHeight;
  // There is one cell per calendar year from first to last. A year missing from t.years has no
  // dot, and each dot sits in the middle of its year's cell.
  const double cell = width / years;
  const auto px = [&](int year) { return x0 + (year - first) * cell; };
  const auto py = [&](double v) { return y0 + height * (hi - v) / (hi - lo); };
  Canvas c(kFigureWidth, kRatioTop + kRatioHeight + kRatioBottom, title,
           t.years.size() * 160 + 8192);
  figure_titles(c, title,
                std::to_string(t.tested_years()) +
                    " tested years: the gauge's yearly total over its neighbours' weighted "
                    "reference; " +
                    (t.breaks.empty() ? std::string("no break found.")
                                      : counted(static_cast<long long>(t.breaks.size()), "break",
                                                "breaks") +
                                            " found."));
  ratio_legend(c);
  const std::vector<double> ticks = svg::ticks(lo, hi, 5);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 0.1;
  for (double v : ticks) {
    c.line(x0, py(v), x0 + width, py(v), svg::kLightGrey);
    c.text(x0 - 5, py(v) + 4, svg::tick_text(v, step), "end");
  }
  c.rect(x0, y0, width, height, "none", Attributes().add("stroke", svg::kGrey));
  year_ticks(c, YearWindow::of(first, last), x0, cell, y0 + height);
  const double middle = y0 + height / 2;
  c.text(18, middle, "ratio", "middle", svg::kFontSize,
         Attributes().add("transform", "rotate(-90 18 " + fixed_text(middle, 1) + ")"));
  // data-plot holds the frame, the first year, the number of years and the value range, which is
  // enough to map a pixel back to a year and a ratio.
  c.group(Attributes().add("class", "plot").add(
      "data-plot", data_reals({x0, y0, width, height, static_cast<double>(first),
                               static_cast<double>(years), lo, hi})));
  PathData means;
  // Each segment's mean is a horizontal line from the left edge of its first year's cell to the
  // right edge of its last year's cell.
  for (const RatioSegment& s : t.segments) {
    means.move_to(px(s.first_year), py(s.mean_ratio)).horizontal((s.last_year + 1 - s.first_year) * cell);
  }
  c.path(Attributes()
             .add("class", "segments")
             .add("fill", "none")
             .add("stroke", svg::kVermillion)
             .add("stroke-width", "2"),
         means);
  for (std::size_t k = 0; k < t.years.size(); ++k) {
    const int year = t.years[k];
    if (!std::isfinite(t.ratio[k])) continue;
    c.circle(px(year) + cell / 2, py(t.ratio[k]), kRatioDot, svg::kBlue,
             Attributes()
                 .add("class", "ratio")
                 .add("data-year", std::to_string(year))
                 .title(std::to_string(year) + ": ratio " + fixed_text(t.ratio[k], 3) + " (total " +
                        fixed_text(t.total[k], 0) + ", reference " + fixed_text(t.reference[k], 0) +
                        ")"));
  }
  // A break line stands on the left edge of its year's cell, between that year and the one before.
  // Its label gives the signed change in percent.
  for (const FoundBreak& b : t.breaks) {
    const double x = px(b.year);
    c.line(x, y0, x, y0 + height, svg::kBlack, 1.2,
           Attributes()
               .add("class", "break")
               .add("data-year", std::to_string(b.year))
               .add("stroke-dasharray", "4 3")
               .title("break before " + std::to_string(b.year) + ": " +
                      signed_percent(b.change_percent) + " (T0 " + fixed_text(b.statistic, 1) +
                      ", critical " + fixed_text(b.critical, 1) + ")"));
    c.text(x + 3, y0 + 12, signed_percent(b.change_percent), "start", svg::kSmallFontSize,
           Attributes().add("stroke", "#FFFFFF").add("stroke-width", "3").add("paint-order", "stroke"));
  }
  c.end_group();
  return c.finish();
}

}  // namespace tovrin
