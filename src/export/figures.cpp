#include "export/figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "export/csv.h"
#include "export/figure_parts.h"
#include "export/group_style.h"
#include "export/group_matching.h"
#include "export/labels.h"
#include "export/markup.h"
#include "export/svg.h"
#include "numeric/convert.h"
#include "text/calendar.h"

namespace tovrin {

namespace {

using svg::Attributes;
using svg::Canvas;
using svg::PathData;

constexpr int kMargin = 16;         // left and right of every figure
constexpr int kTitleBaseline = 22;  // the figure's title
constexpr int kSubtitleBaseline = 40;

// A figure's title names a window of one year by that year.
std::string window_years(const YearWindow& w) {
  return years_text(w.first_year(), w.last_year(), OneYearAs::kYear);
}

// A gauge as a figure names it: its letter and its station's full name
// when STATIONS.CSV gives one, else its label.
std::string gauge_name(const GaugeRecord& g) { return std::string(1, g.letter) + " " + g.name(); }

// What hovers over a gauge's row or panel: its letter, its label and its
// full name when it has one.
std::string gauge_hover(const GaugeRecord& g) {
  std::string s = std::string(1, g.letter) + " " + g.label;
  if (!g.station.name.empty() && g.station.name != g.label) s += " (" + g.station.name + ")";
  return s;
}

// The left column of a figure whose rows are named by gauge_name: as wide
// as the longest name at the axis font, from `least` to `most` pixels
// (longer names are cut to fit).
constexpr double kNameGap = 8;
double names_column(const DataSetRecord& d, double least, double most) {
  double widest = 0;
  for (const GaugeRecord& g : d.gauges) widest = std::max(widest, text_width(gauge_name(g), svg::kFontSize));
  return std::clamp(std::ceil(kMargin + widest + kNameGap), least, most);
}

// The shortest text that reads back as the same 32-bit value, for data-
// attributes; "" for a value that is not a number.
std::string real_text(float x) {
  std::string out;
  csv::append_real(out, x);
  return out;
}

// Values as data-attributes list them: the shortest text of each, a blank
// between.
std::string reals_text(std::initializer_list<double> values) {
  std::string out;
  bool first = true;
  for (double v : values) {
    if (!first) out += ' ';
    csv::append_real(out, static_cast<float>(v));
    first = false;
  }
  return out;
}

Attributes fill_of(const char* colour) { return Attributes().add("fill", colour); }
Attributes stroke_of(const char* colour) { return Attributes().add("stroke", colour); }

void titles(Canvas& c, const std::string& title, const std::string& subtitle) {
  c.text(kMargin, kTitleBaseline, title, "start", svg::kTitleFontSize,
         Attributes().add("font-weight", "bold"));
  c.text(kMargin, kSubtitleBaseline, subtitle, "start", svg::kSmallFontSize, fill_of(svg::kDarkGrey));
}

// ---------------------------------------------------------------------------
// Completeness heat map

constexpr double kHeatLeftLeast = 130;  // gauge letters and names
constexpr double kHeatLeftMost = 250;
constexpr int kHeatTop = 56;
constexpr int kHeatRowHeight = 18;
constexpr int kHeatRowGap = 3;
constexpr int kHeatAxisHeight = 40;  // year ticks and the axis title
constexpr int kHeatLegendHeight = 30;
constexpr const char* kOutsidePattern = "tovrin-outside-file";

struct Bin {
  int low, high;
  const char* fill;
  const char* text;
};
constexpr std::array<Bin, 5> kBins = {{{12, 12, svg::kBlue, "12 of 12"},
                                       {9, 11, svg::kSkyBlue, "9\u201311"},
                                       {5, 8, svg::kYellow, "5\u20138"},
                                       {1, 4, svg::kOrange, "1\u20134"},
                                       {0, 0, svg::kVermillion, "none"}}};

void outside_pattern(Canvas& c) { c.hatching(kOutsidePattern, 5, 2, svg::kGrey, "#FFFFFF"); }

// Which fill a cell takes: the bin of its intact months, or kOutside.
constexpr std::size_t kOutside = kBins.size();
std::size_t fill_index(int intact_months, bool covered) {
  if (!covered) return kOutside;
  for (std::size_t k = 0; k < kBins.size(); ++k) {
    if (intact_months >= kBins[k].low && intact_months <= kBins[k].high) return k;
  }
  return kBins.size() - 1;
}

// The cells of one gauge, row `row` (0 = the top): for each fill one path,
// a rectangle "M x y h w v h h -w z" for each run of years that takes it.
void heat_row(Canvas& c, const GaugeRecord& gauge, const CompletenessTables& t, int row,
              double left, double cell_width) {
  const YearWindow& w = t.window;
  const double y = kHeatTop + row * (kHeatRowHeight + kHeatRowGap);
  c.text(kMargin, y + kHeatRowHeight - 5,
         fit_text(gauge_name(gauge), svg::kFontSize, left - kMargin - kNameGap), "start",
         svg::kFontSize);
  const auto fill_at = [&](int year) {
    return fill_index(t.intact(year, gauge.gauge), gauge.span.covers(year));
  };
  std::array<PathData, kBins.size() + 1> paths;
  for (int first = w.first_year(), last = first; first <= w.last_year(); first = last + 1) {
    const std::size_t k = fill_at(first);
    for (last = first; last + 1 <= w.last_year() && fill_at(last + 1) == k;) ++last;
    const double width = (last - first + 1) * cell_width;
    paths[k]
        .move_to(left + (first - w.first_year()) * cell_width, y)
        .horizontal(width)
        .vertical(kHeatRowHeight)
        .horizontal(-width)
        .close();
  }
  c.group(Attributes()
              .add("class", "gauge")
              .add("data-gauge", std::to_string(gauge.gauge))
              .title(gauge_hover(gauge) + ": its file holds " +
                     years_text(gauge.span.first_year, gauge.span.last_year, OneYearAs::kRange)));
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (paths[k].empty()) continue;
    c.path(Attributes().add("fill", k == kOutside ? svg::pattern_fill(kOutsidePattern)
                                                  : std::string(kBins[k].fill)),
           paths[k]);
  }
  c.end_group();
}

void year_axis(Canvas& c, const YearWindow& w, double left, double cell_width, double y) {
  for (double tick : svg::ticks(w.first_year(), w.last_year(), 8)) {
    const double x = left + (tick - w.first_year() + 0.5) * cell_width;
    c.line(x, y, x, y + 4, svg::kDarkGrey);
    c.text(x, y + 16, fixed_text(tick, 0), "middle");
  }
}

void heat_legend(Canvas& c, double y) {
  double x = kMargin;
  c.text(x, y + 11, "Intact months:", "start", svg::kSmallFontSize);
  x += 92;
  for (const Bin& b : kBins) {
    c.rect(x, y, 14, 14, b.fill);
    c.text(x + 18, y + 11, b.text);
    x += 30 + 7.0 * std::string_view(b.text).size();
  }
  c.rect(x, y, 14, 14, svg::pattern_fill(kOutsidePattern), stroke_of(svg::kGrey));
  c.text(x + 18, y + 11, "outside the gauge's file");
}

}  // namespace

