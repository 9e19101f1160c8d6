#include "export/network_figures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "export/figure_parts.h"
#include "export/figures.h"
#include "export/group_style.h"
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
  std::vector<int> order(static_cast<std::size_t>(d.gauge_count()));
  for (int k = 0; k < d.gauge_count(); ++k) order[static_cast<std::size_t>(k)] = k;
  const auto first = [&](int k) {
    const NetworkGauge& g = d.gauge(k);
    return g.years() > 0 ? g.first_year : kLastYear + 1;
  };
  const auto name = [&](int k) {
    const NetworkGauge& g = d.gauge(k);
    return g.station.name.empty() ? trimmed_label(g) : g.station.name;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (first(a) != first(b)) return first(a) < first(b);
    return name(a) < name(b);
  });
  return order;
}

int completeness_row_pitch(int gauges) {
  constexpr int kMostHeight = 2400, kMostPitch = 14;
  return std::clamp(kMostHeight / std::max(1, gauges), 1, kMostPitch);
}

namespace {

constexpr int kHeatTop = 56;
constexpr int kNamedPitch = 10;   // rows at least this high are named
constexpr int kNamesLeft = 170;   // the names' column
constexpr int kTicksLeft = 74;    // the first years' column, and the axis title
constexpr int kRowGapFrom = 6;    // rows at least this high leave a pixel between them
constexpr int kAxisHeight = 40;
constexpr int kLegendHeight = 30;
constexpr int kRowTickSpacing = 44;  // pixels between the first years at the left

std::string intact_text(const NetworkCompleteness::GaugeTotals& t) {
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
  const int stroke = pitch >= kRowGapFrom ? pitch - 1 : pitch;
  const bool named = pitch >= kNamedPitch;
  const double left = named ? kNamesLeft : kTicksLeft;
  const double width = kFigureWidth - left - kMargin;
  const double cell = width / std::max(1, w.years());
  const double rows_height = static_cast<double>(n) * pitch;
  const int height = static_cast<int>(kHeatTop + rows_height + kAxisHeight + kLegendHeight + 4);
  Canvas c(kFigureWidth, height, "Completeness: intact months per gauge and year",
           static_cast<std::size_t>(n) * 600 + 16384);
  completeness_hatching(c);
  figure_titles(c, "Completeness, " + years_text(w.first_year(), w.last_year(), OneYearAs::kYear),
                "One row per gauge, by the first year of its record; each year coloured by its "
                "months with a blank (intact) flag.");
  const auto row_y = [&](int row) { return kHeatTop + (row + 0.5) * pitch; };
  const auto year_x = [&](int year) { return left + (year - w.first_year()) * cell; };

  // The plot: outside every file, then each record's years, then the bins.
  c.rect(left, kHeatTop, width, rows_height, completeness_bin_fill(kOutsideTheFile),
         Attributes().add("class", "outside"));
  std::array<PathData, kCompletenessBins> paths;
  for (int row = 0; row < n; ++row) {
    const int index = order[static_cast<std::size_t>(row)];
    const YearWindow own = own_years(d.gauge(index), w);
    if (own.years() <= 0) continue;
    paths[0].move_to(year_x(own.first_year()), row_y(row)).horizontal(own.years() * cell);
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
  c.group(Attributes().add("class", "cells").add(
      "data-origin", data_reals({left, static_cast<double>(kHeatTop),
                                 static_cast<double>(w.first_year()), cell,
                                 static_cast<double>(pitch)})));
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
    const int size = std::min(svg::kSmallFontSize, pitch - 1);
    c.group(Attributes().add("class", "names").add("font-size", std::to_string(size)));
    for (int row = 0; row < n; ++row) {
      const NetworkGauge& g = d.gauge(order[static_cast<std::size_t>(row)]);
      std::string name = gauge_title(g);
      if (name.size() > 26) name = name.substr(0, 25) + "\u2026";
      c.text(kMargin, row_y(row) + size * 0.35, name, "start", svg::kGroupFontSize);
    }
    c.end_group();
  } else {
    const int every = std::max(1, (kRowTickSpacing + pitch - 1) / pitch);
    for (int row = 0; row < n; row += every) {
      const NetworkGauge& g = d.gauge(order[static_cast<std::size_t>(row)]);
      c.line(left - 4, row_y(row), left, row_y(row), svg::kDarkGrey);
      if (g.years() > 0) c.text(left - 6, row_y(row) + 4, std::to_string(g.first_year), "end");
    }
    const double middle = kHeatTop + rows_height / 2;
    c.text(kMargin + 8, middle, "Gauges, by their first year", "middle", svg::kFontSize,
           Attributes().add("transform", "rotate(-90 " + fixed_text(kMargin + 8, 1) + " " +
                                             fixed_text(middle, 1) + ")"));
  }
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
  float highest = 0.0f;
  for (const GroupClimate& k : climates) {
    for (float v : k.month_means) {
      if (std::isfinite(v)) highest = std::max(highest, v);
    }
  }
  const double top = svg::nice_ceiling(highest);
  const double x0 = kClimateLeft, y0 = kClimateTop;
  const double width = kFigureWidth - kClimateLeft - kMargin, height = kClimateHeight;
  const auto px = [&](int m) { return x0 + (m - 0.5) * width / kMonths; };
  const auto py = [&](double v) { return y0 + height * (1.0 - v / top); };
  Canvas c(kFigureWidth, kClimateTop + kClimateHeight + kClimateBottom,
           "The groups' month means, averaged over their gauges");
  figure_titles(c, "The groups' climates",
                "Each group's month means, averaged over its gauges, in " + unit + ".");
  double x = kMargin;
  for (const GroupClimate& k : climates) {
    group_mark(c, x + 6, 58, k.group, {}, 0.75);
    const std::string text = "group " + std::to_string(k.group) + " (" +
                             std::to_string(k.members) + (k.members == 1 ? " gauge)" : " gauges)");
    c.text(x + 16, 62, text);
    x += 36 + 6.4 * static_cast<double>(text.size());
  }
  const std::vector<double> ticks = svg::ticks(0.0, top, 5);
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

}  // namespace tovrin
