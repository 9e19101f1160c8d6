/*
 * Writes the index page of a session as one HTML document: navigation, then the data set,
 * completeness, patch, stations-versus-months, stations-versus-years and skill sections. Each
 * section beyond the data set appears only when its record is present. Page text gathers in an
 * Html buffer; each SVG figure first flushes that buffer and then goes straight to the stream,
 * which keeps the page in order. Tables are built as Rows of cells that are already escaped, and
 * `table` inserts those cells unchanged. Gauges are numbered from 1 here, as station letters are;
 * name_of turns a number into an index into `d.gauges`.
 */
#include "export/page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "classify/work.h"
#include "export/figures.h"
#include "export/group_matching.h"
#include "export/html.h"
#include "export/file_names.h"
#include "export/markup.h"
#include "text/calendar.h"

namespace tovrin {

namespace {

namespace names = export_files;

using Row = std::vector<std::string>;  // cells, already escaped

// The page as it is written: its text gathers in a buffer, and a figure
// goes to the stream as it stands, so the page needs no storage of its size.
class Html {
 public:
  // Holds a reference only, so the stream must outlive the Html.
  explicit Html(std::ostream& out) : out_(out) {}
  // The flush here sends out whatever followed the last figure, including the closing tags
  // index_page adds just before it returns.
  ~Html() { flush(); }
  Html(const Html&) = delete;
  Html& operator=(const Html&) = delete;
  Html& operator+=(std::string_view s) {
    text_ += s;
    return *this;
  }
  Html& operator+=(char c) {
    text_ += c;
    return *this;
  }
  // Flushing before writing the SVG keeps the figure after the text that was added before it.
  void figure(std::string_view svg) {
    flush();
    out_.write(svg.data(), static_cast<std::streamsize>(svg.size()));
  }
  void flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

// The page writes every span of years as a range, one year too.
std::string span_years(int first, int last) { return years_text(first, last, OneYearAs::kRange); }
// A window is written like any other span, so a one-year window still appears as a range.
std::string window_years(const YearWindow& w) { return span_years(w.first_year(), w.last_year()); }

std::string letter(int gauge) { return std::string(1, station_letter(gauge)); }

// The station's full name when STATIONS.CSV gives one, else its label.
std::string name_of(const DataSetRecord& d, int gauge) {
  // An out-of-range gauge number gives an empty name instead of indexing past `d.gauges`; gauge 1
  // is `d.gauges[0]`.
  if (gauge < 1 || gauge > static_cast<int>(d.gauges.size())) return "";
  return xml_escape(d.gauges[static_cast<std::size_t>(gauge - 1)].name());
}

// A gauge's letter as a column heading, its name hovering over it.
std::string letter_heading(const DataSetRecord& d, int gauge) {
  // The name is escaped by name_of, so it can sit in the attribute; the letter is written as it
  // is.
  return "<abbr title=\"" + name_of(d, gauge) + "\">" + letter(gauge) + "</abbr>";
}

bool any_name(const DataSetRecord& d) {
  for (const GaugeRecord& g : d.gauges) {
    if (!g.station.name.empty()) return true;
  }
  return false;
}

// "in 0.1 mm" for a data set in one known unit, else "in data units (the
// units of the rainfall files)".
std::string in_unit(const DataSetRecord& d) {
  // Adds the parenthesis only when the data set has no unit of its own.
  return "in " + xml_escape(d.unit_words()) + (d.unit.empty() ? " (the units of the rainfall files)" : "");
}

// The first `text_columns` cells of the header and of every row get class "t". With 2, the gauge
// and name columns are styled that way and the numbers are not. Cells are inserted unchanged, so
// callers must escape them.
void table(Html& out, const Row& header, const std::vector<Row>& rows, int text_columns) {
  out += "<table>\n<tr>";
  for (std::size_t k = 0; k < header.size(); ++k) {
    out += static_cast<int>(k) < text_columns ? "<th class=\"t\">" : "<th>";
    out += header[k] + "</th>";
  }
  out += "</tr>\n";
  for (const Row& row : rows) {
    out += "<tr>";
    for (std::size_t k = 0; k < row.size(); ++k) {
      out += static_cast<int>(k) < text_columns ? "<td class=\"t\">" : "<td>";
      out += row[k] + "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n";
}

// An empty list still writes the paragraph with its lead-in text and no links.
void file_links(Html& out, const std::vector<std::string>& files) {
  out += "<p class=\"files\">Tables and figures: ";
  bool first = true;
  for (const std::string& f : files) {
    if (!first) out += ", ";
    out += "<a href=\"" + xml_escape(f) + "\">" + xml_escape(f) + "</a>";
    first = false;
  }
  out += "</p>\n";
}

// The figure inline: an SVG document is also an SVG element of the page.
void figure(Html& out, const std::string& svg) { out.figure(svg); }

// What the page says of the unit of the values.
std::string unit_sentence(const DataSetRecord& d) {
  // There are three cases: one unit for the whole data set, units that differ by gauge, or no unit
  // known anywhere.
  if (!d.unit.empty()) return " Values are in " + xml_escape(d.unit) + " (STATIONS.CSV).";
  bool some = false;
  for (const GaugeRecord& g : d.gauges) some = some || !g.station.unit.empty();
  if (some) return " The gauges' values are not all in one unit: see the unit of each.";
  return " The unit of the values is not known (no STATIONS.CSV gives it): they are in data "
         "units, the units of the rainfall files.";
}

void data_section(Html& out, const DataSetRecord& d) {
  out += "<section id=\"data\">\n<h2>Data set</h2>\n<p>" + std::to_string(d.gauges.size()) +
         " gauges listed in <b>" + xml_escape(d.names_file) + "</b>; the year window is " +
         window_years(d.window) + "." + unit_sentence(d) +
         " Values over the window: intact (blank flag), quality-flagged (a value with a flag), "
         "missing (flag <code>@</code> or <code>+</code>) and outside the gauge's file:</p>\n";
  const bool names = any_name(d);
  bool units = false;  // a column of units when they are not one
  // A unit column appears only when the data set has no single unit and at least one gauge names
  // its own.
  for (const GaugeRecord& g : d.gauges) units = units || (d.unit.empty() && !g.station.unit.empty());
  std::vector<Row> rows;
  for (const GaugeRecord& g : d.gauges) {
    Row row = {std::string(1, g.letter), xml_escape(g.label)};
    if (names) row.push_back(xml_escape(g.station.name));
    row.push_back(xml_escape(g.file));
    row.push_back(span_years(g.span.first_year, g.span.last_year));
    // The digits column is 5 for a file of long values, otherwise 4.
    row.push_back(g.span.long_values ? "5" : "4");
    if (units) row.push_back(xml_escape(g.station.unit));
    for (int n : {g.counts.intact, g.counts.quality_flagged(), g.counts.missing, g.counts.not_covered}) {
      row.push_back(std::to_string(n));
    }
    rows.push_back(std::move(row));
  }
  Row header = {"gauge", "label"};
  if (names) header.push_back("name");
  for (const char* h : {"file", "years in file", "digits"}) header.push_back(h);
  if (units) header.push_back("unit");
  for (const char* h : {"intact", "quality-flagged", "missing", "outside file"}) header.push_back(h);
  // Gauge, label, file, and name when present, are the text columns: 4 with names, 3 without.
  table(out, header, rows, names ? 4 : 3);
  file_links(out, {names::kGauges});
  out += "</section>\n";
}

void completeness_section(Html& out, const SessionRecord::Completeness& c) {
  out += "<section id=\"completeness\">\n<h2>Completeness (choice 1)</h2>\n<p>Intact months "
         "(blank flag) per gauge and year, " +
         window_years(c.tables.window) + ".</p>\n";
  figure(out, c.figure);
  file_links(out, {names::kCompleteness, names::kCompletenessFigure});
  out += "</section>\n";
}

void patch_tables(Html& out, const DataSetRecord& d, const PatchResult& p) {
  std::vector<Row> passes;
  for (const FillReport::Pass& pass : p.fill.passes) {
    // Only passes numbered above 0 get a row.
    if (pass.number > 0) passes.push_back({std::to_string(pass.number), fixed_text(pass.total_change, 4)});
  }
  out += "<h3>Passes</h3>\n<p>Total change of the estimates in each pass, in standardised "
         "units; the passes stop when it is small or after pass 5.</p>\n";
  table(out, {"pass", "total change"}, passes, 0);
  std::vector<Row> gauges;
  // Counting from 1 lets letter and name_of take the gauge number directly; fits are at g - 1.
  for (int g = 1; g <= static_cast<int>(p.gauges.size()); ++g) {
    const GaugeFit& f = p.gauges[static_cast<std::size_t>(g - 1)];
    gauges.push_back({letter(g), name_of(d, g), std::to_string(f.observed),
                      std::to_string(f.estimated), fixed_text(f.mean, 1), fixed_text(f.sd, 1),
                      fixed_text(f.residual_rms, 1)});
  }
  out += "<h3>Gauges</h3>\n<p>Per gauge, " + in_unit(d) +
         ": the mean and standard deviation of the observed values, and the RMS residual, how "
         "far the last regression misses them, that is how far the estimates may be off.</p>\n";
  table(out, {"gauge", "name", "observed", "estimated", "mean", "std. dev.", "RMS residual"},
        gauges, 2);
}

void patch_section(Html& out, const DataSetRecord& d, const SessionRecord::Patch& p) {
  out += "<section id=\"patch\">\n<h2>Rough patch (choice 2)</h2>\n<p>Years " +
         window_years(p.result.window) +
         ": every value whose flag is not blank was estimated from the other gauges.</p>\n";
  patch_tables(out, d, p.result);
  out += "<p>Each estimate's whisker is its 90 % interval (<code>lower</code> and "
         "<code>upper</code> in patched.csv), calibrated on values the patch hid and filled "
         "again: at the gauge itself when it has 60 such refills, else at all gauges together "
         "(section 12.1 of the user guide). Estimates in "
         "years outside the gauge's file have none: isolated hidden months do not speak for "
         "whole years the gauge never measured.</p>\n";
  figure(out, p.figure);
  file_links(out, {names::kPatched, names::kPatchGauges, names::kPatchPasses, names::kPatchFigure});
  out += "</section>\n";
}

// Station j's group in `g` as the figures number it (matched).
std::string group_cell(const AnalysisRecord& a, const Grouping& g, int j) {
  // A station beyond the grouping's members gets an empty cell instead of a group number.
  if (j < 1 || j > static_cast<int>(g.cluster_of.size())) return "";
  return std::to_string(matched_group(a, g, j));
}

// The groups of one analysis: a row per station, a column per number of
// clusters, and the minimum sums of squares.
void groups_table(Html& out, const AnalysisRecord& a) {
  const Groupings& groups = a.c.groups;
  if (groups.by_clusters.empty()) {
    out += "<p>No grouping (fewer than three stations, or no biplot).</p>\n";
    return;
  }
  Row header = {"gauge", "name"};
  for (const Grouping& g : groups.by_clusters) header.push_back(std::to_string(g.clusters) + " groups");
  std::vector<Row> rows;
  // One row per station, then a final totals row whose gauge cell is empty.
  for (int j = 1; j <= a.c.gauge_count; ++j) {
    Row row = {letter(j), xml_escape(a.name(j))};
    for (const Grouping& g : groups.by_clusters) row.push_back(group_cell(a, g, j));
    rows.push_back(row);
  }
  Row totals = {"", "min. sum of squares"};
  for (const Grouping& g : groups.by_clusters) totals.push_back(fixed_text(g.total_within_ss, 0));
  rows.push_back(totals);
  table(out, header, rows, 2);
}

void months_section(Html& out, const SessionRecord::Analysed& a) {
  out += "<section id=\"months\">\n<h2>Stations versus months (choice 3)</h2>\n<p>" +
         xml_escape(analysis_title(a.record)) + ".</p>\n";
  figure(out, a.figure);
  out += "<h3>Groups</h3>\n";
  groups_table(out, a.record);
  file_links(out, {names::kBiplot, names::kAnalyses, names::kGroups,
                   names::biplot_figure(Analysis::stations_versus_months())});
  out += "</section>\n";
}

// A NaN distance sorts as minus infinity, so it comes after every real distance instead of
// breaking the ordering.
float sort_key(float index) {
  return std::isnan(index) ? -std::numeric_limits<float>::infinity() : index;
}

void outlier_table(Html& out, const DataSetRecord& d, const std::vector<OutlierRecord>& all) {
  if (all.empty()) {
    out += "<p>No value was screened as an outlier in any month.</p>\n";
    return;
  }
  std::vector<const OutlierRecord*> list;
  list.reserve(all.size());
  for (const OutlierRecord& r : all) list.push_back(&r);
  // At most kPageOutliers rows are shown; with fewer records, all of them are.
  const std::size_t shown = std::min(list.size(), static_cast<std::size_t>(kPageOutliers));
  // Farthest from the other gauges first (in data units); among equal
  // ones, the earlier record.
  std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(shown), list.end(),
                    [](const OutlierRecord* a, const OutlierRecord* b) {
                      // Records are compared by address within `all`. That makes ties fall to the
                      // earlier record, since partial_sort alone does not keep their order.
                      const float ka = sort_key(a->outlier.distance);
                      const float kb = sort_key(b->outlier.distance);
                      return ka > kb || (ka == kb && a < b);
                    });
  // Drops the records past the shown ones, which partial_sort left unsorted.
  list.resize(shown);
  std::vector<Row> rows;
  for (const OutlierRecord* p : list) {
    const OutlierRecord& r = *p;
    const Outlier& o = r.outlier;
    rows.push_back({std::string(month_abbreviation(r.month)), std::to_string(o.year),
                    letter(o.gauge) + " " + name_of(d, o.gauge), status_name(r.status),
                    fixed_text(o.value, 0), fixed_text(o.others_mean, 1),
                    fixed_text(o.distance, 1), fixed_text(o.index, 0), o.listed ? "yes" : "no"});
  }
  table(out, {"month", "year", "gauge", "status", "value", "mean of others", "distance", "index",
              "in report"},
        rows, 4);
}

// How many values were screened as outliers, how many of them are
// estimates and how many the report lists.
void outlier_summary(Html& out, const DataSetRecord& d, const std::vector<OutlierRecord>& list) {
  // Counts run over every screened record, not just the rows the table shows.
  std::size_t estimated = 0, listed = 0;
  for (const OutlierRecord& r : list) {
    estimated += r.status == ValueStatus::kEstimated ? 1 : 0;
    listed += r.outlier.listed ? 1 : 0;
  }
  // When no amount can be given in the data set's unit, the parenthesis is left out.
  const std::string hundred = amount_in_unit(100, d.unit);
  out += "<p>" + std::to_string(list.size()) + " values screened as outliers over the months, " +
         std::to_string(estimated) + " of them estimates put there by the patch; the report lists " +
         std::to_string(listed) + " (those more than 100 units" +
         (hundred.empty() ? std::string() : " (" + xml_escape(hundred) + ")") +
         " from their year's mean). All are in " + "<a href=\"" + std::string(names::kOutliers) +
         "\">" + names::kOutliers + "</a>.</p>\n";
}

// The three-cluster group of every station, month by month, as the
// figures number it.
void month_groups_table(Html& out, const SessionRecord& s) {
  Row header = {"month"};
  for (int j = 1; j <= static_cast<int>(s.data.gauges.size()); ++j) {
    header.push_back(letter_heading(s.data, j));
  }
  std::vector<Row> rows;
  // Month 0 is the averaged analysis. It gets a row, placed first, only when it was run, and any
  // month without an analysis has no row.
  for (int m = 0; m <= kMonths; ++m) {
    const auto& a = s.analyses[static_cast<std::size_t>(m)];
    if (!a) continue;
    Row row = {m == 0 ? "<i>averaged</i>" : std::string(month_abbreviation(m))};
    // When an analysis has no colouring grouping, its row keeps one empty cell per gauge.
    const Grouping* g = colouring_grouping(a->record.c);
    // The header holds "month" plus one heading per gauge, so j runs over gauge numbers 1 to the
    // gauge count.
    for (int j = 1; j < static_cast<int>(header.size()); ++j) {
      row.push_back(g ? group_cell(a->record, *g, j) : "");
    }
    rows.push_back(row);
  }
  table(out, header, rows, 1);
}

void years_section(Html& out, const SessionRecord& s) {
  out += "<section id=\"years\">\n<h2>Stations versus years, month by month (choice 4)</h2>\n";
  out += "<h3>Most extreme values screened as outliers</h3>\n<p>The values screened as "
         "outliers (farther from the mean of the other gauges of their year than twice the "
         "year's spread) that lie farthest from that mean, " + in_unit(s.data) +
         "; the index is how far beyond twice the year's spread, in percent. <i>estimated</i> "
         "marks a value the patch put there.</p>\n";
  outlier_summary(out, s.data, s.outliers);
  outlier_table(out, s.data, s.outliers);
  out += "<h3>Groups per month</h3>\n<p>Each station's group in the grouping its month's "
         "biplot is coloured by, numbered to match the stations-versus-months grouping as far "
         "as the members allow, so that a row can be read across the months (the report's own "
         "numbers are the <code>group</code> column of <a href=\"" +
         std::string(names::kGroups) + "\">" + names::kGroups + "</a>). <i>averaged</i> is "
         "that grouping, of the monthly averages, when it was run.</p>\n";
  month_groups_table(out, s);
  // Only months 1 to 12 contribute figures; the averaged analysis is not drawn here.
  for (int m = 1; m <= kMonths; ++m) {
    const auto& a = s.analyses[static_cast<std::size_t>(m)];
    if (a) figure(out, a->figure);
  }
  std::vector<std::string> files = {names::kOutliers, names::kBiplot, names::kAnalyses,
                                    names::kGroups};
  // Each analysed month adds its own biplot figure to the links, after the four shared tables.
  for (int m = 1; m <= kMonths; ++m) {
    if (s.analyses[static_cast<std::size_t>(m)]) {
      files.push_back(names::biplot_figure(Analysis::one_month(m)));
    }
  }
  file_links(out, files);
  out += "</section>\n";
}

bool any_month(const SessionRecord& s) {
  for (int m = 1; m <= kMonths; ++m) {
    if (s.analyses[static_cast<std::size_t>(m)]) return true;
  }
  return false;
}

// How far the patch is off: the figure, the whole network's errors by
// method, and the table's file.
void skill_section(Html& out, const DataSetRecord& d, const SessionRecord::Skill& k) {
  const PatchSkill& s = k.result;
  out += "<section id=\"skill\">\n<h2>How far the patch is off</h2>\n<p>" +
         std::to_string(s.options.repeats) + " times, " + fixed_text(100.0 * s.options.share, 1) +
         " % of the observed values of every gauge in " + window_years(s.window) + " were hidden (seed " + std::to_string(s.options.seed) +
         "), the window patched as choice 2 does, and the estimates compared with the hidden "
         "values, " + in_unit(d) + ".</p>\n";
  // Names follow the method index m, so the row order matches `s.all.errors`.
  static constexpr std::array<const char*, kFillMethods> kNames = {"rough patch", "month mean",
                                                                   "best neighbour"};
  std::vector<Row> rows;
  for (int m = 0; m < kFillMethods; ++m) {
    const FillErrors& e = s.all.errors[static_cast<std::size_t>(m)];
    rows.push_back({kNames[static_cast<std::size_t>(m)], std::to_string(s.all.hidden),
                    fixed_text(e.rmse, 1), fixed_text(e.mae, 1), fixed_text(e.bias, 1)});
  }
  table(out, {"all gauges", "hidden", "rmse", "mae", "bias"}, rows, 1);
  // Per gauge: the patch's errors and how its 90 % intervals held.
  const auto percent = [](float x) { return std::isnan(x) ? std::string() : fixed_text(x, 1); };
  std::vector<Row> gauges;
  for (const GaugeSkill& g : s.gauges) {
    const FillErrors& e = g.of(FillMethod::kPatch);
    // A gauge with nothing hidden shows empty rmse and bias.
    const bool hid = g.hidden > 0;
    gauges.push_back({letter(g.gauge), name_of(d, g.gauge), std::to_string(g.hidden),
                      hid ? fixed_text(e.rmse, 1) : "", hid ? fixed_text(e.bias, 1) : "",
                      percent(g.interval.percent_inside()), percent(g.interval.mean_width())});
  }
  const FillErrors& all = s.all.of(FillMethod::kPatch);
  // The closing row gives the network's totals for the rough patch alone.
  gauges.push_back({"all", "", std::to_string(s.all.hidden), fixed_text(all.rmse, 1),
                    fixed_text(all.bias, 1),
                    percent(s.all.interval.percent_inside()),
                    percent(s.all.interval.mean_width())});
  out += "<p>Per gauge, the rough patch's errors and its 90 % intervals: <em>inside</em> is the "
         "share of the hidden values within the interval calibrated on the other repeats, "
         "<em>width</em> the intervals' mean width (both empty with one repeat or too few "
         "values).</p>\n";
  table(out, {"gauge", "name", "hidden", "rmse", "bias", "inside %", "width"}, gauges, 2);
  figure(out, k.figure);
  file_links(out, {names::kPatchSkill, names::kPatchSkillFigure});
  out += "</section>\n";
}

// Each link is added under the same condition index_page uses for its section, so every anchor has
// a target.
void navigation(Html& out, const SessionRecord& s) {
  out += "<nav><a href=\"#data\">Data set</a>";
  if (s.completeness) out += "<a href=\"#completeness\">Completeness</a>";
  if (s.patch) out += "<a href=\"#patch\">Patch</a>";
  if (s.analyses[0]) out += "<a href=\"#months\">Stations versus months</a>";
  if (any_month(s)) out += "<a href=\"#years\">Stations versus years</a>";
  if (s.skill) out += "<a href=\"#skill\">How far the patch is off</a>";
  out += "</nav>\n";
}

}  // namespace

// The title is escaped, and the style sheet is inlined so the page needs no other file.
std::string page_start(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>TOVRIN: " +
         xml_escape(title) + "</title>\n<style>" + kPageStyle + "</style>\n</head>\n<body>\n";
}

void index_page(const SessionRecord& s, std::ostream& stream) {
  // Everything written through `out` reaches `stream` no later than the return, when the Html
  // destructor flushes the buffer.
  Html out(stream);
  out += page_start(s.data.run_label);
  out += "<h1>TOVRIN results</h1>\n<p><b>" + xml_escape(s.data.run_label) + "</b></p>\n";
  navigation(out, s);
  data_section(out, s.data);
  if (s.completeness) completeness_section(out, *s.completeness);
  if (s.patch) patch_section(out, s.data, *s.patch);
  // The stations-versus-months section is the averaged analysis, at index 0.
  if (s.analyses[0]) months_section(out, *s.analyses[0]);
  if (any_month(s)) years_section(out, s);
  if (s.skill) skill_section(out, s.data, *s.skill);
  out += "</body>\n</html>\n";
}

}  // namespace tovrin