static_assert(kMargin == kFigureMargin && kTitleBaseline == kFigureTitleBaseline &&
              kSubtitleBaseline == kFigureSubtitleBaseline);
static_assert(kBins.size() == kCompletenessBins && kOutside == kOutsideTheFile);

void figure_titles(Canvas& c, const std::string& title, const std::string& subtitle) {
  titles(c, title, subtitle);
}

std::string data_reals(std::initializer_list<double> values) { return reals_text(values); }

int completeness_bin_of(int intact_months, bool covered) {
  return static_cast<int>(fill_index(intact_months, covered));
}

std::string completeness_bin_fill(int k) {
  return k == static_cast<int>(kOutside) ? svg::pattern_fill(kOutsidePattern)
                                         : kBins[static_cast<std::size_t>(k)].fill;
}

void completeness_hatching(Canvas& c) { outside_pattern(c); }

void completeness_legend(Canvas& c, double y) { heat_legend(c, y); }

void year_ticks(Canvas& c, const YearWindow& w, double left, double cell_width, double y) {
  year_axis(c, w, left, cell_width, y);
}

std::string completeness_fill(int intact_months, bool covered) {
  const std::size_t k = fill_index(intact_months, covered);
  return k == kOutside ? svg::pattern_fill(kOutsidePattern) : kBins[k].fill;
}

std::string completeness_figure(const DataSetRecord& d, const CompletenessTables& t) {
  const int rows = t.gauge_count;
  const int rows_height = rows * (kHeatRowHeight + kHeatRowGap);
  const int height = kHeatTop + rows_height + kHeatAxisHeight + kHeatLegendHeight;
  Canvas c(kFigureWidth, height, "Completeness: intact months per gauge and year",
           static_cast<std::size_t>(rows) * static_cast<std::size_t>(std::max(1, t.window.years())) *
               30 + 16384);
  outside_pattern(c);
  titles(c, "Completeness, " + window_years(t.window),
         "Each cell is one gauge in one year, coloured by its months with a blank (intact) flag.");
  const double left = names_column(d, kHeatLeftLeast, kHeatLeftMost);
  const double cell_width = (kFigureWidth - left - kMargin) / std::max(1, t.window.years());
  c.group(Attributes().add("class", "cells").add(
      "data-origin", reals_text({left, static_cast<double>(t.window.first_year()), cell_width})));
  for (int g = 1; g <= rows && g <= static_cast<int>(d.gauges.size()); ++g) {
    heat_row(c, d.gauges[static_cast<std::size_t>(g - 1)], t, g - 1, left, cell_width);
  }
  c.end_group();
  const double axis_y = kHeatTop + rows_height;
  year_axis(c, t.window, left, cell_width, axis_y);
  c.text(left + (kFigureWidth - left - kMargin) / 2.0, axis_y + 33, "Year", "middle",
         svg::kFontSize);
  heat_legend(c, axis_y + kHeatAxisHeight);
  return c.finish();
}

// ---------------------------------------------------------------------------
// Patch panels

