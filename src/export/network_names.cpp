/*
 * Builds the strings by which the pages and tables name a gauge and its unit. A gauge's name falls
 * back from its station's name to its trimmed label, the title and full name put its line first,
 * and the table cell wraps these in escaped HTML with an optional link.
 */
#include "export/network_names.h"

#include "export/html.h"
#include "export/markup.h"
#include "export/network_tables.h"

namespace tovrin {

std::string gauge_page_name(int line) {
  return std::string(kGaugePagesFolder) + "/" + std::to_string(line) + ".html";
}

std::string gauge_name(const NetworkGauge& g) {
  return g.station.name.empty() ? trimmed_label(g) : g.station.name;
}

std::string gauge_title(const NetworkGauge& g) {
  return std::to_string(g.line) + " " + gauge_name(g);
}

std::string gauge_full_name(const NetworkGauge& g) {
  const std::string label = trimmed_label(g);
  std::string s = std::to_string(g.line) + " " + label;
  // The station's name is added only when it is given and differs from the label, so a label that
  // equals the name is not written twice.
  if (!g.station.name.empty() && g.station.name != label) s += " " + g.station.name;
  return s;
}

std::string gauge_cell(const NetworkGauge& g, const std::string& href) {
  const std::string line = std::to_string(g.line);
  return "<span title=\"" + xml_escape(gauge_full_name(g)) + "\">" +
         (href.empty() ? line : html_link(href, line)) + " " +
         xml_escape(gauge_name(g)) + "</span>";
}

// Returns the first gauge's unit only when every gauge has the same one; no gauges, or any
// mismatch, gives "", which unit_text shows as "data units".
std::string network_unit(const NetworkData& d) {
  if (d.gauges.empty()) return "";
  const std::string& first = d.gauges.front().station.unit;
  for (const NetworkGauge& g : d.gauges) {
    if (g.station.unit != first) return "";
  }
  return first;
}

std::string unit_text(const std::string& unit) { return unit.empty() ? "data units" : unit; }

}  // namespace tovrin
