/*
 * Writes the network's HTML results page. network_page builds a Context from the results, the page
 * parts and the unit as sentences say it, then appends each section whose result is present, in a
 * fixed order that the navigation's links follow. Sections append to one string, `out`. The
 * completeness and groups sections first send `out` to the stream and clear it, so that their SVG
 * figures and optional map follow the text already written, while the closing tags they add stay
 * in `out` for later sections. network_patch_panel separately builds one gauge's patch panel from
 * its patched values and optional intervals.
 */
#include "export/network_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "export/file_names.h"
#include "export/group_style.h"
#include "export/html.h"
#include "export/markup.h"
#include "export/network_figures.h"
#include "export/network_names.h"
#include "export/network_tables.h"
#include "text/calendar.h"

namespace tovrin {

namespace {

namespace names = export_files;

// The window as the sentences of the data, completeness and patch sections give it; a one-year
// window is still written as a range.
std::string window_text(const YearWindow& w) {
  return years_text(w.first_year(), w.last_year(), OneYearAs::kRange);
}

// What the page knows of the export.
struct Context {
  // Held by reference, so a Context must not outlive the NetworkResults and parts that
  // network_page is given.
  const NetworkResults& r;
  const NetworkPageParts& parts;
  // Bound from *r.data in network_page; every section reads gauges through it by index.
  const NetworkData& d;
  std::string unit;  // as sentences say it