namespace {

constexpr int kPanelColumns = 2;
constexpr int kPanelGap = 24;
constexpr int kPatchTop = 76;          // titles and legend
constexpr int kPanelHeight = 112;
constexpr int kPanelTitleHeight = 18;  // the gauge's name above its plot
constexpr int kPanelPlotHeight = kPatchPlotHeight;
constexpr int kPanelLeft = 46;         // value labels left of the plot
constexpr int kPanelRight = 6;
constexpr double kEstimateDot = 2.6;   // stroke width of an estimate's dot
constexpr double kIntervalWidth = 1.5;  // stroke width of an interval's whisker
constexpr const char* kIntervalOpacity = "0.6";

struct Panel {
  double x, y;           // plot area, top left
  double width, height;  // plot area
  double top;            // the value at the top of the plot
  int months;            // of the window
  double px(int t) const { return x + (t + 0.5) * width / months; }
  double py(int v) const { return y + height * (1.0 - v / top); }
};

void patch_legend(Canvas& c, bool intervals) {
  const double y = 58;
  if (intervals) {
    c.line(kMargin + 530, y - 7, kMargin + 530, y + 7, svg::kVermillion, kIntervalWidth,
           Attributes().add("stroke-opacity", kIntervalOpacity));
    c.text(kMargin + 538, y + 4, "90 % interval of an estimate");
  }
  c.line(kMargin, y, kMargin + 22, y, svg::kBlue, 1.5);
  c.text(kMargin + 28, y + 4, "observed");
  c.line(kMargin + 110, y, kMargin + 110.1, y, svg::kVermillion, 2 * kEstimateDot,
         Attributes().add("stroke-linecap", "round"));
  c.text(kMargin + 120, y + 4, "estimated by the patch");
  c.rect(kMargin + 290, y - 7, 22, 14, svg::kLightGrey);
  c.text(kMargin + 318, y + 4, "years outside the gauge's file");
}

// The value axis of a panel: from 0 to `top` in ticks `step` apart, where
// the step is the least of 1, 2 or 5 times a power of ten (at least 1, the
// values being whole) that reaches the highest value in at most three
// steps.  So there are three or four ticks, 0 and the top among them (a
// smaller step would take four steps or more, and a step is at most 2.5
// times the one below it).
struct ValueAxis {
  int top, step;
};
ValueAxis value_axis(int highest) {
  if (highest <= 0) return {2, 1};
  for (long long power = 1;; power *= 10) {
    for (int m : {1, 2, 5}) {
      const long long step = m * power;
      const long long steps = (highest + step - 1) / step;
      if (steps <= 3) return {static_cast<int>(steps * step), static_cast<int>(step)};
    }
  }
}

// The years a panel labels: round years (svg::ticks), and the last year of
// the window, which takes the place of a round year its label would touch.
std::vector<int> year_labels(const YearWindow& w, double pixels_per_year) {
  std::vector<int> years;
  for (double tick : svg::ticks(w.first_year(), w.last_year(), 4)) years.push_back(static_cast<int>(tick));
  const int last = w.last_year();
  const double room = text_width("0000", svg::kSmallFontSize) + 6;  // between two labels' middles
  while (!years.empty() && years.back() != last && (last - years.back()) * pixels_per_year < room) {
    years.pop_back();
  }
  if (years.empty() || years.back() != last) years.push_back(last);
  return years;
}

// The frame, the shaded years outside the file and the axes of a panel:
// the gauge's name and the unit of its values above it, the value ticks
// at the left, the years below.
void panel_frame(Canvas& c, const Panel& p, const PatchPanel& g, int step) {
  const YearWindow& w = g.window;
  const std::string unit = unit_words(g.unit);
  const double unit_width = text_width(unit, svg::kSmallFontSize);
  c.text(p.x - kPanelLeft, p.y - 6,
         fit_text(g.name, svg::kFontSize, kPanelLeft + p.width - unit_width - 10), "start",
         svg::kFontSize, Attributes().title(g.hover.empty() ? g.name : g.hover));
  c.text(p.x + p.width, p.y - 6, unit, "end", svg::kSmallFontSize,
         fill_of(svg::kDarkGrey).add("class", "unit"));
  for (int year = w.first_year(); year <= w.last_year(); ++year) {
    if (g.span.covers(year)) continue;
    int last = year;
    while (last + 1 <= w.last_year() && !g.span.covers(last + 1)) ++last;
    const int t0 = (year - w.first_year()) * kMonths;
    const int t1 = (last - w.first_year() + 1) * kMonths;
    c.rect(p.x + t0 * p.width / p.months, p.y, (t1 - t0) * p.width / p.months, p.height,
           svg::kLightGrey);
    year = last;
  }
  const int top = floor_to_int(p.top + 0.5);
  for (int v = 0; v <= top; v += step) {
    const double y = p.py(v);
    if (v > 0 && v < top) c.line(p.x, y, p.x + p.width, y, svg::kLightGrey);
    c.line(p.x - 3, y, p.x, y, svg::kDarkGrey);
    c.text(p.x - 5, std::clamp(y + 4, p.y + 9, p.y + p.height), std::to_string(v), "end",
           svg::kSmallFontSize, Attributes().add("class", "value-tick"));
  }
  c.rect(p.x, p.y, p.width, p.height, "none", stroke_of(svg::kGrey));
  if (p.months <= 0) return;
  for (int year : year_labels(w, p.width / w.years())) {
    const double x = p.px((year - w.first_year()) * kMonths);
    c.line(x, p.y + p.height, x, p.y + p.height + 3, svg::kDarkGrey);
    c.text(x, p.y + p.height + 14, std::to_string(year), "middle", svg::kSmallFontSize,
           Attributes().add("class", "year-tick"));
  }
}

// More months to a pixel than this, and the observed values are drawn by
// pixel column: a dense line would fill the same pixels with many times
// the text.
constexpr double kMonthsPerPixelForColumns = 2.0;

bool observed_at(const PatchPanel& g, int t) {
  return g.statuses[static_cast<std::size_t>(t)] == ValueStatus::kObserved;
}
int value_at(const PatchPanel& g, int t) { return g.values[static_cast<std::size_t>(t)]; }

// The observed values as a line, "M" or "L x y" for each (a break at each
// estimate).
PathData observed_line(const Panel& p, const PatchPanel& g) {
  PathData d;
  d.reserve(static_cast<std::size_t>(p.months) * 12);
  bool joined = false;
  for (int t = 0; t < p.months; ++t) {
    if (!observed_at(g, t)) {
      joined = false;
      continue;
    }
    if (joined) {
      d.line_to(p.px(t), p.py(value_at(g, t)));
    } else {
      d.move_to(p.px(t), p.py(value_at(g, t)));
    }
    joined = true;
  }
  return d;
}

// The observed values by pixel column: "Mx y1Vy2" from the least to the
// greatest observed value of the months whose x falls in the column.
PathData observed_columns(const Panel& p, const PatchPanel& g) {
  PathData d;
  int column = -1, low = 0, high = 0;
  const auto emit = [&] {
    if (column >= 0) d.move_to(p.x + column + 0.5, p.py(low)).vertical_to(p.py(high));
  };
  for (int t = 0; t < p.months; ++t) {
    if (!observed_at(g, t)) continue;
    const int v = value_at(g, t);
    const int at = floor_to_int((t + 0.5) * p.width / p.months);
    if (at != column) {
      emit();
      column = at;
      low = high = v;
    }
    low = std::min(low, v);
    high = std::max(high, v);
  }
  emit();
  return d;
}

// The estimates as dots, "Mx yh0.1" each.
PathData estimate_dots(const Panel& p, const PatchPanel& g) {
  PathData d;
  for (int t = 0; t < p.months; ++t) {
    if (!observed_at(g, t)) d.dot(p.px(t), p.py(value_at(g, t)));
  }
  return d;
}

// The estimates' intervals as whiskers, "Mx yVy" each from the lower bound
// to the upper.
PathData interval_whiskers(const Panel& p, const PatchPanel& g) {
  PathData d;
  for (int t = 0; t < p.months && static_cast<std::size_t>(t) < g.upper.size(); ++t) {
    const std::size_t k = static_cast<std::size_t>(t);
    if (observed_at(g, t) || g.lower[k] == kNoBound || g.upper[k] == kNoBound) continue;
    d.move_to(p.px(t), p.py(g.lower[k])).vertical_to(p.py(g.upper[k]));
  }
  return d;
}

// The observed values and the estimates' dots of a panel.
void panel_values(Canvas& c, const Panel& p, const PatchPanel& g) {
  if (!g.upper.empty()) {
    c.path(Attributes()
               .add("class", "intervals")
               .add("fill", "none")
               .add("stroke", svg::kVermillion)
               .add("stroke-width", fixed_text(kIntervalWidth, 1))
               .add("stroke-opacity", kIntervalOpacity),
           interval_whiskers(p, g));
  }
  const bool columns = p.months > kMonthsPerPixelForColumns * p.width;
  c.path(Attributes()
             .add("class", "observed")
             .add("data-drawn", columns ? "columns" : "line")
             .add("fill", "none")
             .add("stroke", svg::kBlue)
             .add("stroke-width", "1")
             .add("stroke-linejoin", "round"),
         columns ? observed_columns(p, g) : observed_line(p, g));
  c.path(Attributes()
             .add("class", "estimated")
             .add("fill", "none")
             .add("stroke", svg::kVermillion)
             .add("stroke-width", fixed_text(kEstimateDot, 1))
             .add("stroke-linecap", "round"),
         estimate_dots(p, g));
}

// About the length of the figure, to be reserved at once: a point of the
// observed line or a pixel column takes up to 20 characters, a dot 16, and
// a panel's frame and labels a kilobyte.
std::size_t patch_figure_size(const std::vector<PatchPanel>& panels, double plot_width) {
  std::size_t size = 8192;
  for (const PatchPanel& g : panels) {
    const auto observed = static_cast<std::size_t>(
        std::count(g.statuses.begin(), g.statuses.end(), ValueStatus::kObserved));
    const double drawn = std::min<double>(static_cast<double>(observed),
                                          kMonthsPerPixelForColumns * plot_width);
    const std::size_t estimates = g.statuses.size() - observed;
    size += static_cast<std::size_t>(20.0 * drawn) + (g.upper.empty() ? 16 : 36) * estimates + 1024;
  }
  return size;
}

}  // namespace

