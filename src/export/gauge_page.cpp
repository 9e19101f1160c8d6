/*
 * Builds the HTML page of one gauge of a network run. The page opens with a navigation bar to the
 * previous and next gauge in data order, then has Record, Neighbours (when neighbours were found),
 * Patch, Outliers, and Breaks (when breaks were tested) sections, and ends with the sort script.
 * index_gauge_pages has to run first, once per set of results; it inverts the neighbour lists and
 * finds each gauge's run of flagged outliers, and every gauge_page call reads both. A Page carries
 * the shared results and index by reference, and each section appends its markup to Page::out in
 * turn. Pages are named by the gauge's line number, so links between gauges are relative and
 * assume one folder.
 */
#include "export/gauge_page.h"

#include <algorithm>
#include <cmath>

#include "export/figures.h"
#include "export/group_style.h"
#include "export/html.h"
#include "export/markup.h"
#include "export/network_figures.h"
#include "export/network_names.h"
#include "export/network_page.h"
#include "export/network_tables.h"
#include "text/calendar.h"

namespace tovrin {

namespace {

// A span of years for sentences, with one year still given in range form (OneYearAs::kRange),
// unlike the patch figure's title, which uses kYear.
std::string span_text(int first, int last) { return years_text(first, last, OneYearAs::kRange); }

// Everything a page's sections read. r and x are held by reference and must outlive the Page.
// index is the gauge's position in d, and g is d.gauge(index). out gathers the page's HTML.
struct Page {
  const NetworkResults& r;
  const GaugePagesIndex& x;
  const NetworkData& d;
  int index;
  const NetworkGauge& g;
  std::string unit;  // as sentences say it
  std::string out;