  // Gauge `index` in a cell: its line (linked to its page when there is
  // one) and its name, with its full name hovering.
  std::string gauge_cell(int index) const {
    const NetworkGauge& g = d.gauge(index);
    // Without gauge pages the href is empty, and the free tovrin::gauge_cell then writes the line
    // unlinked; the qualified name is needed because this member hides it.
    return tovrin::gauge_cell(g, parts.gauge_pages ? gauge_page_name(g.line) : std::string());
  }
};

// Data set and Gauges are always linked because network_page always writes those two sections;
// each other link appears only when its result is present.
void navigation(std::string& out, const Context& c) {
  const NetworkResults& r = c.r;
  out += "<nav><a href=\"#data\">Data set</a>";
  if (r.completeness) out += "<a href=\"#completeness\">Completeness</a>";
  if (r.neighbours) out += "<a href=\"#neighbours\">Neighbours</a>";
  if (r.patch) out += "<a href=\"#patch\">Patch</a>";
  if (r.groups) out += "<a href=\"#groups\">Groups</a>";
  if (r.outliers) out += "<a href=\"#outliers\">Outliers</a>";
  if (r.breaks) out += "<a href=\"#breaks\">Breaks</a>";
  if (r.skill) out += "<a href=\"#skill\">Patch check</a>";
  out += "<a href=\"#gauges\">Gauges</a></nav>\n";
}

// Each file name is escaped for the link's text and given to html_link as it stands for the
// target; only the first name goes without a leading comma.
void file_links(std::string& out, const std::vector<std::string>& files) {
  out += "<p class=\"files\">Tables and figures: ";
  for (std::size_t k = 0; k < files.size(); ++k) {
    out += (k ? ", " : "") + html_link(files[k], xml_escape(files[k]));
  }
  out += "</p>\n";
}

// Sums each gauge's counts over the results' window and counts the gauges with coordinates; the
// sums are long long because they run over every month of every gauge.
void data_section(std::string& out, const Context& c) {
  const NetworkData& d = c.d;
  long long observed = 0, flagged = 0, missing = 0;
  int located = 0;
  for (const NetworkGauge& g : d.gauges) {
    const NetworkCounts n = count_values(g, c.r.window);
    observed += n.observed;
    flagged += n.quality_flagged;
    missing += n.missing;
    located += g.station.has_coordinates() ? 1 : 0;
  }
  out += "<section id=\"data\">\n<h2>Data set</h2>\n<p>" + counted(d.gauge_count(), "gauge", "gauges") +
         " read from the files listed in <b>" + xml_escape(d.names_file) +
         "</b> (a gauge is numbered by its line there); the year window is " +
         window_text(c.r.window) + "; values in " + xml_escape(c.unit) +
         ". Over each gauge's own years in the window: " + std::to_string(observed) +
         " monthly values observed, " + std::to_string(flagged) + " quality-flagged and " +
         std::to_string(missing) + " missing. ";
  // The coordinate count is only reported when a stations file was read; otherwise one sentence
  // says what is missing.
  out += d.stations_file.empty()
             ? std::string("No stations file was read: no names, coordinates or distances.")
             : std::to_string(located) + " of the gauges have coordinates in " +
                   xml_escape(d.stations_file) + ".";
  if (!d.problems.empty()) {
    out += " " + counted(static_cast<long long>(d.problems.size()), "problem was", "problems were") +
           " met while reading (the console lists them).";
  }
  out += "</p>\n</section>\n";
}

// The intro paragraph is flushed to the stream before the figure so that the figure follows it,
// and the closing tag is left in `out` for network_page to write after the later sections' text.
void completeness_section(std::string& out, const Context& c, std::ostream& stream) {
  const NetworkCompleteness& k = *c.r.completeness;
  int complete = 0, without = 0;
  for (const auto& g : k.gauges) {
    // A gauge counts as complete only with at least one own year and every month of those years
    // intact, for example 36 intact months over 3 own years; a gauge with no own year counts in
    // `without` instead.
    complete += g.own_years > 0 && g.intact == kMonths * g.own_years;
    without += g.own_years == 0;
  }
  out += "<section id=\"completeness\">\n<h2>Completeness</h2>\n<p>Intact months (blank flag) of "
         "each gauge in each year of " +
         window_text(k.window) + ". " + counted(complete, "gauge is", "gauges are") +
         " intact in every month of its own years";
  if (without > 0) out += "; " + counted(without, "gauge has", "gauges have") + " no year in the window";
  out += ". Hover over a row for its gauge";
  out += c.parts.gauge_pages ? "; a click opens its page.</p>\n" : ".</p>\n";
  stream << out;
  out.clear();
  stream << network_completeness_figure(c.d, k, c.parts.gauge_pages);
  // The completeness map is optional, and an empty part writes nothing.
  if (!c.parts.completeness_map.empty()) stream << c.parts.completeness_map;
  out += "</section>\n";
}

// The share of correlations in bins of a tenth from 0.5 up, and below.
std::size_t bin_of(double r) {
  // The negated test sends NaN to bin 0 as well. For example, r = 0.73 gives int(7.3) - 4 = 3, the
  // 0.7–0.8 bin, and r = 1.0 gives 6, which is capped at bin 5 (0.9–1.0).
  if (!(r >= 0.5)) return 0;
  const int tenth = static_cast<int>(r * 10.0) - 4;  // 0.5..0.6 is bin 1
  return static_cast<std::size_t>(std::min(tenth, 5));
}

void neighbours_section(std::string& out, const Context& c) {
  const NetworkData& d = c.d;
  const Neighbourhoods& n = *c.r.neighbours;
  const NeighbourOptions& o = n.options;
  // Indexed by the size of a gauge's list, so it holds o.most + 1 slots for 0 to o.most
  // neighbours; no list may be longer than o.most.
  std::vector<int> by_count(static_cast<std::size_t>(o.most) + 1, 0);
  // `all` bins every neighbour's correlation and `best` only the rank-1 neighbours, in the six
  // bins that kBins names.
  std::array<int, 6> all{}, best{};
  std::vector<std::string> lonely;
  for (int k = 0; k < d.gauge_count(); ++k) {
    const std::vector<Neighbour>& list = n.neighbours(k);
    ++by_count[list.size()];
    for (const Neighbour& nb : list) {
      ++all[bin_of(nb.correlation)];
      if (nb.rank == 1) ++best[bin_of(nb.correlation)];
    }
    // Gauges without neighbours are kept as ready-made cells for the closing sentence.
    if (list.empty()) lonely.push_back(c.gauge_cell(k));
  }
  out += "<section id=\"neighbours\">\n<h2>Neighbours</h2>\n<p>Each gauge's neighbours are the "
         "gauges whose monthly anomalies (each value divided by the gauge's mean for that "
         "calendar month) correlate best with its own, over at least " +
         std::to_string(o.min_common_months()) + " months both observed";
  if (o.radius_km) out += ", within " + fixed_text(*o.radius_km, 1) + " km";
  out += "; at most " + std::to_string(o.most) + " a gauge. Each gauge's page lists its own.</p>\n";
  HtmlTable counts{{"neighbours", "gauges"}, {}, 0};
  // Walks from the largest count down and skips counts that no gauge has; the test k-- > 0 stops
  // after index 0 without wrapping around.
  for (std::size_t k = by_count.size(); k-- > 0;) {
    if (by_count[k] > 0) counts.rows.push_back({std::to_string(k), std::to_string(by_count[k])});
  }
  append_table(out, counts);
  static const char* kBins[] = {"below 0.5", "0.5\u20130.6", "0.6\u20130.7",
                                "0.7\u20130.8", "0.8\u20130.9", "0.9\u20131.0"};
  HtmlTable correlations{{"correlation", "best neighbours", "all neighbours"}, {}, 1};
  for (std::size_t k = 0; k < all.size(); ++k) {
    correlations.rows.push_back({kBins[k], std::to_string(best[k]), std::to_string(all[k])});
  }
  append_table(out, correlations);
  if (lonely.empty()) {
    out += "<p>Every gauge has neighbours.</p>\n";
  } else {
    out += "<p>" + counted(static_cast<long long>(lonely.size()), "gauge has", "gauges have") +
           " no neighbour, and " + (lonely.size() == 1 ? "is" : "are") +
           " neither patched nor screened for outliers: ";
    for (std::size_t k = 0; k < lonely.size(); ++k) out += (k ? ", " : "") + lonely[k];
    out += ".</p>\n";
  }
  out += "</section>\n";
}

void patch_section(std::string& out, const Context& c) {
  const NetworkPatch& p = *c.r.patch;
  out += "<section id=\"patch\">\n<h2>Patch</h2>\n<p>" +
         counted(p.estimates(), "value", "values") + " estimated in " +
         counted(p.patched_count(), "gauge", "gauges") +
         ", each gauge patched from its neighbours by the rough patch over its own years in the "
         "window (" +
         window_text(p.window) + "). ";
  out += c.parts.gauge_pages ? "Each gauge's page draws its values after the patch"
                             : "The values after the patch are in patched.csv";
  // The interval clause appears only when intervals were computed; otherwise the sentence just
  // ends.
  out += c.r.intervals ? ", each estimate with its 90 % interval (patched.csv's lower and upper; "
                         "tovrin --network --check-patch measures how often such intervals hold "
                         "the value)."
                       : ".";
  out += "</p>\n";
  // The gauges with the largest share of their values estimated.
  std::vector<int> order;
  // Only gauges that were patched and have at least one estimate are ranked.
  for (int k = 0; k < c.d.gauge_count(); ++k) {
    const GaugePatch& g = p.gauges[static_cast<std::size_t>(k)];
    if (g.patched && g.fit.estimated > 0) order.push_back(k);
  }
  // The share of a gauge's values that are estimates: 30 estimated and 90 observed give 30 / 120 =
  // 0.25; max(1, …) keeps the division defined when both are zero.
  const auto share = [&](int k) {
    const GaugeFit& f = p.gauges[static_cast<std::size_t>(k)].fit;
    return static_cast<double>(f.estimated) / std::max(1, f.observed + f.estimated);
  };
  // stable_sort keeps gauges of equal share in line order, and only the first ten are then kept
  // for the table.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return share(a) > share(b); });
  if (order.size() > 10) order.resize(10);
  if (!order.empty()) {
    out += "<h3>Most estimated</h3>\n<p>The gauges whose records the patch filled most, with "
           "the root-mean-square residual of their last regression (how far the estimates may "
           "be off), in " + xml_escape(c.unit) + ".</p>\n";
    HtmlTable t{{"gauge", "observed", "estimated", "share estimated", "mean", "RMS residual",
                 "neighbours"},
                {},
                1};
    for (int k : order) {
      const GaugePatch& g = p.gauges[static_cast<std::size_t>(k)];
      t.rows.push_back({c.gauge_cell(k), std::to_string(g.fit.observed),
                        std::to_string(g.fit.estimated), fixed_text(100.0 * share(k), 1) + " %",
                        fixed_text(g.fit.mean, 1), fixed_text(g.fit.residual_rms, 1),
                        std::to_string(g.neighbours)});
    }
    append_table(out, t);
  }
  out += "</section>\n";
}

void groups_section(std::string& out, const Context& c, std::ostream& stream) {
  const NetworkGroups& g = *c.r.groups;
  const Grouping* shown = g.shown();
  out += "<section id=\"groups\">\n<h2>Groups</h2>\n<p>" +
         counted(static_cast<long long>(g.members.size()), "gauge", "gauges") +
         " grouped by the twelve month means of their patched series (the stations-versus-"
         "months analysis of choice 3, after the patch), by k-means on the biplot's scores";
  // Without a shown grouping the section is closed and ended here, with no table and no figures.
  if (shown == nullptr) {
    out += "; no grouping could be made.</p>\n</section>\n";
    return;
  }
  // The top of groups.csv's range is read from by_clusters.front(), so that list must not be empty
  // here.
  out += "; the page shows " + std::to_string(shown->clusters) +
         " groups, groups.csv all of 2 to " +
         std::to_string(g.analysis.groups.by_clusters.front().clusters) + ".</p>\n";
  if (!g.problems.empty()) {
    out += "<p class=\"note\">" +
           counted(static_cast<long long>(g.problems.size()), "gauge was", "gauges were") +
           " left out (no year in the window, or a calendar month never observed and no "
           "neighbour to patch it).</p>\n";
  }
  const std::vector<GroupClimate> climates = group_climates(g, *shown);
  HtmlTable t{{"group", "gauges", "mean yearly total", "wettest month", "driest month"}, {}, 1};
  for (const GroupClimate& k : climates) {
    float total = 0.0f;
    // Wettest and driest start at January and move only on a strict improvement, so ties keep the
    // earliest month.
    int wettest = 1, driest = 1;
    for (int m = 1; m <= kMonths; ++m) {
      const float v = k.month_means[static_cast<std::size_t>(m - 1)];
      total = total + v;
      if (v > k.month_means[static_cast<std::size_t>(wettest - 1)]) wettest = m;
      if (v < k.month_means[static_cast<std::size_t>(driest - 1)]) driest = m;
    }
    // A group without members still shows its count but leaves the total and both months blank.
    const bool any = k.members > 0;
    t.rows.push_back({group_symbol(k.group) + " group " +
                          std::to_string(k.group),
                      std::to_string(k.members), any ? fixed_text(total, 0) : "",
                      any ? std::string(month_name(wettest)) : "",
                      any ? std::string(month_name(driest)) : ""});
  }
  out += "<p>Each group's month means averaged over its gauges, in " + xml_escape(c.unit) +
         ":</p>\n";
  append_table(out, t);
  // As in the completeness section, the text so far goes to the stream ahead of the two figures
  // and the optional map, leaving only the closing tag in `out`.
  stream << out;
  out.clear();
  stream << group_climates_figure(climates, c.unit);
  stream << network_biplot_figure(c.d, g, c.parts.gauge_pages);
  if (!c.parts.group_map.empty()) stream << c.parts.group_map;
  out += "</section>\n";
}

void outliers_section(std::string& out, const Context& c) {
  const NetworkOutliers& o = *c.r.outliers;
  int gauges = 0, screened = 0;
  for (const GaugeScreen& g : o.gauges) {
    // `gauges` counts the gauges with at least one flagged value, while `screened` counts the
    // gauges the screen ran on.
    gauges += g.flagged > 0 ? 1 : 0;
    screened += g.screened ? 1 : 0;
  }
  out += "<section id=\"outliers\">\n<h2>Outliers against neighbours</h2>\n<p>Each observed "
         "value of " + counted(screened, "gauge", "gauges") +
         " judged with the values its neighbours observed in the same month";
  out += o.scaled ? ", each neighbour's scaled to the gauge's climate (times the ratio of the "
                    "two gauges' means for that calendar month)"
                  : ", unscaled";
  out += ": " + std::to_string(o.flagged.size()) + " of " + std::to_string(o.judged()) +
         " values screened as outliers, in " + counted(gauges, "gauge", "gauges") +
         ". The index is how far beyond twice the spread of the set the value lies, in percent; "
         "the most extreme by index first (values in " + xml_escape(c.unit) +
         "). Every one is in outliers.csv";
  out += c.parts.gauge_pages ? " and on its gauge's page.</p>\n" : ".</p>\n";
  // With nothing flagged, the section ends after its paragraph and shows no table.
  if (o.flagged.empty()) {
    out += "</section>\n";
    return;
  }
  // Indices into o.flagged in ranked order, cut to the first kIndexOutliers for the table.
  std::vector<std::size_t> ranked = ranked_by_index(o);
  if (ranked.size() > kIndexOutliers) ranked.resize(kIndexOutliers);
  HtmlTable t{{"gauge", "year", "month", "value", "neighbours' mean", "ratio", "index",
               "neighbours"},
              {},
              3};
  for (std::size_t k : ranked) {
    const NetworkOutlier& v = o.flagged[k];
    t.rows.push_back({c.gauge_cell(v.gauge), std::to_string(v.year),
                      std::string(month_abbreviation(v.month)), fixed_text(v.value, 0),
                      fixed_text(v.neighbours_mean, 1), fixed_text(v.ratio, 2),
                      fixed_text(v.index, 0), std::to_string(v.neighbours)});
  }
  append_table(out, t);
  out += "</section>\n";
}

// The breaks the index lists, at most (the largest changes first).
constexpr std::size_t kIndexBreaks = 100;

// Shared by the breaks and break-skill sections. It counts the gauges left untested for each of
// the two reasons, adding each bool as 0 or 1.
void breaks_counts(std::string& out, const Context& c) {
  const NetworkBreaks& b = *c.r.breaks;
  int few_neighbours = 0, few_years = 0;
  for (const GaugeBreakTest& t : b.gauges) {
    few_neighbours += t.outcome == breaks::Outcome::kTooFewNeighbours;
    few_years += t.outcome == breaks::Outcome::kTooFewYears;
  }
  out += "<p>Each gauge's yearly totals over the years in which it and at least " +
         std::to_string(breaks::kMinNeighboursPerYear) +
         " of its neighbours observed all 12 months, divided by its neighbours' weighted, scaled "
         "totals and tested for shifts (SNHT at the 95 % level, split at each break found). " +
         std::to_string(b.tested()) + " of " + counted(c.d.gauge_count(), "gauge", "gauges") +
         " tested: " + std::to_string(b.homogeneous()) + " found homogeneous, " +
         std::to_string(b.with_breaks()) + " with " +
         counted(b.break_count(), "break", "breaks") + ".";
  // The not-tested sentence is added only when either reason occurred, and it then names both
  // counts even when one of them is zero.
  if (few_neighbours + few_years > 0) {
    out += " Not tested: " + counted(few_neighbours, "gauge", "gauges") + " with fewer than " +
           std::to_string(breaks::kMinNeighboursPerYear) +
           " neighbours of positive correlation, " + counted(few_years, "gauge", "gauges") +
           " with fewer than " + std::to_string(breaks::kMinTestedYears) + " such years.";
  }
  out += "</p>\n";
}

void breaks_section(std::string& out, const Context& c) {
  const NetworkBreaks& b = *c.r.breaks;
  out += "<section id=\"breaks\">\n<h2>Breaks</h2>\n";
  breaks_counts(out, c);
  // One found break with its gauge's index and neighbour count; `at` points into b.gauges, which
  // must stay unchanged while `found` is in use.
  struct Found {
    int gauge;
    const FoundBreak* at;
    int neighbours;
  };
  std::vector<Found> found;
  for (int k = 0; k < c.d.gauge_count(); ++k) {
    const GaugeBreakTest& t = b.gauges[static_cast<std::size_t>(k)];
    for (const FoundBreak& f : t.breaks) found.push_back({k, &f, t.neighbours});
  }
  if (found.empty()) {
    out += "</section>\n";
    return;
  }
  // Sorted by absolute change, so a -20 % break ranks above a +15 % one; stable_sort keeps equal
  // sizes in gauge order, and within a gauge in its own break order.
  std::stable_sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
    return std::fabs(x.at->change_percent) > std::fabs(y.at->change_percent);
  });
  out += "<p>The breaks by size, the largest change first";
  // The total is named before the list is cut to kIndexBreaks, so the sentence reports how many
  // breaks were left out of the table.
  if (found.size() > kIndexBreaks) {
    out += " (the " + std::to_string(kIndexBreaks) + " largest of " + std::to_string(found.size()) + ")";
  }
  out += "; every one is in breaks.csv";
  out += c.parts.gauge_pages ? " and on its gauge's page with its ratio series.</p>\n" : ".</p>\n";
  if (found.size() > kIndexBreaks) found.resize(kIndexBreaks);
  HtmlTable t{{"gauge", "from year", "change", "ratio before", "ratio after", "T0",
               "critical", "neighbours"},
              {},
              1,
              true};
  for (const Found& f : found) {
    t.rows.push_back({c.gauge_cell(f.gauge), std::to_string(f.at->year),
                      fixed_text(f.at->change_percent, 1) + " %", fixed_text(f.at->ratio_before, 3),
                      fixed_text(f.at->ratio_after, 3), fixed_text(f.at->statistic, 1),
                      fixed_text(f.at->critical, 1), std::to_string(f.neighbours)});
  }
  append_table(out, t);
  out += "</section>\n";
}