std::string patch_panels_figure(const std::string& title, const std::string& subtitle,
                                const std::string& description,
                                const std::vector<PatchPanel>& panels, int plot_height) {
  const int panel_height = kPanelHeight - kPanelPlotHeight + plot_height;
  const int n = static_cast<int>(panels.size());
  const int columns = n > 1 ? kPanelColumns : 1;
  const int rows = (n + columns - 1) / columns;
  const double panel_width = (kFigureWidth - 2.0 * kMargin - (columns - 1) * kPanelGap) / columns;
  Canvas c(kFigureWidth, kPatchTop + rows * panel_height, description,
           patch_figure_size(panels, panel_width - kPanelLeft - kPanelRight));
  titles(c, title, subtitle);
  patch_legend(c, std::any_of(panels.begin(), panels.end(),
                              [](const PatchPanel& g) { return !g.upper.empty(); }));
  for (int k = 0; k < n; ++k) {
    const PatchPanel& g = panels[static_cast<std::size_t>(k)];
    const int col = k % columns;
    const int row = k / columns;
    int highest = g.values.empty() ? 0 : *std::max_element(g.values.begin(), g.values.end());
    if (!g.upper.empty()) highest = std::max(highest, *std::max_element(g.upper.begin(), g.upper.end()));
    const ValueAxis axis = value_axis(highest);
    Panel panel{kMargin + col * (panel_width + kPanelGap) + kPanelLeft,
                static_cast<double>(kPatchTop + row * panel_height + kPanelTitleHeight),
                panel_width - kPanelLeft - kPanelRight, static_cast<double>(plot_height),
                static_cast<double>(axis.top), kMonths * std::max(0, g.window.years())};
    c.group(Attributes()
                .add("class", "panel")
                .add("data-gauge", std::to_string(g.gauge))
                .add("data-top", fixed_text(panel.top, 0))
                .add("data-plot", reals_text({panel.x, panel.y, panel.width, panel.height})));
    panel_frame(c, panel, g, axis.step);
    if (panel.months > 0) panel_values(c, panel, g);
    c.end_group();
  }
  return c.finish();
}

std::string patch_figure(const DataSetRecord& d, const PatchResult& p, const GaugeData& after,
                         const PatchIntervals* intervals) {
  const int n = std::min(p.gauge_count, static_cast<int>(d.gauges.size()));
  std::vector<PatchPanel> panels(static_cast<std::size_t>(n));
  for (int g = 1; g <= n; ++g) {
    PatchPanel& panel = panels[static_cast<std::size_t>(g - 1)];
    const GaugeRecord& record = d.gauges[static_cast<std::size_t>(g - 1)];
    panel.gauge = g;
    panel.name = gauge_name(record);
    panel.hover = gauge_hover(record);
    panel.unit = record.station.unit;
    panel.span = record.span;
    panel.window = p.window;
    for (int year = p.window.first_year(); year <= p.window.last_year(); ++year) {
      for (int m = 1; m <= kMonths; ++m) {
        const PatchedValue v = patched_value(p, after, g, year, m);
        panel.values.push_back(v.estimate);
        panel.statuses.push_back(v.status);
        if (intervals == nullptr) continue;
        std::optional<Interval> bounds;
        if (v.status == ValueStatus::kEstimated) bounds = intervals->of(g, m, v.estimate);
        panel.lower.push_back(bounds ? bounds->lower : kNoBound);
        panel.upper.push_back(bounds ? bounds->upper : kNoBound);
      }
    }
  }
  return patch_panels_figure("Rough patch, " + window_years(p.window),
                             "Monthly values per gauge after the patch, in " + d.unit_words() +
                                 (d.unit.empty() ? " (the units of the rainfall files)." : "."),
                             "Rough patch: observed monthly values and estimates per gauge", panels);
}

