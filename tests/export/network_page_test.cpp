// The network's pages and figures held against the results they show: the
// map's marks at their coordinates, the completeness rows, the interval
// whiskers at their bounds, the breaks marked at their years; a page for
// every gauge, each linked from the index; a gauge without neighbours saying
// what was not done to it; sizes that do not grow with the network beyond a
// bound per gauge.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/figures.h"
#include "export/figure_parts.h"
#include "export/gauge_page.h"
#include "export/map.h"
#include "export/network_export.h"
#include "export/network_figures.h"
#include "export/network_names.h"
#include "export/network_page.h"
#include "input/file_system.h"
#include "network/network_fixture.h"
#include "xml_reader.h"

namespace tovrin {
namespace {

using testing::read_xml;
using testing::XmlDocument;
using testing::XmlElement;

// The numbers of a data- attribute or of a path's data, in order.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      std::size_t used = 0;
      out.push_back(std::stod(text.substr(at), &used));
      at += used;
    } else {
      ++at;
    }
  }
  return out;
}

// A path's commands: each letter with the numbers after it.
std::vector<std::pair<char, std::vector<double>>> commands(const std::string& d) {
  std::vector<std::pair<char, std::vector<double>>> out;
  for (std::size_t at = 0; at < d.size();) {
    const char c = d[at];
    std::size_t end = at + 1;
    while (end < d.size() && !std::isalpha(static_cast<unsigned char>(d[end]))) ++end;
    out.push_back({c, numbers(d.substr(at + 1, end - at - 1))});
    at = end;
  }
  return out;
}

// Drawn numbers carry one decimal.
constexpr double kPixel = 0.051;

// A network of 24 gauges over 1931-1990: gauge 4 with a break of 35 % in
// 1960, gauge 23 without coordinates, gauge 24 observed 1931-1935 only
// (too few months to find a neighbour).
struct Network {
  NetworkData data;
  YearWindow window;
  Neighbourhoods neighbours;
  NetworkPatch patch;
  NetworkIntervals intervals;
  NetworkCompleteness completeness;
  NetworkOutliers outliers;
  NetworkGroups groups;
  NetworkBreaks breaks;
  NetworkResults results;

  Network() {
    testing::SyntheticOptions o;
    o.gauges = 24;
    o.first_year = 1931;
    o.years = 60;
    o.seed = 5;
    o.spans.assign(23, {1931, 1990});
    o.spans.push_back({1931, 1935});
    o.breaks = {{3, 1960, 1.35}};
    data = testing::network_data(testing::make_synthetic_network(o));
    data.gauges[22].station.latitude.reset();
    data.gauges[22].station.longitude.reset();
    window = data.window;
    neighbours = find_neighbours(data, window, NeighbourOptions{6, 10, {}}, 2);
    patch = patch_network(data, neighbours, 2);
    intervals = network_intervals(data, window, neighbours, 2);
    completeness = network_completeness(data, window);
    outliers = screen_network(data, neighbours, true, 2);
    groups = group_network(data, patch);
    breaks = test_network_breaks(data, neighbours, 2);
    results.data = &data;
    results.window = window;
    results.neighbours = &neighbours;
    results.patch = &patch;
    results.intervals = &intervals;
    results.completeness = &completeness;
    results.outliers = &outliers;
    results.groups = &groups;
    results.breaks = &breaks;
    results.threads = 2;
  }
};

const Network& network() {
  static const Network* n = new Network();
  return *n;
}

// Everything the export writes for `results`, by name below the folder.
std::map<std::string, std::string> exported(const NetworkResults& results) {
  MemoryFileSystem fs;
  std::ostringstream console;
  NetworkExport out(fs, "out", console);
  out.write(results);
  EXPECT_FALSE(out.failed()) << console.str();
  std::map<std::string, std::string> files;
  for (const std::string& name : fs.file_names()) {
    if (name.starts_with("out/")) files[name.substr(4)] = fs.contents(name);
  }
  return files;
}

const std::map<std::string, std::string>& files() {
  static const auto* f = new std::map<std::string, std::string>(exported(network().results));
  return *f;
}

// The first element named `name` whose attribute `key` is `value`.
const XmlElement* find(const XmlDocument& doc, const std::string& name, const std::string& key,
                       const std::string& value) {
  for (const XmlElement* e : doc.all(name)) {
    if (e->attr(key) == value) return e;
  }
  return nullptr;
}

// The SVG figure of `page` that holds `marker`, alone.
std::string figure_in(const std::string& page, const std::string& marker) {
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return "";
  const std::size_t begin = page.rfind("<svg ", at);
  const std::size_t end = page.find("</svg>", at);
  return page.substr(begin, end + 6 - begin);
}