void break_skill_section(std::string& out, const Context& c) {
  const BreakSkill& s = *c.r.break_skill;
  // Uses the same section id as breaks_section; network_page writes only one of the two,
  // preferring this one.
  out += "<section id=\"breaks\">\n<h2>How well the breaks test finds breaks</h2>\n";
  // The real test's counts head this section only when break results are present too.
  if (c.r.breaks) breaks_counts(out, c);
  out += "<p>" + std::to_string(s.options.repeats) + " repeat(s), each putting one break into a "
         "copy of " + counted(s.drawn_per_repeat, "gauge", "gauges") + " drawn among those tested "
         "(seed " + std::to_string(s.options.seed) + "), at a year at least " +
         std::to_string(breaks::kMinSideYears) + " tested years from either end, for each size "
         "in turn; each copy tested against the gauge's own unmodified neighbours. A break "
         "counts as found when one is reported within " + std::to_string(kFoundWithinYears) +
         " years of it. The breaks found in the same gauges' unmodified series cannot be told "
         "from real breaks, so they are not called false alarms.</p>\n";
  HtmlTable t{{"size", "inserted", "found", "found share", "found in unmodified"}, {}, 0};
  for (const BreakSizeSkill& z : s.sizes) {
    // The found share is left blank for a size with no inserted breaks.
    t.rows.push_back({"\u00B1" + std::to_string(z.size_percent) + " %", std::to_string(z.inserted),
                      std::to_string(z.found),
                      z.inserted > 0 ? fixed_text(100.0 * z.found_share(), 1) + " %" : "",
                      std::to_string(z.found_in_unmodified)});
  }
  append_table(out, t);
  out += "</section>\n";
}