// ---------------------------------------------------------------------------
// Biplots

namespace {

constexpr int kPlotTop = 108;      // titles, legend, the labels' note and the rows' tick labels
constexpr int kNoteBaseline = 82;
constexpr int kPlotLeft = 64;
constexpr int kPlotRight = 52;     // the rows' tick labels
constexpr int kPlotBottom = 52;    // tick labels and the axis title
constexpr double kPlotPad = 0.06;  // of the points' extent, on each side
constexpr double kStationSize = 6.0;
constexpr double kRowSize = 2.5;

bool finite(const BiplotPoint& p) { return std::isfinite(p.pc1) && std::isfinite(p.pc2); }

double largest_coordinate(const std::vector<BiplotPoint>& points) {
  double most = 0.0;
  for (const BiplotPoint& p : points) {
    if (finite(p)) most = std::max({most, std::fabs(double{p.pc1}), std::fabs(double{p.pc2})});
  }
  return most;
}

using Frame = BiplotFrame;

Frame frame_for(const Biplot& b) {
  Frame f{kPlotLeft, kPlotTop, kFigureWidth - static_cast<double>(kPlotRight),
          kBiplotHeight - static_cast<double>(kPlotBottom), 0, 0, 1, 1};
  const double stations = largest_coordinate(b.stations), rows = largest_coordinate(b.rows);
  if (stations > 0 && rows > 0) f.row_ratio = stations / rows;
  double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  for (const auto* points : {&b.stations, &b.rows}) {
    const double k = points == &b.rows ? f.row_ratio : 1.0;
    for (const BiplotPoint& p : *points) {
      if (!finite(p)) continue;
      xlo = std::min(xlo, k * p.pc1);
      xhi = std::max(xhi, k * p.pc1);
      ylo = std::min(ylo, k * p.pc2);
      yhi = std::max(yhi, k * p.pc2);
    }
  }
  double xspan = xhi - xlo, yspan = yhi - ylo;
  if (!(xspan > 0)) xspan = 1;
  if (!(yspan > 0)) yspan = 1;
  xlo -= kPlotPad * xspan;
  yhi += kPlotPad * yspan;
  xspan *= 1 + 2 * kPlotPad;
  yspan *= 1 + 2 * kPlotPad;
  const double w = f.right - f.left, h = f.bottom - f.top;
  f.scale = std::min(w / xspan, h / yspan);
  f.x0 = f.left + (w - f.scale * xspan) / 2 - f.scale * xlo;
  f.y0 = f.top + (h - f.scale * yspan) / 2 + f.scale * yhi;
  return f;
}

double step_of(const std::vector<double>& ticks) {
  return ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
}

// The stations' axes: grid, ticks, the lines through the origin and titles.
void station_axes(Canvas& c, const Frame& f, const std::string& x_title,
                  const std::string& y_title) {
  c.rect(f.left, f.top, f.right - f.left, f.bottom - f.top, "none", stroke_of(svg::kGrey));
  const double xlo = (f.left - f.x0) / f.scale, xhi = (f.right - f.x0) / f.scale;
  const double ylo = (f.y0 - f.bottom) / f.scale, yhi = (f.y0 - f.top) / f.scale;
  const std::vector<double> xt = svg::ticks(xlo, xhi, 8), yt = svg::ticks(ylo, yhi, 8);
  for (double t : xt) {
    c.line(f.px(t), f.top, f.px(t), f.bottom, svg::kLightGrey);
    c.text(f.px(t), f.bottom + 15, svg::tick_text(t, step_of(xt)), "middle");
  }
  for (double t : yt) {
    c.line(f.left, f.py(t), f.right, f.py(t), svg::kLightGrey);
    c.text(f.left - 5, f.py(t) + 4, svg::tick_text(t, step_of(yt)), "end");
  }
  const Attributes dashed = Attributes().add("stroke-dasharray", "4 3");
  if (xlo < 0 && xhi > 0) c.line(f.px(0), f.top, f.px(0), f.bottom, svg::kGrey, 1, dashed);
  if (ylo < 0 && yhi > 0) c.line(f.left, f.py(0), f.right, f.py(0), svg::kGrey, 1, dashed);
  c.text((f.left + f.right) / 2, f.bottom + 38, x_title, "middle", svg::kFontSize);
  const double yc = (f.top + f.bottom) / 2;
  c.text(18, yc, y_title, "middle", svg::kFontSize,
         Attributes().add("transform", "rotate(-90 18 " + fixed_text(yc, 1) + ")"));
}

// The rows' scale: grey ticks along the top and the right.
void row_axes(Canvas& c, const Frame& f) {
  const double k = f.row_ratio;
  const double xlo = (f.left - f.x0) / f.scale / k, xhi = (f.right - f.x0) / f.scale / k;
  const double ylo = (f.y0 - f.bottom) / f.scale / k, yhi = (f.y0 - f.top) / f.scale / k;
  const std::vector<double> xt = svg::ticks(xlo, xhi, 6), yt = svg::ticks(ylo, yhi, 6);
  const Attributes grey = fill_of(svg::kDarkGrey);
  for (double t : xt) {
    c.line(f.px(k * t), f.top, f.px(k * t), f.top - 4, svg::kGrey);
    c.text(f.px(k * t), f.top - 7, svg::tick_text(t, step_of(xt)), "middle", 10, grey);
  }
  for (double t : yt) {
    c.line(f.right, f.py(k * t), f.right + 4, f.py(k * t), svg::kGrey);
    c.text(f.right + 6, f.py(k * t) + 4, svg::tick_text(t, step_of(yt)), "start", 10, grey);
  }
}

// A station's mark, centred on (x, y), as its group is marked.
void marker(Canvas& c, double x, double y, int group) { group_mark(c, x, y, group); }

std::string row_label(const AnalysisRecord& a, int i) {
  const int label = a.c.biplot.row_labels[static_cast<std::size_t>(i - 1)];
  if (a.c.analysis.is_one_month() || label < 1 || label > kMonths) return std::to_string(label);
  return std::string(month_abbreviation(label));
}

// A row's name in its hover title: its year, or its month in full.
std::string row_name(const AnalysisRecord& a, int i) {
  const int label = a.c.biplot.row_labels[static_cast<std::size_t>(i - 1)];
  if (a.c.analysis.is_one_month() || label < 1 || label > kMonths) return std::to_string(label);
  return std::string(month_name(label));
}

// The points of a biplot and what their labelling left to hover titles.
struct PointsShown {
  int left_out = 0;             // points whose coordinates are not numbers
  int rows = 0;                 // rows drawn
  int rows_labelled = 0;
  int stations_unlabelled = 0;  // stations drawn without a label
};

constexpr double kStationLabelSize = 12;
constexpr double kRowLabelSize = 10;
constexpr double kStationLabelWidth = 140;  // a longer name is cut
constexpr int kStationRings = 5;  // beside the mark, then four rings with a leader
// The years of a month beside their dots only; the twelve months, which
// gather near each other, farther out too.
constexpr int kYearRings = 1;
constexpr int kMonthRings = 4;

// A station's name: beside its mark, free of the rows' dots if it can be,
// else covering some; then farther out with a leader, the same way.
std::optional<LabelPlacer::Place> place_station(LabelPlacer& placer, double x, double y,
                                                std::string_view label) {
  const double r = kStationSize + 1;
  for (const LabelPlacer::Rings rings : {LabelPlacer::Rings{0, 0, false}, LabelPlacer::Rings{0, 0, true},
                                         LabelPlacer::Rings{1, kStationRings - 1, false},
                                         LabelPlacer::Rings{1, kStationRings - 1, true}}) {
    if (auto at = placer.place(x, y, r, label, kStationLabelSize, rings)) return at;
  }
  return std::nullopt;
}

// A leader from the edge of a mark of radius r at (x, y) to where its label
// was placed, when the label is not beside the mark.
void leader(Canvas& c, double x, double y, double r, const LabelPlacer::Place& at,
            const char* colour) {
  if (at.ring == 0) return;
  const double dx = at.leader_x - x, dy = at.leader_y - y;
  const double length = std::hypot(dx, dy);
  if (length <= r) return;
  c.line(x + r * dx / length, y + r * dy / length, at.leader_x, at.leader_y, colour, 0.8,
         Attributes().add("class", "leader"));
}

std::string coordinates_text(const BiplotPoint& p) {
  return fixed_text(p.pc1, 2) + ", " + fixed_text(p.pc2, 2);
}

// The stations and the rows, labelled as export/labels.h says, no label
// covering another label or a station's mark: station names first, in
// gauge order (place_station); then the rows' labels, the farthest from the
// origin first, each beside its dot, covering no other dot.  Every point
// has a hover title with its name and coordinates.  The rows are drawn
// first, under the stations.
PointsShown plot_points(Canvas& c, const Frame& f, const AnalysisRecord& a) {
  const Biplot& b = a.c.biplot;
  PointsShown shown;
  LabelPlacer placer({f.left, f.top, f.right, f.bottom});

  struct Station {
    int j;
    double x, y;
    std::string label;
    std::optional<LabelPlacer::Place> at;
  };
  std::vector<Station> stations;
  for (int j = 1; j <= static_cast<int>(b.stations.size()); ++j) {
    const BiplotPoint& p = b.stations[static_cast<std::size_t>(j - 1)];
    if (!finite(p)) {
      ++shown.left_out;
      continue;
    }
    stations.push_back({j, f.px(p.pc1), f.py(p.pc2),
                        fit_text(short_name(a.name(j)), kStationLabelSize, kStationLabelWidth),
                        std::nullopt});
    placer.block(stations.back().x, stations.back().y, kStationSize + 1);
  }
  struct Row {
    int i;
    double x, y;
    std::size_t dot;
    std::optional<LabelPlacer::Place> at;
  };
  std::vector<Row> rows;
  for (int i = 1; i <= static_cast<int>(b.rows.size()); ++i) {
    const BiplotPoint& p = b.rows[static_cast<std::size_t>(i - 1)];
    if (!finite(p)) {
      ++shown.left_out;
      continue;
    }
    const double x = f.px(f.row_ratio * p.pc1), y = f.py(f.row_ratio * p.pc2);
    rows.push_back({i, x, y, placer.block(x, y, kRowSize, true), std::nullopt});
  }
  for (Station& s : stations) {
    s.at = place_station(placer, s.x, s.y, s.label);
    if (!s.at) ++shown.stations_unlabelled;
  }

  std::vector<Row*> by_distance;
  for (Row& r : rows) by_distance.push_back(&r);
  const auto distance = [&](const Row* r) { return std::hypot(r->x - f.x0, r->y - f.y0); };
  std::stable_sort(by_distance.begin(), by_distance.end(),
                   [&](const Row* p, const Row* q) { return distance(p) > distance(q); });
  const LabelPlacer::Rings row_rings{0, (a.c.analysis.is_one_month() ? kYearRings : kMonthRings) - 1,
                                     false};
  for (Row* r : by_distance) {
    r->at = placer.place(r->x, r->y, kRowSize, row_label(a, r->i), kRowLabelSize, row_rings, r->dot);
    if (r->at) ++shown.rows_labelled;
  }
  shown.rows = static_cast<int>(rows.size());

  c.group(Attributes().add("class", "rows"));
  for (const Row& r : rows) {
    const BiplotPoint& p = b.rows[static_cast<std::size_t>(r.i - 1)];
    c.circle(r.x, r.y, kRowSize, svg::kGrey,
             Attributes()
                 .add("class", "row")
                 .add("data-row", row_label(a, r.i))
                 .title(row_name(a, r.i) + ": " + coordinates_text(p)));
  }
  c.end_group();
  c.group(Attributes().add("class", "row-labels").add("font-size", "10").add("fill", svg::kDarkGrey));
  for (const Row& r : rows) {
    if (!r.at) continue;
    leader(c, r.x, r.y, kRowSize, *r.at, svg::kGrey);
    c.text(r.at->x, r.at->y, row_label(a, r.i), r.at->anchor, svg::kGroupFontSize);
  }
  c.end_group();

  const Grouping* grouping = colouring_grouping(a.c);
  for (const Station& s : stations) {
    const BiplotPoint& p = b.stations[static_cast<std::size_t>(s.j - 1)];
    const int group = grouping ? grouping->cluster_of[static_cast<std::size_t>(s.j - 1)] : 0;
    const int matched = grouping ? matched_group(a, *grouping, s.j) : 0;
    std::string hover = std::string(1, station_letter(s.j)) + " " + a.label(s.j);
    if (a.name(s.j) != a.label(s.j)) hover += " (" + a.name(s.j) + ")";
    if (grouping) {
      hover += ": group " + std::to_string(matched);
      if (matched != group) hover += " (the report's group " + std::to_string(group) + ")";
    }
    hover += "; " + coordinates_text(p);
    c.group(Attributes()
                .add("class", "station")
                .add("data-gauge", std::to_string(s.j))
                .add("data-group", std::to_string(group))
                .add("data-matched-group", std::to_string(matched))
                .add("data-pc1", real_text(p.pc1))
                .add("data-pc2", real_text(p.pc2))
                .title(hover),
            svg::Opening::kSharedLine);
    if (s.at) leader(c, s.x, s.y, kStationSize + 1, *s.at, svg::kDarkGrey);
    marker(c, s.x, s.y, matched);
    if (s.at) {
      c.text(s.at->x, s.at->y, s.label, s.at->anchor, static_cast<int>(kStationLabelSize),
             Attributes()
                 .add("class", "station-label")
                 .add("stroke", "#FFFFFF")
                 .add("stroke-width", "3")
                 .add("paint-order", "stroke"));
    }
    c.end_group();
  }
  return shown;
}

void biplot_legend(Canvas& c, const AnalysisRecord& a) {
  const Grouping* grouping = colouring_grouping(a.c);
  const double y = 62;  // the groups as the figure numbers them (matched)
  double x = kMargin;
  if (grouping) {
    for (int k = 1; k <= grouping->clusters; ++k) {
      marker(c, x + 6, y - 4, k);
      c.text(x + 16, y, "group " + std::to_string(k));
      x += 74;
    }
  } else {
    marker(c, x + 6, y - 4, 0);
    c.text(x + 16, y, "stations (no grouping)");
    x += 160;
  }
  c.circle(x + 6, y - 4, kRowSize, svg::kGrey);
  c.text(x + 14, y,
         std::string(a.c.analysis.is_one_month() ? "years" : "months") +
             " (their scale: grey, top and right)");
}

std::string share_text(float pct) {
  return std::isfinite(pct) ? fixed_text(pct, 1) + " % of the variance" : "share not a number";
}

std::string biplot_subtitle(const AnalysisRecord& a, int left_out) {
  const Biplot& b = a.c.biplot;
  const Grouping* grouping = colouring_grouping(a.c);
  std::string s = std::to_string(b.intact_row_count) + (a.c.analysis.is_one_month() ? " years" : " months") +
                  " used; the two axes show " + share_text(b.share_percent) + "; ";
  s += grouping ? "stations in " + std::to_string(grouping->clusters) + " groups by k-means"
                : "no grouping of the stations";
  if (left_out == 1) s += "; 1 point not shown (not a number)";
  if (left_out > 1) s += "; " + std::to_string(left_out) + " points not shown (not a number)";
  return s + ".";
}

// What the labels leave to the hover titles, when they leave anything.
std::string labels_note(const AnalysisRecord& a, const PointsShown& shown) {
  const char* rows = a.c.analysis.is_one_month() ? "years" : "months";
  std::string s;
  if (shown.rows_labelled < shown.rows) {
    s = std::to_string(shown.rows_labelled) + " of " + std::to_string(shown.rows) + " " + rows +
        " labelled where a label fits, the farthest from the centre first";
  }
  if (shown.stations_unlabelled > 0) {
    if (!s.empty()) s += "; ";
    s += std::to_string(shown.stations_unlabelled) +
         (shown.stations_unlabelled == 1 ? " station" : " stations") + " not labelled";
  }
  if (s.empty()) return s;
  return s + ". Hover over a point for its name.";
}

std::string no_biplot_reason(const AnalysisRecord& a) {
  switch (a.c.biplot.outcome) {
    case Biplot::Outcome::kNoRows:
      return a.c.analysis.is_one_month()
                 ? "No biplot: no year of this month has a value at every gauge."
                 : "No biplot: no monthly averages to classify (no intact year).";
    case Biplot::Outcome::kOneStation: return "No biplot: fewer than two stations.";
    case Biplot::Outcome::kAnalysed: break;
  }
  return "";
}

}  // namespace