TEST(NetworkPage, MapMarksLieAtTheirCoordinates) {
  const Network& n = network();
  const XmlDocument doc = read_xml(files().at("map.svg"));
  ASSERT_TRUE(doc.well_formed) << doc.fault;
  const XmlElement* points = find(doc, "g", "class", "points");
  ASSERT_NE(points, nullptr);
  const std::vector<double> p = numbers(points->attr("data-projection"));
  ASSERT_EQ(p.size(), 4u);
  double latitudes = 0;
  int located = 0;
  for (const NetworkGauge& g : n.data.gauges) {
    if (!g.station.has_coordinates()) continue;
    latitudes += *g.station.latitude;
    ++located;
  }
  EXPECT_NEAR(p[2], p[3] * std::cos(latitudes / located * std::acos(-1.0) / 180.0), 1e-3 * p[3]);
  int marks = 0;
  for (const XmlElement* a : doc.all("a")) {
    if (a->attr("class") != "gauge") continue;
    const int line = std::stoi(a->attr("data-gauge"));
    const NetworkGauge& g = n.data.gauge(line - 1);
    ASSERT_TRUE(g.station.has_coordinates()) << line;
    EXPECT_EQ(a->attr("href"), gauge_page_name(line));
    // The mark is the <g transform="translate(x y) ..."> inside the link.
    const XmlElement& mark = doc.elements[static_cast<std::size_t>(doc.index_of(a) + 1)];
    const std::vector<double> xy = numbers(mark.attr("transform"));
    EXPECT_NEAR(xy[0], p[0] + p[2] * *g.station.longitude, kPixel) << line;
    EXPECT_NEAR(xy[1], p[1] - p[3] * *g.station.latitude, kPixel) << line;
    ++marks;
  }
  EXPECT_EQ(marks, located);
  EXPECT_NE(files().at("map.svg").find("1 gauge without coordinates is not shown."),
            std::string::npos);
}

TEST(NetworkPage, CompletenessRowsHoldEachGaugesYears) {
  const Network& n = network();
  const std::string svg = network_completeness_figure(n.data, n.completeness, true);
  const XmlDocument doc = read_xml(svg);
  ASSERT_TRUE(doc.well_formed) << doc.fault;
  const std::vector<double> o = numbers(find(doc, "g", "class", "cells")->attr("data-origin"));
  const double left = o[0], top = o[1], first = o[2], width = o[3], pitch = o[4];
  const std::vector<int> order = completeness_order(n.data);
  // Each stroke: its row's gauge and its years, by bin.
  std::map<int, std::vector<int>> drawn;  // bin-0 years per gauge index
  for (const XmlElement* path : doc.all("path")) {
    if (path->attr("data-bin").empty()) continue;
    const int bin = std::stoi(path->attr("data-bin"));
    int index = 0, year = 0;
    for (const auto& [c, v] : commands(path->attr("d"))) {
      if (c == 'M') {
        const int row = static_cast<int>(std::lround((v[1] - top) / pitch - 0.5));
        year = static_cast<int>(std::lround(first + (v[0] - left) / width));
        index = order[static_cast<std::size_t>(row)];
        continue;
      }
      ASSERT_EQ(c, 'h');
      const int years = static_cast<int>(std::lround(v[0] / width));
      if (bin == 0) {
        drawn[index].push_back(year);
        drawn[index].push_back(year + years - 1);
        continue;
      }
      for (int y = year; y < year + years; ++y) {
        EXPECT_EQ(completeness_bin_of(n.completeness.intact(index, y), true), bin)
            << "gauge " << index + 1 << " year " << y;
      }
    }
  }
  for (int k = 0; k < n.data.gauge_count(); ++k) {
    const YearWindow own = own_years(n.data.gauge(k), n.window);
    EXPECT_EQ(drawn[k], (std::vector<int>{own.first_year(), own.last_year()})) << "gauge " << k + 1;
  }
}