void skill_section(std::string& out, const Context& c) {
  const PatchSkill& s = *c.r.skill;
  out += "<section id=\"skill\">\n<h2>How far the patch is off</h2>\n<p>" +
         std::to_string(s.options.repeats) + " repeat(s), each hiding " +
         fixed_text(100.0 * s.options.share, 1) +
         " % of every gauge's observed values at once; each gauge re-filled from neighbours "
         "found without them. Root-mean-square errors in " + xml_escape(c.unit) +
         "; coverage is the share of the hidden values inside the 90 % interval of their "
         "estimate (each interval calibrated on the other repeats' hidden values) and width the "
         "intervals' mean width, in " + xml_escape(c.unit) + ":</p>\n";
  // Builds one row from the name, the hidden count, one RMSE per entry of g.errors (blank when
  // nothing was hidden), then the coverage and the mean width. The header names three error
  // columns, so g.errors must hold three entries in that order for the cells to line up.
  const auto row = [](std::string name, const GaugeSkill& g) {
    HtmlRow cells = {std::move(name), std::to_string(g.hidden)};
    for (const FillErrors& e : g.errors) cells.push_back(g.hidden > 0 ? fixed_text(e.rmse, 1) : "");
    cells.push_back(fixed_text(g.interval.percent_inside(), 1));
    cells.push_back(fixed_text(g.interval.mean_width(), 1));
    return cells;
  };
  HtmlTable t{{"gauge", "hidden", "patch", "month mean", "best neighbour", "coverage %",
               "mean width"},
              {},
              1,
              true};
  // The network-wide row comes first. s.gauges is indexed like the network's gauges, since
  // gauge_cell(k) names the k-th gauge.
  t.rows.push_back(row("network", s.all));
  for (std::size_t k = 0; k < s.gauges.size(); ++k) {
    t.rows.push_back(row(c.gauge_cell(static_cast<int>(k)), s.gauges[k]));
  }
  append_table(out, t);
  out += "</section>\n";
}