BiplotFrame biplot_frame(const Biplot& b) { return frame_for(b); }

void biplot_axes(Canvas& c, const BiplotFrame& f, const Biplot& b) {
  station_axes(c, f, "First principal component (" + share_text(b.first_share_percent) + ")",
               "Second principal component (" + share_text(b.second_share_percent) + ")");
  row_axes(c, f);
}

std::string analysis_title(const AnalysisRecord& a) {
  const std::string years = window_years(a.context.window);
  std::string t = a.c.analysis.is_one_month()
                      ? std::string(month_name(a.c.analysis.month())) +
                            ": stations versus years, " + years
                      : "Stations versus months (years averaged), " + years;
  if (a.context.patched == Patched::kYes) t += ", patched";
  if (a.context.shift == Shift::kAboutMean) t += ", shifted about the mean";
  return t;
}

std::string biplot_figure(const AnalysisRecord& a) {
  const Biplot& b = a.c.biplot;
  if (b.outcome != Biplot::Outcome::kAnalysed) {
    Canvas c(kFigureWidth, 80, analysis_title(a));
    titles(c, analysis_title(a), no_biplot_reason(a));
    return c.finish();
  }
  Canvas c(kFigureWidth, kBiplotHeight, "Biplot: " + analysis_title(a),
           (b.rows.size() + b.stations.size()) * 260 + 16384);
  const Frame f = frame_for(b);
  biplot_axes(c, f, b);
  c.group(Attributes().add("class", "plot").add(
      "data-origin", reals_text({f.x0, f.y0, f.scale, f.scale * f.row_ratio})));
  const PointsShown shown = plot_points(c, f, a);
  c.end_group();
  titles(c, analysis_title(a), biplot_subtitle(a, shown.left_out));
  biplot_legend(c, a);
  const std::string note = labels_note(a, shown);
  if (!note.empty()) {
    c.text(kMargin, kNoteBaseline, note, "start", svg::kSmallFontSize,
           fill_of(svg::kDarkGrey).add("class", "labels-note"));
  }
  return c.finish();
}