TEST(NetworkPage, IntervalWhiskersSpanTheEstimatesBounds) {
  const Network& n = network();
  int checked = 0;
  for (int k = 0; k < n.data.gauge_count(); ++k) {
    if (!n.patch.gauges[static_cast<std::size_t>(k)].patched) continue;
    const PatchPanel panel = network_patch_panel(n.data, n.patch, &n.intervals, k);
    const std::string page = files().at(gauge_page_name(n.data.gauge(k).line));
    const XmlDocument doc = read_xml(figure_in(page, "class=\"intervals\""));
    if (panel.upper.empty()) continue;
    ASSERT_TRUE(doc.well_formed) << doc.fault;
    const XmlElement* g = find(doc, "g", "class", "panel");
    const std::vector<double> plot = numbers(g->attr("data-plot"));
    const double top = std::stod(g->attr("data-top"));
    const int months = static_cast<int>(panel.values.size());
    std::vector<std::pair<int, int>> want, got;
    for (int t = 0; t < months; ++t) {
      if (panel.lower[static_cast<std::size_t>(t)] != kNoBound) {
        EXPECT_LE(panel.lower[static_cast<std::size_t>(t)], panel.values[static_cast<std::size_t>(t)]);
        EXPECT_GE(panel.upper[static_cast<std::size_t>(t)], panel.values[static_cast<std::size_t>(t)]);
        want.push_back({t, panel.lower[static_cast<std::size_t>(t)]});
      }
    }
    double y_from = 0;
    for (const auto& [c, v] : commands(find(doc, "path", "class", "intervals")->attr("d"))) {
      const auto value_at = [&](double y) { return top * (1.0 - (y - plot[1]) / plot[3]); };
      if (c == 'M') {
        const int t = static_cast<int>(std::lround((v[0] - plot[0]) * months / plot[2] - 0.5));
        got.push_back({t, static_cast<int>(std::lround(value_at(v[1])))});
        y_from = v[1];
        const int year = panel.window.first_year() + t / kMonths, month = t % kMonths + 1;
        const std::optional<Interval> i = n.intervals.of(k, month, n.patch.gauges[static_cast<std::size_t>(k)].value(year, month));
        ASSERT_TRUE(i.has_value());
        EXPECT_NEAR(value_at(v[1]), i->lower, top / plot[3] * kPixel) << t;
      } else {
        ASSERT_EQ(c, 'V');
        const int t = got.back().first;
        EXPECT_NEAR(value_at(v[0]), panel.upper[static_cast<std::size_t>(t)], top / plot[3] * kPixel);
        EXPECT_LE(v[0], y_from);
      }
    }
    ASSERT_EQ(got.size(), want.size()) << "gauge " << k + 1;
    for (std::size_t j = 0; j < got.size(); ++j) EXPECT_EQ(got[j].first, want[j].first);
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST(NetworkPage, BreakMarksStandAtTheBreakYears) {
  const Network& n = network();
  const GaugeBreakTest& t = n.breaks.gauges[3];
  ASSERT_TRUE(t.tested());
  ASSERT_FALSE(t.breaks.empty());
  const std::string page = files().at(gauge_page_name(4));
  const XmlDocument doc = read_xml(figure_in(page, "class=\"break\""));
  ASSERT_TRUE(doc.well_formed) << doc.fault;
  const std::vector<double> p = numbers(find(doc, "g", "class", "plot")->attr("data-plot"));
  const double x0 = p[0], y0 = p[1], width = p[2], height = p[3], first = p[4], years = p[5];
  const double lo = p[6], hi = p[7];
  EXPECT_EQ(first, t.years.front());
  EXPECT_EQ(years, t.years.back() - t.years.front() + 1);
  std::vector<int> marked;
  for (const XmlElement* line : doc.all("line")) {
    if (line->attr("class") != "break") continue;
    const int year = std::stoi(line->attr("data-year"));
    marked.push_back(year);
    EXPECT_NEAR(std::stod(line->attr("x1")), x0 + (year - first) * width / years, kPixel);
  }
  std::vector<int> found;
  for (const FoundBreak& b : t.breaks) found.push_back(b.year);
  EXPECT_EQ(marked, found);
  EXPECT_NEAR(found.front(), 1960, 1);
  // Each tested year's dot at its ratio.
  int dots = 0;
  for (const XmlElement* c : doc.all("circle")) {
    if (c->attr("class") != "ratio") continue;
    const int year = std::stoi(c->attr("data-year"));
    std::size_t k = 0;
    while (t.years[k] != year) ++k;
    EXPECT_NEAR(std::stod(c->attr("cy")), y0 + height * (hi - t.ratio[k]) / (hi - lo), kPixel);
    ++dots;
  }
  EXPECT_EQ(dots, t.tested_years());
  // The segments' means, one stroke each.
  int segments = 0;
  for (const auto& [c, v] : commands(find(doc, "path", "class", "segments")->attr("d"))) {
    if (c != 'M') continue;
    const RatioSegment& s = t.segments[static_cast<std::size_t>(segments++)];
    EXPECT_NEAR(v[0], x0 + (s.first_year - first) * width / years, kPixel);
    EXPECT_NEAR(v[1], y0 + height * (hi - s.mean_ratio) / (hi - lo), kPixel);
  }
  EXPECT_EQ(segments, static_cast<int>(t.segments.size()));
  // The index lists it by size.
  EXPECT_NE(files().at("index.html").find("<section id=\"breaks\">"), std::string::npos);
}

TEST(NetworkPage, EveryGaugeHasAPageTheIndexLinks) {
  const Network& n = network();
  const std::string& index = files().at("index.html");
  for (const NetworkGauge& g : n.data.gauges) {
    const std::string name = gauge_page_name(g.line);
    ASSERT_TRUE(files().count(name)) << name;
    EXPECT_NE(index.find("href=\"" + name + "\""), std::string::npos) << name;
    const std::string& page = files().at(name);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << name;
    EXPECT_TRUE(page.ends_with("</html>\n")) << name;
    EXPECT_NE(page.find("href=\"../index.html\""), std::string::npos) << name;
  }
  // Breaks: tested, homogeneous and the reasons, counted on the index.
  EXPECT_NE(index.find(std::to_string(n.breaks.tested()) + " of 24 gauges tested: " +
                       std::to_string(n.breaks.homogeneous()) + " found homogeneous"),
            std::string::npos);
  EXPECT_NE(index.find("Not tested: 1 gauge with fewer than 3 neighbours"), std::string::npos);
}

TEST(NetworkPage, AGaugeWithoutNeighboursSaysWhatWasNotDone) {
  const Network& n = network();
  ASSERT_TRUE(n.neighbours.neighbours(23).empty());
  const std::string& page = files().at(gauge_page_name(24));
  for (const char* said : {"<p>No neighbour: ", "It is neither patched nor screened for outliers.",
                           "<p>Not patched: the gauge has no neighbour to patch it from.</p>",
                           "<p>Not screened: the gauge has no neighbour.</p>",
                           "<p>Not tested for breaks: 0 neighbours with a correlation above 0; "
                           "the test needs 3.</p>"}) {
    EXPECT_NE(page.find(said), std::string::npos) << said;
  }
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  EXPECT_NE(files().at("index.html").find("neither patched nor screened for outliers"),
            std::string::npos);
}

TEST(NetworkPage, SizesStayWithinABoundPerGauge) {
  // The index grows by a row or two per gauge; a gauge page with its
  // neighbours, outliers and figures, not with the network.
  const std::size_t gauges = 24;
  EXPECT_LT(files().at("index.html").size(), 150000 + 3000 * gauges);
  for (const auto& [name, text] : files()) {
    if (name.starts_with("gauges/")) {
      EXPECT_LT(text.size(), 200000u) << name;
    }
  }
}

TEST(NetworkPage, ChecksShowTheirTablesInsteadOfTheRunsSections) {
  const Network& n = network();
  BreakSkill skill;
  skill.options.repeats = 2;
  skill.drawn_per_repeat = 3;
  skill.unmodified = n.breaks;
  skill.sizes = {{10, 6, 2, 1}, {20, 6, 4, 1}, {30, 6, 6, 1}};
  NetworkResults r;
  r.data = &n.data;
  r.window = n.window;
  r.breaks = &skill.unmodified;
  r.break_skill = &skill;
  const auto checked = exported(r);
  const std::string& index = checked.at("index.html");
  EXPECT_NE(index.find("How well the breaks test finds breaks"), std::string::npos);
  EXPECT_NE(index.find("<tr><td>\u00B130 %</td><td>6</td><td>6</td><td>100.0 %</td><td>1</td></tr>"),
            std::string::npos) << index;
  EXPECT_EQ(index.find("The breaks by size"), std::string::npos);
  EXPECT_FALSE(checked.count(gauge_page_name(1)));

  PatchSkill patch;
  patch.options.repeats = 2;
  patch.all.hidden = 20;
  patch.all.interval.measured = 20;
  patch.all.interval.inside = 18;
  patch.all.interval.width_sum = 300.0f;
  patch.gauges.resize(static_cast<std::size_t>(n.data.gauge_count()));
  NetworkResults p;
  p.data = &n.data;
  p.window = n.window;
  p.skill = &patch;
  const std::string skill_page = exported(p).at("index.html");
  EXPECT_NE(skill_page.find("<th>coverage %</th><th>mean width</th>"), std::string::npos);
  EXPECT_NE(skill_page.find("<td class=\"t\">network</td><td>20</td>"), std::string::npos);
  EXPECT_NE(skill_page.find("<td>90.0</td><td>15.0</td></tr>"), std::string::npos) << skill_page;
}

}  // namespace
}  // namespace tovrin
