// How the network's page, its gauge pages and its figures name a gauge and
// its unit, and where a gauge's page lies.
#pragma once

#include <string>

#include "network/network_data.h"

namespace tovrin {

// The folder of the gauge pages, below the export folder.
inline constexpr const char* kGaugePagesFolder = "gauges";

// A gauge's page, relative to the export folder: "gauges/12.html" for the
// gauge of line 12.
std::string gauge_page_name(int line);

// A gauge's name: its station's, or its label without one ("BAIBENE").
std::string gauge_name(const NetworkGauge& g);

// A gauge as a short title names it: its line and its station's name, or
// its label without one ("12 BAIBENE").
std::string gauge_title(const NetworkGauge& g);

// A gauge in full, for hover titles and headings: its line, its label and
// its station's name when that differs ("12 0000001 BAIBENE").
std::string gauge_full_name(const NetworkGauge& g);

// A gauge in a table's cell, as HTML: its line (a link to `href` unless
// that is empty) and its name, or its label without one, its full name
// hovering over both.
std::string gauge_cell(const NetworkGauge& g, const std::string& href);

// The unit every gauge's values are in, as STATIONS.CSV gives it ("0.1
// mm"); "" when not given or not the same for all.
std::string network_unit(const NetworkData& d);

// A unit as sentences and axes say it: "0.1 mm", or "data units" for "".
std::string unit_text(const std::string& unit);

}  // namespace tovrin