// ---------------------------------------------------------------------------
// How far the patch is off

namespace {

constexpr double kSkillLeftLeast = 130;  // gauge letters and names
constexpr double kSkillLeftMost = 250;
constexpr int kSkillTop = 74;    // titles and the legend
constexpr int kSkillBar = 6;     // height of one bar
constexpr int kSkillRowGap = 6;  // between gauges
constexpr int kSkillAxisHeight = 44;
constexpr std::array<const char*, kFillMethods> kSkillColours = {svg::kBlue, svg::kOrange,
                                                                 svg::kBluishGreen};
constexpr std::array<const char*, kFillMethods> kSkillNames = {"patch", "month mean",
                                                               "best neighbour"};

double largest_rmse(const PatchSkill& s) {
  double most = 0.0;
  for (const FillErrors& e : s.all.errors) {
    if (std::isfinite(e.rmse)) most = std::max(most, double{e.rmse});
  }
  for (const GaugeSkill& g : s.gauges) {
    for (const FillErrors& e : g.errors) {
      if (g.hidden > 0 && std::isfinite(e.rmse)) most = std::max(most, double{e.rmse});
    }
  }
  return most;
}

void skill_row(Canvas& c, const GaugeSkill& g, const std::string& name, double left, double y,
               double scale) {
  c.text(kMargin, y + 3 * kSkillBar - 3, fit_text(name, svg::kFontSize, left - kMargin - kNameGap),
         "start", svg::kFontSize);
  if (g.hidden == 0) {
    c.text(left + 4, y + 3 * kSkillBar - 3, "nothing hidden", "start", svg::kSmallFontSize,
           fill_of(svg::kDarkGrey));
    return;
  }
  for (int m = 0; m < kFillMethods; ++m) {
    const float rmse = g.errors[static_cast<std::size_t>(m)].rmse;
    if (!std::isfinite(rmse)) continue;
    c.rect(left, y + m * kSkillBar, scale * rmse, kSkillBar - 1,
           kSkillColours[static_cast<std::size_t>(m)],
           Attributes()
               .add("class", "bar")
               .add("data-gauge", std::to_string(g.gauge))
               .add("data-method", std::to_string(m))
               .add("data-rmse", real_text(rmse)));
  }
}

}  // namespace