void gauges_section(std::string& out, const Context& c) {
  const NetworkResults& r = c.r;
  const NetworkData& d = c.d;
  // The group column appears only when a grouping is shown, whatever else the groups result holds.
  const Grouping* shown = r.groups ? r.groups->shown() : nullptr;
  HtmlTable t{{"gauge", "label", "years", "observed", "quality-flagged", "missing"}, {}, 3, true,
              "gauge-table"};
  // Optional headers are added in the same order as each row's optional cells below, so that
  // headings and cells line up.
  if (r.completeness) t.header.push_back("intact %");
  if (r.neighbours) t.header.push_back("neighbours");
  if (shown) t.header.push_back("group");
  if (r.outliers) t.header.push_back("outliers");
  if (r.breaks) t.header.push_back("breaks");
  for (int k = 0; k < d.gauge_count(); ++k) {
    const NetworkGauge& g = d.gauge(k);
    const NetworkCounts n = count_values(g, r.window);
    HtmlRow row = {c.gauge_cell(k), xml_escape(trimmed_label(g)),
                   g.years() > 0 ? years_text(g.first_year, g.last_year, OneYearAs::kRange) : "",
                   std::to_string(n.observed), std::to_string(n.quality_flagged),
                   std::to_string(n.missing)};
    if (r.completeness) {
      const auto& totals = r.completeness->gauges[static_cast<std::size_t>(k)];
      // Left blank for a gauge with no own year in the window, as the completeness section also
      // treats such gauges apart.
      row.push_back(totals.own_years > 0 ? std::to_string(totals.percent) : "");
    }
    if (r.neighbours) row.push_back(std::to_string(r.neighbours->neighbours(k).size()));
    if (shown) {
      const int group = r.groups->group_of(*shown, k);
      // A group number of 0 or less leaves the cell blank.
      row.push_back(group > 0 ? group_symbol(group) + " " + std::to_string(group) : "");
    }
    if (r.outliers) {
      const GaugeScreen& s = r.outliers->gauges[static_cast<std::size_t>(k)];
      // Blank for a gauge that was not screened, so that it is told apart from a screened gauge
      // with 0 outliers.
      row.push_back(s.screened ? std::to_string(s.flagged) : "");
    }
    if (r.breaks) {
      const GaugeBreakTest& b = r.breaks->gauges[static_cast<std::size_t>(k)];
      // Blank for an untested gauge, so that it is told apart from a tested gauge with no breaks.
      row.push_back(b.tested() ? std::to_string(b.breaks.size()) : "");
    }
    t.rows.push_back(std::move(row));
  }
  out += "<section id=\"gauges\">\n<h2>Gauges</h2>\n<p>Years of each record as read; values "
         "counted over its years in the window. A click on a column's heading sorts the table";
  out += c.parts.gauge_pages ? "; a gauge's number opens its page.</p>\n" : ".</p>\n";
  append_table(out, t);
  out += "</section>\n";
}

}  // namespace

