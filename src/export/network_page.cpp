#include "export/network_page.h"

#include <array>

#include "export/file_names.h"
#include "export/markup.h"
#include "export/network_tables.h"
#include "export/page.h"
#include "text/calendar.h"

namespace tovrin {

namespace {

using Row = std::vector<std::string>;  // cells, already escaped

void table(std::string& out, const Row& header, const std::vector<Row>& rows, int text_columns) {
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

std::string window_text(const YearWindow& w) {
  return years_text(w.first_year(), w.last_year(), OneYearAs::kRange);
}

std::string gauge_cell(const NetworkGauge& g) {
  return std::to_string(g.line) + " " + xml_escape(trimmed_label(g));
}

void data_section(std::string& out, const NetworkResults& r) {
  const NetworkData& d = *r.data;
  long long observed = 0, flagged = 0, missing = 0;
  int located = 0;
  for (const NetworkGauge& g : d.gauges) {
    const NetworkCounts c = count_values(g, r.window);
    observed += c.observed;
    flagged += c.quality_flagged;
    missing += c.missing;
    located += g.station.has_coordinates() ? 1 : 0;
  }
  out += "<section id=\"data\">\n<h2>Data set</h2>\n<p>" + std::to_string(d.gauge_count()) +
         " gauges read from the files listed in <b>" + xml_escape(d.names_file) +
         "</b> (a gauge is numbered by its line there); the year window is " +
         window_text(r.window) + ". Over each gauge's own years in the window: " +
         std::to_string(observed) + " monthly values observed, " + std::to_string(flagged) +
         " quality-flagged and " + std::to_string(missing) + " missing. ";
  out += d.stations_file.empty()
             ? std::string("No stations file was read: no names, coordinates or distances.")
             : std::to_string(located) + " gauges have coordinates in " +
                   xml_escape(d.stations_file) + ".";
  out += " Each gauge is listed <a href=\"#gauges\">at the end of the page</a>.</p>\n</section>\n";
}

void gauges_section(std::string& out, const NetworkResults& r) {
  const NetworkData& d = *r.data;
  std::vector<Row> rows;
  for (int k = 0; k < d.gauge_count(); ++k) {
    const NetworkGauge& g = d.gauge(k);
    const NetworkCounts c = count_values(g, r.window);
    Row row = {std::to_string(g.line), xml_escape(trimmed_label(g)), xml_escape(g.station.name),
               g.years() > 0 ? years_text(g.first_year, g.last_year, OneYearAs::kRange) : "",
               std::to_string(c.observed), std::to_string(c.quality_flagged),
               std::to_string(c.missing)};
    if (r.patch) row.push_back(std::to_string(r.patch->gauges[static_cast<std::size_t>(k)].neighbours));
    rows.push_back(std::move(row));
  }
  out += "<section id=\"gauges\">\n<h2>Gauges</h2>\n<p>Years of each record as read; values "
         "counted over its years in the window.</p>\n";
  Row header = {"gauge", "label", "name", "years", "observed", "quality-flagged", "missing"};
  if (r.patch) header.push_back("neighbours used");
  table(out, header, rows, 3);
  out += "</section>\n";
}

// The share of correlations in bins of a tenth from 0.5 up, and below.
void correlation_rows(std::vector<Row>& rows, const std::array<int, 6>& all,
                      const std::array<int, 6>& best) {
  static const char* kBins[] = {"below 0.5", "0.5\u20130.6", "0.6\u20130.7",
                                "0.7\u20130.8", "0.8\u20130.9", "0.9\u20131.0"};
  for (std::size_t k = 0; k < all.size(); ++k) {
    rows.push_back({kBins[k], std::to_string(best[k]), std::to_string(all[k])});
  }
}

std::size_t bin_of(double r) {
  if (!(r >= 0.5)) return 0;
  const int tenth = static_cast<int>(r * 10.0) - 4;  // 0.5..0.6 is bin 1
  return static_cast<std::size_t>(std::min(tenth, 5));
}

void neighbours_section(std::string& out, const NetworkResults& r) {
  const NetworkData& d = *r.data;
  const Neighbourhoods& n = *r.neighbours;
  const NeighbourOptions& o = n.options;
  std::vector<int> by_count(static_cast<std::size_t>(o.most) + 1, 0);
  std::array<int, 6> all{}, best{};
  std::vector<std::string> lonely;
  for (int k = 0; k < d.gauge_count(); ++k) {
    const std::vector<Neighbour>& list = n.neighbours(k);
    ++by_count[list.size()];
    for (const Neighbour& nb : list) {
      ++all[bin_of(nb.correlation)];
      if (nb.rank == 1) ++best[bin_of(nb.correlation)];
    }
    if (list.empty()) lonely.push_back(gauge_cell(d.gauge(k)));
  }
  out += "<section id=\"neighbours\">\n<h2>Neighbours</h2>\n<p>Each gauge's neighbours are the "
         "gauges whose monthly anomalies (each value divided by the gauge's mean for that "
         "calendar month) correlate best with its own, over at least " +
         std::to_string(o.min_common_months()) + " months both observed";
  if (o.radius_km) out += ", within " + fixed_text(*o.radius_km, 1) + " km";
  out += "; at most " + std::to_string(o.most) + " a gauge.</p>\n";
  std::vector<Row> counts;
  for (std::size_t k = by_count.size(); k-- > 0;) {
    if (by_count[k] > 0) counts.push_back({std::to_string(k), std::to_string(by_count[k])});
  }
  table(out, {"neighbours", "gauges"}, counts, 0);
  std::vector<Row> correlations;
  correlation_rows(correlations, all, best);
  table(out, {"correlation", "best neighbours", "all neighbours"}, correlations, 1);
  if (lonely.empty()) {
    out += "<p>Every gauge has neighbours.</p>\n";
  } else {
    out += "<p>" + std::to_string(lonely.size()) +
           (lonely.size() == 1 ? " gauge has" : " gauges have") +
           " no neighbour and " + (lonely.size() == 1 ? "is" : "are") + " not patched: ";
    for (std::size_t k = 0; k < lonely.size(); ++k) out += (k ? ", " : "") + lonely[k];
    out += ".</p>\n";
  }
  out += "</section>\n";
}

void patch_section(std::string& out, const NetworkResults& r, std::ostream& stream) {
  const NetworkData& d = *r.data;
  const NetworkPatch& p = *r.patch;
  out += "<section id=\"patch\">\n<h2>Patch</h2>\n<p>" + std::to_string(p.estimates()) +
         " values estimated in " + std::to_string(p.patched_count()) +
         " gauges, each patched from its neighbours by the rough patch over its own years in "
         "the window. Monthly values after the patch, in the units of the rainfall files:</p>\n";
  std::vector<PatchPanel> panels;
  for (int k = 0; k < d.gauge_count(); ++k) {
    if (p.gauges[static_cast<std::size_t>(k)].patched) panels.push_back(network_patch_panel(d, p, k));
  }
  stream << out;
  out.clear();
  if (!panels.empty()) {
    stream << patch_panels_figure("Network patch, " + window_text(r.window),
                                  "Each gauge over its own years, patched from its neighbours.",
                                  "Network patch: observed monthly values and estimates per gauge",
                                  panels);
  }
  out += "</section>\n";
}

void skill_section(std::string& out, const NetworkResults& r) {
  const NetworkData& d = *r.data;
  const PatchSkill& s = *r.skill;
  out += "<section id=\"skill\">\n<h2>How far the patch is off</h2>\n<p>" +
         std::to_string(s.options.repeats) + " repeat(s), each hiding " +
         fixed_text(100.0 * s.options.share, 1) +
         " % of every gauge's observed values at once; each gauge re-filled from neighbours "
         "found without them. Root-mean-square errors in the units of the rainfall files:</p>\n";
  auto row = [](std::string name, const GaugeSkill& g) {
    Row cells = {std::move(name), std::to_string(g.hidden)};
    for (const FillErrors& e : g.errors) cells.push_back(g.hidden > 0 ? fixed_text(e.rmse, 1) : "");
    return cells;
  };
  std::vector<Row> rows = {row("network", s.all)};
  for (std::size_t k = 0; k < s.gauges.size(); ++k) {
    rows.push_back(row(gauge_cell(d.gauge(static_cast<int>(k))), s.gauges[k]));
  }
  table(out, {"gauge", "hidden", "patch", "month mean", "best neighbour"}, rows, 1);
  out += "</section>\n";
}

}  // namespace

PatchPanel network_patch_panel(const NetworkData& data, const NetworkPatch& patch, int index) {
  const NetworkGauge& g = data.gauge(index);
  const GaugePatch& gp = patch.gauges[static_cast<std::size_t>(index)];
  PatchPanel panel;
  panel.gauge = g.line;
  panel.name = std::to_string(g.line) + " " + trimmed_label(g);
  if (!g.station.name.empty()) panel.name += " " + g.station.name;
  panel.unit = g.station.unit;
  panel.span = {g.first_year, g.last_year, g.long_values};
  panel.window = gp.years;
  panel.values.assign(gp.values.begin(), gp.values.end());
  for (int year = gp.years.first_year(); year <= gp.years.last_year(); ++year) {
    for (int m = 1; m <= kMonths; ++m) {
      panel.statuses.push_back(g.observed(year, m) ? ValueStatus::kObserved : ValueStatus::kEstimated);
    }
  }
  return panel;
}

void network_page(const NetworkResults& r, const std::vector<std::string>& files,
                  std::ostream& stream) {
  const std::string title = r.label.empty() ? "network" : r.label;
  std::string out = page_start(title);
  out += "<h1>TOVRIN network results</h1>\n";
  if (!r.label.empty()) out += "<p><b>" + xml_escape(r.label) + "</b></p>\n";
  out += "<p class=\"files\">Tables: ";
  for (std::size_t k = 0; k < files.size(); ++k) {
    out += (k ? ", " : "") + std::string("<a href=\"") + xml_escape(files[k]) + "\">" +
           xml_escape(files[k]) + "</a>";
  }
  out += "</p>\n";
  data_section(out, r);
  if (r.neighbours) neighbours_section(out, r);
  if (r.patch) patch_section(out, r, stream);
  if (r.skill) skill_section(out, r);
  gauges_section(out, r);
  out += "</body>\n</html>\n";
  stream << out;
}

}  // namespace tovrin