std::string patch_skill_figure(const DataSetRecord& d, const PatchSkill& s) {
  const int rows = static_cast<int>(s.gauges.size()) + 1;
  const int row_height = 3 * kSkillBar + kSkillRowGap;
  const int height = kSkillTop + rows * row_height + kSkillAxisHeight;
  Canvas c(kFigureWidth, height, "How far the patch is off: root-mean-square errors per gauge");
  titles(c, "How far the patch is off, " + window_years(s.window),
         "Root-mean-square error of the estimates of hidden values, per gauge and method.");
  double x = kMargin;
  for (int m = 0; m < kFillMethods; ++m) {
    c.rect(x, 50, 14, 10, kSkillColours[static_cast<std::size_t>(m)]);
    c.text(x + 18, 59, kSkillNames[static_cast<std::size_t>(m)]);
    x += 130;
  }
  const double top = svg::nice_ceiling(largest_rmse(s));
  const double left = names_column(d, kSkillLeftLeast, kSkillLeftMost);
  const double width = kFigureWidth - left - kMargin;
  const double scale = width / top;
  double y = kSkillTop;
  for (const GaugeSkill& g : s.gauges) {
    skill_row(c, g, gauge_name(d.gauges[static_cast<std::size_t>(g.gauge - 1)]), left, y, scale);
    y += row_height;
  }
  skill_row(c, s.all, "all gauges", left, y, scale);
  y += row_height;
  c.line(left, kSkillTop - 4, left, y, svg::kDarkGrey);
  const std::vector<double> ticks = svg::ticks(0.0, top, 6);
  for (double tick : ticks) {
    const double tx = left + scale * tick;
    c.line(tx, y, tx, y + 4, svg::kDarkGrey);
    c.text(tx, y + 16, svg::tick_text(tick, step_of(ticks)), "middle");
  }
  c.text(left + width / 2.0, y + 34,
         "Root-mean-square error (" + d.unit_words() +
             (d.unit.empty() ? ", the units of the rainfall files)" : ")"),
         "middle", svg::kFontSize);
  return c.finish();
}

}  // namespace tovrin