// The page's head with the network style inlined; the title is escaped and prefixed with "TOVRIN:
// ".
std::string network_page_start(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>TOVRIN: " +
         xml_escape(title) + "</title>\n<style>" + kNetworkStyle + "</style>\n</head>\n<body>\n";
}

// Builds one gauge's panel from the patched values over the patch's years, each month marked
// observed or estimated by the gauge's own record, and, when intervals are given, bounds for the
// estimated months.
PatchPanel network_patch_panel(const NetworkData& data, const NetworkPatch& patch,
                               const NetworkIntervals* intervals, int index) {
  const NetworkGauge& g = data.gauge(index);
  const GaugePatch& gp = patch.gauges[static_cast<std::size_t>(index)];
  PatchPanel panel;
  panel.gauge = g.line;
  panel.name = gauge_full_name(g);
  panel.unit = g.station.unit;
  panel.span = {g.first_year, g.last_year, g.long_values};
  panel.window = gp.years;
  panel.values.assign(gp.values.begin(), gp.values.end());
  // Statuses are pushed year by year, twelve months each, so index t is month t % 12 + 1 of year
  // first + t / 12 (t = 14 is March of the second year); the month below is taken the same way.
  for (int year = gp.years.first_year(); year <= gp.years.last_year(); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      panel.statuses.push_back(g.observed(year, m) ? ValueStatus::kObserved : ValueStatus::kEstimated);
    }
  }
  // Without intervals, lower and upper stay empty.
  if (intervals == nullptr) return panel;
  bool any = false;
  panel.lower.assign(panel.values.size(), kNoBound);
  panel.upper.assign(panel.values.size(), kNoBound);
  for (std::size_t t = 0; t < panel.values.size(); ++t) {
    // Observed values keep kNoBound; an estimate gets bounds only when intervals->of returns an
    // interval for it.
    if (panel.statuses[t] == ValueStatus::kObserved) continue;
    const int month = static_cast<int>(t % kMonths) + 1;
    if (const std::optional<Interval> i = intervals->of(index, month, panel.values[t])) {
      panel.lower[t] = i->lower;
      panel.upper[t] = i->upper;
      any = true;
    }
  }
  // If no estimate got an interval, both vectors are emptied, so the panel carries no bounds
  // rather than bounds that are all kNoBound.
  if (!any) {
    panel.lower.clear();
    panel.upper.clear();
  }
  return panel;
}