  // Another gauge in a cell: its line linked to its page, and its name.
  std::string gauge_cell(int other) const {
    // Qualified because, inside this member, an unqualified gauge_cell would find the member
    // itself, not the free function.
    return tovrin::gauge_cell(d.gauge(other), sibling_page(d.gauge(other).line));
  }
};

// An empty value leaves out the whole dt/dd pair, so an unknown station or name simply vanishes
// from the list. The value goes in unescaped, so callers escape it; the term is a literal.
void item(std::string& out, const char* term, const std::string& value) {
  if (value.empty()) return;
  out += "<dt>";
  out += term;
  out += "</dt><dd>" + value + "</dd>";
}

// Magnitude to four decimals and a hemisphere letter from the sign: a latitude of -33.9 gives
// "33.9000°S". Zero counts as positive, so it reads N or E.
std::string degrees(double value, const char* negative, const char* positive) {
  return fixed_text(std::fabs(value), 4) + "\u00B0" + (value < 0 ? negative : positive);
}

// The first gauge gets no previous link and the last gets no next link; neighbours here are by
// position in the data, not by distance.
void header(Page& p) {
  const int n = p.d.gauge_count();
  p.out += "<nav><a href=\"../index.html\">All gauges</a>";
  if (p.index > 0) {
    p.out += html_link(sibling_page(p.d.gauge(p.index - 1).line),
                       "\u2190 " + xml_escape(gauge_title(p.d.gauge(p.index - 1))));
  }
  if (p.index + 1 < n) {
    p.out += html_link(sibling_page(p.d.gauge(p.index + 1).line),
                       xml_escape(gauge_title(p.d.gauge(p.index + 1))) + " \u2192");
  }
  p.out += "</nav>\n<h1>" + xml_escape(gauge_title(p.g)) + "</h1>\n";
  // The run's label shows only when it is set.
  if (!p.r.label.empty()) p.out += "<p><b>" + xml_escape(p.r.label) + "</b></p>\n";
}

void record_section(Page& p) {
  const NetworkGauge& g = p.g;
  const StationInfo& s = g.station;
  const NetworkCounts n = count_values(g, p.r.window);
  std::string& out = p.out;
  out += "<section id=\"record\">\n<h2>Record</h2>\n<dl class=\"record\">";
  item(out, "gauge", std::to_string(g.line) + " (its line in " + xml_escape(p.d.names_file) + ")");
  item(out, "file", xml_escape(g.file));
  item(out, "label", xml_escape(trimmed_label(g)));
  item(out, "station", xml_escape(s.station));
  item(out, "name", xml_escape(s.name));
  if (s.has_coordinates()) {
    item(out, "coordinates", degrees(*s.latitude, "S", "N") + ", " + degrees(*s.longitude, "W", "E"));
  }
  if (s.elevation) item(out, "elevation", fixed_text(*s.elevation, 0) + " m");
  item(out, "unit", xml_escape(p.unit));
  // A gauge with no year says so instead of giving a span. long_values picks between 5- and
  // 4-digit values.
  item(out, "record", g.years() > 0 ? span_text(g.first_year, g.last_year) + " (" +
                                          counted(g.years(), "year", "years") + ", " +
                                          (g.long_values ? "5" : "4") + "-digit values)"
                                    : std::string("no year"));
  // When the gauge has no year in the window, the sentence names the whole results window instead
  // of giving counts.
  const YearWindow own = own_years(g, p.r.window);
  item(out, "in the window",
       own.years() > 0 ? span_text(own.first_year(), own.last_year()) + ": " +
                             std::to_string(n.observed) + " values observed, " +
                             std::to_string(n.quality_flagged) + " quality-flagged, " +
                             std::to_string(n.missing) + " missing"
                       : "no year of " + span_text(p.r.window.first_year(), p.r.window.last_year()));
  if (p.r.completeness) {
    // Rows are read by the gauge's position, so the tables must list every gauge in data order.
    // The percentage shows only for a gauge with years of its own.
    const auto& t = p.r.completeness->gauges[static_cast<std::size_t>(p.index)];
    if (t.own_years > 0) item(out, "intact", std::to_string(t.percent) + " % of its values");
  }
  if (p.r.groups) {
    // With no grouping shown the group item is left out entirely. With one shown, group 0 reads as
    // "not grouped".
    const Grouping* shown = p.r.groups->shown();
    const int group = shown ? p.r.groups->group_of(*shown, p.index) : 0;
    if (group > 0) {
      item(out, "group", group_symbol(group) + " " +
                             std::to_string(group) + " of " + std::to_string(shown->clusters));
    } else if (shown) {
      item(out, "group", "not grouped");
    }
  }
  out += "</dl>\n</section>\n";
}

void neighbours_section(Page& p) {
  // Dereferenced without a check: gauge_page calls this only when r.neighbours is set.
  const Neighbourhoods& hoods = *p.r.neighbours;
  const std::vector<Neighbour>& list = hoods.neighbours(p.index);
  std::string& out = p.out;
  out += "<section id=\"neighbours\">\n<h2>Neighbours</h2>\n";
  if (list.empty()) {
    out += "<p>No neighbour: no other gauge shares at least " +
           std::to_string(hoods.options.min_common_months()) +
           " observed months with it and follows it (a positive correlation of monthly "
           "anomalies)";
    // The radius enters the sentence only when the options set one.
    if (hoods.options.radius_km) out += " within " + fixed_text(*hoods.options.radius_km, 1) + " km";
    out += ". It is neither patched nor screened for outliers.</p>\n";
  } else {
    out += "<p>The gauges whose monthly anomalies correlate best with its own, best first; the "
           "correlation over the months both observed.</p>\n";
    HtmlTable t{{"gauge", "rank", "correlation", "common months", "distance"}, {}, 1};
    for (const Neighbour& nb : list) {
      t.rows.push_back({p.gauge_cell(nb.index), std::to_string(nb.rank),
                        fixed_text(nb.correlation, 3), std::to_string(nb.common_months),
                        nb.distance_km ? fixed_text(*nb.distance_km, 1) + " km" : ""});
    }
    append_table(out, t);
  }
  // The inverse lists that index_gauge_pages builds: the gauges that count this one among their
  // neighbours.
  const std::vector<int>& of = p.x.neighbour_of[static_cast<std::size_t>(p.index)];
  if (!of.empty()) {
    out += "<p>It is a neighbour of " + counted(static_cast<long long>(of.size()), "gauge", "gauges") + ": ";
    // A comma goes before every name but the first.
    for (std::size_t k = 0; k < of.size(); ++k) out += (k ? ", " : "") + p.gauge_cell(of[k]);
    out += ".</p>\n";
  }
  out += "</section>\n";
}

// The patch panel of a gauge's page, taller than patch.svg's.
constexpr int kGaugePagePlotHeight = 200;

// What the panel's whiskers are, or why there are none.
std::string interval_sentence(const Page& p, const PatchPanel& panel) {
  // Empty bounds mean the panel draws no whiskers. The sentence then tells apart intervals that
  // were never made from a gauge with too few refills to calibrate one.
  if (panel.upper.empty()) {
    return p.r.intervals ? "No estimate has a 90 % interval: too few values of the gauge and its "
                           "neighbours were hidden and re-filled to calibrate one."
                         : "The estimates' intervals were not made.";
  }
  const IntervalCalibration& k = p.r.intervals->gauges[static_cast<std::size_t>(p.index)];
  // pooled decides whether the calibration refills are credited to the gauge alone or to it
  // together with its neighbours.
  return "Each estimate's whisker is its 90 % interval, calibrated on " +
         counted(k.refills, "value", "values") + " hidden and re-filled " +
         (k.pooled ? std::string("in the gauge and its neighbours") : std::string("in the gauge")) +
         " (patched.csv's lower and upper). Every estimate here lies inside the gauge's record; "
         "years outside a record (not covered) are not patched in a network and would get none.";
}

void patch_section(Page& p) {
  std::string& out = p.out;
  out += "<section id=\"patch\">\n<h2>Patch</h2>\n";
  // Each early return closes the section itself, so the page's markup stays balanced.
  if (!p.r.patch) {
    out += "<p>The patch was not run.</p>\n</section>\n";
    return;
  }
  const GaugePatch& gp = p.r.patch->gauges[static_cast<std::size_t>(p.index)];
  if (!gp.patched) {
    // An unpatched gauge lacks either years in the window or a neighbour; the years are checked
    // first.
    out += gp.years.years() <= 0
               ? "<p>Not patched: the gauge has no year in the window.</p>\n"
               : "<p>Not patched: the gauge has no neighbour to patch it from.</p>\n";
    out += "</section>\n";
    return;
  }
  const GaugeFit& f = gp.fit;
  out += "<p>Patched from " + counted(gp.neighbours, "neighbour", "neighbours") + " over " +
         span_text(gp.years.first_year(), gp.years.last_year()) + ": " +
         counted(f.estimated, "value", "values") + " estimated, " + std::to_string(f.observed) +
         " observed (mean " + fixed_text(f.mean, 1) + ", standard deviation " + fixed_text(f.sd, 1) +
         "); the root-mean-square residual of its last regression, how far an estimate may be "
         "off, is " +
         fixed_text(f.residual_rms, 1) + " " + xml_escape(p.unit) + ".</p>\n";
  // The intervals go along even when null; the panel's empty bounds then carry that to
  // interval_sentence.
  const PatchPanel panel = network_patch_panel(p.d, *p.r.patch, p.r.intervals, p.index);
  out += "<p>" + interval_sentence(p, panel) + "</p>\n";
  // Same drawing as patch.svg but with a 200-pixel plot against the default 66, since here there
  // is a single panel.
  out += patch_panels_figure(
      "Patch, " + years_text(gp.years.first_year(), gp.years.last_year(), OneYearAs::kYear),
      "Monthly values after the patch, in " + p.unit + ".",
      "Patch of " + gauge_full_name(p.g) + ": observed monthly values and estimates", {panel},
      kGaugePagePlotHeight);
  out += "</section>\n";
}

void outliers_section(Page& p) {
  std::string& out = p.out;
  out += "<section id=\"outliers\">\n<h2>Outliers against neighbours</h2>\n";
  if (!p.r.outliers) {
    out += "<p>The outliers were not screened.</p>\n</section>\n";
    return;
  }
  const NetworkOutliers& o = *p.r.outliers;
  const GaugeScreen& s = o.gauges[static_cast<std::size_t>(p.index)];
  if (!s.screened) {
    out += "<p>Not screened: the gauge has no neighbour";
    // The "no year" clause is added only when the gauge's own years in the outlier window number
    // zero.
    out += own_years(p.g, o.window).years() <= 0 ? " or no year in the window" : "";
    out += ".</p>\n</section>\n";
    return;
  }
  // first_outlier has one more entry than there are gauges, so index + 1 is valid even for the
  // last gauge. This gauge's flagged values are o.flagged[first, last).
  const std::size_t first = p.x.first_outlier[static_cast<std::size_t>(p.index)];
  const std::size_t last = p.x.first_outlier[static_cast<std::size_t>(p.index) + 1];
  out += "<p>" + counted(s.judged, "observed value", "observed values") +
         " judged with the values its neighbours observed in the same month" +
         (o.scaled ? std::string(" (scaled to its climate)") : std::string(" (unscaled)")) + "; " +
         (s.flagged == 0 ? std::string("none was screened as an outlier.")
                         : counted(s.flagged, "was", "were") + " screened as outliers, in " +
                               xml_escape(p.unit) + ":") +
         "</p>\n";
  // An empty run skips the table.
  if (first == last) {
    out += "</section>\n";
    return;
  }
  HtmlTable t{{"year", "month", "value", "neighbours' mean", "ratio", "distance", "threshold",
               "index", "neighbours"},
              {},
              0,
              true};
  for (std::size_t k = first; k < last; ++k) {
    const NetworkOutlier& v = o.flagged[k];
    t.rows.push_back({std::to_string(v.year), std::string(month_abbreviation(v.month)),
                      fixed_text(v.value, 0), fixed_text(v.neighbours_mean, 1),
                      fixed_text(v.ratio, 2), fixed_text(v.distance, 1), fixed_text(v.threshold, 1),
                      fixed_text(v.index, 0), std::to_string(v.neighbours)});
  }
  append_table(out, t);
  out += "</section>\n";
}

void breaks_section(Page& p) {
  // Dereferenced without a check: gauge_page calls this only when r.breaks is set.
  const GaugeBreakTest& t = p.r.breaks->gauges[static_cast<std::size_t>(p.index)];
  std::string& out = p.out;
  out += "<section id=\"breaks\">\n<h2>Breaks</h2>\n<p>";
  out += breaks_outcome_sentence(t);
  out += "</p>\n";
  // An untested gauge gets only the outcome sentence, with neither a table nor a figure.
  if (!t.tested()) {
    out += "</section>\n";
    return;
  }
  if (!t.breaks.empty()) {
    HtmlTable table{{"from year", "change", "ratio before", "ratio after", "T0",
                     "critical"},
                    {},
                    0};
    for (const FoundBreak& b : t.breaks) {
      table.rows.push_back({std::to_string(b.year), fixed_text(b.change_percent, 1) + " %",
                            fixed_text(b.ratio_before, 3), fixed_text(b.ratio_after, 3),
                            fixed_text(b.statistic, 1), fixed_text(b.critical, 1)});
    }
    append_table(out, table);
  }
  // The ratio series is drawn for every tested gauge, with or without breaks.
  out += ratio_series_figure(t, gauge_full_name(p.g));
  out += "</section>\n";
}

}  // namespace

std::string breaks_outcome_sentence(const GaugeBreakTest& t) {
  // The two untested outcomes return here; kTested breaks out to build the sentence below.
  switch (t.outcome) {
    case breaks::Outcome::kTooFewNeighbours:
      return "Not tested for breaks: " + counted(t.candidates, "neighbour", "neighbours") +
             " with a correlation above 0; the test needs " +
             std::to_string(breaks::kMinNeighboursPerYear) + ".";
    case breaks::Outcome::kTooFewYears:
      return "Not tested for breaks: " + counted(t.tested_years(), "year", "years") +
             " in which the gauge and at least " + std::to_string(breaks::kMinNeighboursPerYear) +
             " of its neighbours observed all 12 months; the test needs " +
             std::to_string(breaks::kMinTestedYears) + ".";
    case breaks::Outcome::kTested: break;
  }
  // Reads t.years.front() and back(), so a tested result must hold at least one year.
  std::string s = "Tested over " + counted(t.tested_years(), "year", "years") + " (" +
                  years_text(t.years.front(), t.years.back(), OneYearAs::kRange) +
                  ", those in which it and at least " +
                  std::to_string(breaks::kMinNeighboursPerYear) +
                  " neighbours observed all 12 months) against the weighted, scaled totals of " +
                  counted(t.neighbours, "neighbour", "neighbours");
  // Only a positive left_out count adds the clause.
  if (t.left_out > 0) s += " (" + std::to_string(t.left_out) + " left out for stronger breaks of their own)";
  s += t.breaks.empty() ? std::string(": no break found, homogeneous at the 95 % level.")
                        : ": " + counted(static_cast<long long>(t.breaks.size()), "break", "breaks") +
                              " found, each before the year given.";
  return s;
}

std::string sibling_page(int line) { return std::to_string(line) + ".html"; }

GaugePagesIndex index_gauge_pages(const NetworkResults& r) {
  const int n = r.data->gauge_count();
  GaugePagesIndex x;
  x.neighbour_of.resize(static_cast<std::size_t>(n));
  if (r.neighbours) {
    for (int k = 0; k < n; ++k) {
      for (const Neighbour& nb : r.neighbours->neighbours(k)) {
        // Inverts the lists: if gauge k lists j, then k joins neighbour_of[j]. Since k rises, each
        // inverse list comes out in ascending order.
        x.neighbour_of[static_cast<std::size_t>(nb.index)].push_back(k);
      }
    }
  }
  // n + 1 offsets. Without outliers they all stay 0, so every gauge's run is empty.
  x.first_outlier.assign(static_cast<std::size_t>(n) + 1, 0);
  if (r.outliers) {
    const std::vector<NetworkOutlier>& flagged = r.outliers->flagged;
    std::size_t at = 0;
    // A single sweep that assumes flagged is sorted by gauge. first_outlier[k] becomes the first
    // position whose gauge is at least k. With flagged gauges [0, 0, 2] and n = 3 it gives [0, 2,
    // 2, 3]: gauge 1 gets the empty run [2, 2) and gauge 2 gets [2, 3).
    for (int k = 0; k <= n; ++k) {
      while (at < flagged.size() && flagged[at].gauge < k) ++at;
      x.first_outlier[static_cast<std::size_t>(k)] = at;
    }
  }
  return x;
}

std::string gauge_page(const NetworkResults& r, const GaugePagesIndex& x, int index) {
  const NetworkData& d = *r.data;
  // The unit is turned into sentence wording once here and reused by every section.
  Page p{r, x, d, index, d.gauge(index), unit_text(d.gauge(index).station.unit), {}};
  // Reserves room up front so that appending the sections rarely reallocates.
  p.out.reserve(64 * 1024);
  p.out += network_page_start(gauge_title(p.g));
  header(p);
  record_section(p);
  // Neighbours and breaks sections appear only when those steps ran. Patch and outliers always
  // appear, saying why when there is nothing to show.
  if (r.neighbours) neighbours_section(p);
  patch_section(p);
  outliers_section(p);
  if (r.breaks) breaks_section(p);
  p.out += kSortScript;
  p.out += "</body>\n</html>\n";
  // Moves the built string out of the Page instead of copying it.
  return std::move(p.out);
}

}  // namespace tovrin