void network_page(const NetworkResults& r, const NetworkPageParts& parts, std::ostream& stream) {
  // The unit is resolved once for every section: the gauges' common unit, else "data units".
  const Context c{r, parts, *r.data, unit_text(network_unit(*r.data))};
  // An empty label titles the page "network" and skips the label paragraph.
  const std::string title = r.label.empty() ? "network" : r.label;
  std::string out = network_page_start(title);
  out += "<h1>TOVRIN network results</h1>\n";
  if (!r.label.empty()) out += "<p><b>" + xml_escape(r.label) + "</b></p>\n";
  navigation(out, c);
  file_links(out, parts.files);
  data_section(out, c);
  // Order matters here: completeness and groups send `out` to the stream before their figures, so
  // everything appended before them must already be in `out` at that point.
  if (r.completeness) completeness_section(out, c, stream);
  if (r.neighbours) neighbours_section(out, c);
  if (r.patch) patch_section(out, c);
  if (r.groups) groups_section(out, c, stream);
  if (r.outliers) outliers_section(out, c);
  // The break-skill section takes the breaks section's place when both ran, and repeats the breaks
  // counts at its start.
  if (r.break_skill) {
    break_skill_section(out, c);
  } else if (r.breaks) {
    breaks_section(out, c);
  }
  if (r.skill) skill_section(out, c);
  gauges_section(out, c);
  out += kSortScript;
  out += "</body>\n</html>\n";
  // Whatever `out` holds since the last flush, closing tags and the sort script included, is
  // written here in one go.
  stream << out;
}

}  // namespace tovrin
