// Every figure shows the numbers of its result: the marks of an SVG read
// back equal the values (to the pixel rounding), and each figure is
// well-formed.  What a person sees is checked on a screenshot (the browser
// test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_fixture.h"
#include "export/figures.h"
#include "export/labels.h"
#include "export/xml_reader.h"
#include "patch/patch.h"
#include "skill/patch_skill.h"

namespace tovrin {
namespace {

using testing::ExportFixture;
using testing::read_xml;
using testing::XmlDocument;
using testing::XmlElement;

// Reads whitespace-separated numbers and stops at the first token that is not one. "12 34)" gives
// {12, 34}. "M12" gives nothing, which is why callers blank out path letters first.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// Uses EXPECT rather than ASSERT, so a bad figure is reported and its document is still returned
// to the caller.
XmlDocument parsed(const std::string& svg) {
  XmlDocument doc = read_xml(svg);
  EXPECT_TRUE(doc.well_formed) << doc.fault;
  EXPECT_EQ(doc.elements.front().name, "svg");
  EXPECT_EQ(doc.elements.front().attr("width"), std::to_string(kFigureWidth));
  return doc;
}

// The rectangles "Mx yhWv18h-Wz" of a path.
struct CellRun {
  double x, w;
};
// For each 'M', x is read right after it and w right after the next 'h'. The y after x is skipped.
// "M10 5h30v18h-30z" gives x 10 and w 30.
std::vector<CellRun> runs(const std::string& d) {
  std::vector<CellRun> out;
  for (std::size_t at = d.find('M'); at != std::string::npos; at = d.find('M', at + 1)) {
    const double x = std::atof(d.c_str() + at + 1);
    const std::size_t h = d.find('h', at);
    out.push_back({x, std::atof(d.c_str() + h + 1)});
  }
  return out;
}

// Every gauge and year of the window is in exactly one cell, whose fill
// follows its intact months.
TEST(Figures, CompletenessCellsShowTheIntactMonths) {
  ExportFixture f;
  const CompletenessTables t = f.completeness();
  const DataSetRecord d = f.record();
  const XmlDocument doc = parsed(completeness_figure(d, t));
  // One counter per gauge and year, at (g - 1) * years + (year - first year).
  std::vector<int> seen(static_cast<std::size_t>(6 * t.window.years()), 0);
  std::vector<double> origin;
  for (const XmlElement& e : doc.elements) {
    if (e.attr("class") == "cells") origin = numbers(e.attr("data-origin"));
  }
  // data-origin holds the x of the first year, the first year itself, and the pixels per year.
  // With {100, 1950, 20}, a run at x 160 of width 40 starts in 1953 and covers two years: 1953 and
  // 1954.
  ASSERT_EQ(origin.size(), 3u);
  ASSERT_EQ(origin[1], t.window.first_year());
  for (const XmlElement* path : doc.all("path")) {
    const XmlElement& gauge = doc.elements[static_cast<std::size_t>(path->parent)];
    // Paths not directly inside a gauge group, such as a legend's, are skipped.
    if (gauge.attr("class") != "gauge") continue;
    const int g = std::atoi(gauge.attr("data-gauge").c_str());
    for (const CellRun& r : runs(path->attr("d"))) {
      const double first = t.window.first_year() + (r.x - origin[0]) / origin[2];
      const double years = r.w / origin[2];
      // Edges must sit within 0.05 of a year boundary. Otherwise rounding would hide a cell that
      // straddles two years.
      ASSERT_NEAR(first, std::round(first), 0.05) << r.x;
      ASSERT_NEAR(years, std::round(years), 0.05) << r.w;
      for (int year = static_cast<int>(std::round(first));
           year < static_cast<int>(std::round(first + years)); ++year) {
        const bool covered = d.gauges[g - 1].span.covers(year);
        EXPECT_EQ(path->attr("fill"), completeness_fill(t.intact(year, g), covered))
            << g << " " << year;
        ++seen[static_cast<std::size_t>((g - 1) * t.window.years() + year - t.window.first_year())];
      }
    }
  }
  // Each gauge and year must be counted exactly once: no gaps, no overlapping cells.
  for (int n : seen) EXPECT_EQ(n, 1);
}

TEST(Figures, CompletenessFillsTellYearsOutsideTheFileFromFlaggedOnes) {
  // Zero intact months must be drawn differently inside and outside the file. 12 and 11 differ, as
  // do 1 and 0, while 9 and 11 share a fill.
  EXPECT_NE(completeness_fill(0, true), completeness_fill(0, false));
  EXPECT_NE(completeness_fill(12, true), completeness_fill(11, true));
  EXPECT_NE(completeness_fill(1, true), completeness_fill(0, true));
  EXPECT_EQ(completeness_fill(9, true), completeness_fill(11, true));
}

// The points of a panel's path: "M x y", "L x y", with "h0.1" after a dot.
std::vector<std::pair<double, double>> path_points(const std::string& d) {
  std::vector<std::pair<double, double>> out;
  std::string text = d;
  for (char& c : text) {
    if (c == 'M' || c == 'L') c = ' ';
  }
  for (std::size_t at = text.find('h'); at != std::string::npos; at = text.find('h', at)) {
    // After the replacement, find restarts at the same index, which now holds a space, so the
    // search moves on to the next 'h'.
    text.replace(at, 4, "    ");
  }
  const std::vector<double> v = numbers(text);
  for (std::size_t k = 0; k + 1 < v.size(); k += 2) out.emplace_back(v[k], v[k + 1]);
  return out;
}

TEST(Figures, PatchPanelsShowEveryValueWhereItBelongs) {
  ExportFixture f;
  const PatchResult p = f.patch();
  std::vector<PatchedValue> values;
  for_each_patched_value(p, f.data(), [&](const PatchedValue& v) { values.push_back(v); });
  const XmlDocument doc = parsed(patch_figure(f.record(), p, f.data()));
  const std::vector<const XmlElement*> panels = doc.all("g");
  int checked_panels = 0;
  for (const XmlElement* panel : panels) {
    if (panel->attr("class") != "panel") continue;
    const int g = std::atoi(panel->attr("data-gauge").c_str());
    const double top = std::atof(panel->attr("data-top").c_str());
    // data-plot is left, top, width and height in pixels. data-top is the value drawn at the
    // plot's top edge.
    const std::vector<double> plot = numbers(panel->attr("data-plot"));
    ASSERT_EQ(plot.size(), 4u);
    const int months = p.rows();
    std::vector<PatchedValue> observed, estimated;
    for (const PatchedValue& v : values) {
      if (v.gauge == g) (v.status == ValueStatus::kObserved ? observed : estimated).push_back(v);
    }
    for (const XmlElement& e : doc.elements) {
      // Only paths that are direct children of this panel are checked. Any such path other than
      // "observed" is compared with the estimates.
      if (e.name != "path" || e.parent != doc.index_of(panel)) continue;
      if (e.attr("class") == "observed") {
        EXPECT_EQ(e.attr("data-drawn"), "line");
      }
      const auto& want = e.attr("class") == "observed" ? observed : estimated;
      const auto points = path_points(e.attr("d"));
      ASSERT_EQ(points.size(), want.size()) << "gauge " << g << " " << e.attr("class");
      for (std::size_t k = 0; k < points.size(); ++k) {
        const PatchedValue& v = want[k];
        const int month = (v.year - p.window.first_year()) * kMonths + v.month - 1;
        // A month sits at the centre of its slot. With left 40, width 600 and 144 months, month 0
        // is at 40 + 0.5 * 600 / 144, about 42.08.
        EXPECT_NEAR(points[k].first, plot[0] + (month + 0.5) * plot[2] / months, 0.051);
        // SVG y grows downward, so the value is top * (1 - (y - plot top) / height). With top 30,
        // plot top 10 and height 100, y 60 gives 15.
        const double value = top * (1.0 - (points[k].second - plot[1]) / plot[3]);
        // Allows 0.051 pixels of rounding, converted into value units.
        EXPECT_NEAR(value, v.estimate, 0.051 * top / plot[3]) << g << " " << v.year;
      }
    }
    ++checked_panels;
  }
  EXPECT_EQ(checked_panels, 6);
}

// With the intervals, each estimate in the gauge's years has one whisker at
// its month from its lower to its upper bound; observed values and years
// outside the gauge's file (gauge 3 starts in 1953) have none.
TEST(Figures, PatchPanelsDrawTheIntervalsOfEstimatesInTheGaugesYears) {
  ExportFixture f;
  const auto before = std::make_unique<GaugeData>(f.data());
  const PatchResult p = f.patch();
  auto work = std::make_unique<PatchWork>();
  const PatchIntervals intervals = patch_intervals(*before, f.window(), *work);
  const XmlDocument doc = parsed(patch_figure(f.record(), p, f.data(), &intervals));
  const int months = p.rows();
  int whiskers = 0;
  for (const XmlElement* panel : doc.all("g")) {
    if (panel->attr("class") != "panel") continue;
    const int g = std::atoi(panel->attr("data-gauge").c_str());
    const double top = std::atof(panel->attr("data-top").c_str());
    const std::vector<double> plot = numbers(panel->attr("data-plot"));
    std::map<int, std::pair<int, int>> want;  // month of the window -> bounds
    for_each_patched_value(p, f.data(), [&](const PatchedValue& v) {
      if (v.gauge != g || v.status != ValueStatus::kEstimated) return;
      // An estimate expects a whisker only if its gauge, month and value have an interval.
      if (const std::optional<Interval> i = intervals.of(g, v.month, v.estimate)) {
        want[(v.year - p.window.first_year()) * kMonths + v.month - 1] = {i->lower, i->upper};
      }
    });
    std::map<int, std::pair<double, double>> got;
    for (const XmlElement& e : doc.elements) {
      if (e.name != "path" || e.parent != doc.index_of(panel) || e.attr("class") != "intervals") {
        continue;
      }
      std::string d = e.attr("d");
      // Each whisker is "M x y1 V y2". With the letters blanked, the numbers come in threes.
      for (char& c : d) c = (c == 'M' || c == 'V') ? ' ' : c;
      const std::vector<double> v = numbers(d);
      ASSERT_EQ(v.size() % 3, 0u) << d;
      for (std::size_t k = 0; k < v.size(); k += 3) {
        // Inverts the centre formula: (x - left) * months / width - 0.5, rounded. x = left + 2.5 *
        // width / months gives month 2.
        const int month = static_cast<int>(std::lround((v[k] - plot[0]) * months / plot[2] - 0.5));
        const auto value_at = [&](double y) { return top * (1.0 - (y - plot[1]) / plot[3]); };
        got[month] = {value_at(v[k + 1]), value_at(v[k + 2])};
      }
    }
    ASSERT_EQ(got.size(), want.size()) << "gauge " << g;
    for (const auto& [month, bounds] : want) {
      ASSERT_EQ(got.count(month), 1u) << "gauge " << g << " month " << month;
      EXPECT_NEAR(got[month].first, bounds.first, 0.051 * top / plot[3]);
      EXPECT_NEAR(got[month].second, bounds.second, 0.051 * top / plot[3]);
      // Gauge 3's file starts in 1953, so none of its whiskers comes before month index 36.
      EXPECT_GE(month, g == 3 ? 3 * kMonths : 0);
    }
    whiskers += static_cast<int>(got.size());
  }
  EXPECT_GT(whiskers, 0);
}

// Each panel says the unit of its values, has three or four ticks on its
// value axis (0 and its top among them) and labels the window's last year,
// its year labels apart.
TEST(Figures, PatchPanelsHaveTheirUnitValueTicksAndTheLastYear) {
  // An empty unit must be shown as "data units".
  for (const char* unit : {"0.1 mm", ""}) {
    ExportFixture f;
    const PatchResult p = f.patch();
    std::vector<StationInfo> stations(ExportFixture::kGauges);
    for (StationInfo& s : stations) s.unit = unit;
    stations[1].name = "South Fell";
    const DataSetRecord d = describe_data_set(f.data(), f.window(), "G", "L", stations);
    const XmlDocument doc = parsed(patch_figure(d, p, f.data()));
    int panels = 0;
    for (const XmlElement* panel : doc.all("g")) {
      if (panel->attr("class") != "panel") continue;
      ++panels;
      std::vector<std::string> values, years, units, names;
      std::vector<LabelBox> year_boxes;
      for (const XmlElement& e : doc.elements) {
        if (e.parent != doc.index_of(panel) || e.name != "text") continue;
        if (e.attr("class") == "value-tick") values.push_back(e.text);
        if (e.attr("class") == "unit") units.push_back(e.text);
        if (e.attr("class") == "year-tick") {
          years.push_back(e.text);
          // Year tick labels are measured as middle-anchored 11 px text.
          year_boxes.push_back(text_box(std::atof(e.attr("x").c_str()),
                                        std::atof(e.attr("y").c_str()), "middle", 11, e.text, 0));
        }
        // A text with no class is taken as the panel's name.
        if (e.attr("class").empty()) names.push_back(e.text);
      }
      EXPECT_EQ(units, std::vector<std::string>{*unit ? unit : "data units"});
      ASSERT_GE(values.size(), 3u);
      EXPECT_LE(values.size(), 4u);
      EXPECT_EQ(values.front(), "0");
      EXPECT_EQ(values.back(), panel->attr("data-top"));
      const int top = std::atoi(values.back().c_str());
      const int step = std::atoi(values[1].c_str());
      for (std::size_t k = 0; k < values.size(); ++k) {
        // Ticks must run 0, step, 2 * step and so on, with the last equal to data-top.
        EXPECT_EQ(std::atoi(values[k].c_str()), static_cast<int>(k) * step);
      }
      // The top is the first tick at or above the panel's highest value.
      int highest = 0;
      const int g = std::atoi(panel->attr("data-gauge").c_str());
      for_each_patched_value(p, f.data(), [&](const PatchedValue& v) {
        if (v.gauge == g) highest = std::max(highest, v.estimate);
      });
      EXPECT_GE(top, highest);
      // With highest 37 and step 20, the top must be 40, not 60.
      EXPECT_LT(top - step, highest);
      ASSERT_FALSE(years.empty());
      EXPECT_EQ(years.back(), std::to_string(ExportFixture::kLast));
      for (std::size_t k = 1; k < year_boxes.size(); ++k) {
        // Only neighbouring year labels are compared, in the order they appear in the document.
        EXPECT_FALSE(year_boxes[k - 1].overlaps(year_boxes[k])) << years[k];
      }
      if (g == 2) {
        // The gauge's letter followed by the full station name, never cut short.
        EXPECT_EQ(names, std::vector<std::string>{"B South Fell"});  // the full name
      }
    }
    EXPECT_EQ(panels, ExportFixture::kGauges);
  }
}

// Over 200 years (more months than pixels) a panel draws each pixel column
// of observed values from the least to the greatest of them.
TEST(Figures, APanelOfManyYearsDrawsTheObservedValuesByPixelColumn) {
  // Two gauges over the whole year range, with about one value in twenty flagged 'E'.
  testing::Gauges g(2);
  testing::Rain rain(5);
  GaugeData& data = g.data();
  for (int gauge = 1; gauge <= 2; ++gauge) {
    data.labels[gauge - 1] = gauge == 1 ? "   FIRST" : "  SECOND";
    data.files[gauge - 1] = {kFirstYear, kLastYear, false};
  }
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      const double r = 0.3 + 2.5 * rain.uniform();
      for (int gauge = 1; gauge <= 2; ++gauge) {
        g.value(year, gauge, month, static_cast<int>(rain.value(r, gauge, 0.5)));
        g.flag(year, gauge, month, rain.uniform() < 0.05 ? 'E' : ' ');
      }
    }
  }
  const YearWindow window = YearWindow::of(kFirstYear, kLastYear);
  auto work = std::make_unique<PatchWork>();
  const PatchResult p = rough_patch(data, window, *work);
  const XmlDocument doc = parsed(patch_figure(describe_data_set(data, window, "N", "L"), p, data));
  int panels = 0;
  for (const XmlElement* panel : doc.all("g")) {
    if (panel->attr("class") != "panel") continue;
    const int gauge = std::atoi(panel->attr("data-gauge").c_str());
    const double top = std::atof(panel->attr("data-top").c_str());
    const std::vector<double> plot = numbers(panel->attr("data-plot"));
    // The least and greatest observed value of each pixel column.
    std::map<int, std::pair<int, int>> columns;
    for (int t = 0; t < p.rows(); ++t) {
      const PatchedValue v = patched_value(p, data, gauge, kFirstYear + t / kMonths, t % kMonths + 1);
      if (v.status != ValueStatus::kObserved) continue;
      // The pixel column of a month's centre. With width 600 and 2400 months, months 0 to 3 all
      // fall in column 0.
      const int c = static_cast<int>(std::floor((t + 0.5) * plot[2] / p.rows()));
      // try_emplace seeds a new column with its first value. A column that already exists keeps
      // its range, which min and max then widen.
      auto [it, fresh] = columns.try_emplace(c, v.estimate, v.estimate);
      it->second.first = std::min(it->second.first, v.estimate);
      it->second.second = std::max(it->second.second, v.estimate);
    }
    for (const XmlElement& e : doc.elements) {
      if (e.name != "path" || e.parent != doc.index_of(panel) || e.attr("class") != "observed") {
        continue;
      }
      EXPECT_EQ(e.attr("data-drawn"), "columns");
      std::string d = e.attr("d");
      for (char& ch : d) {
        if (ch == 'M' || ch == 'V') ch = ' ';
      }
      const std::vector<double> v = numbers(d);
      // One "M x y V y" triple per column holding observed values. The map keeps the columns in
      // ascending order, the order the path must draw them.
      ASSERT_EQ(v.size(), 3 * columns.size()) << gauge;
      const auto value = [&](double y) { return top * (1.0 - (y - plot[1]) / plot[3]); };
      const double tolerance = 0.051 * top / plot[3];
      std::size_t k = 0;
      for (const auto& [c, range] : columns) {
        EXPECT_NEAR(v[k], plot[0] + c + 0.5, 0.051) << gauge << " column " << c;
        EXPECT_NEAR(value(v[k + 1]), range.first, tolerance) << gauge << " column " << c;
        EXPECT_NEAR(value(v[k + 2]), range.second, tolerance) << gauge << " column " << c;
        k += 3;
      }
    }
    ++panels;
  }
  EXPECT_EQ(panels, 2);
}

// A point's position from the plot's origin and scales: stations on the
// first, rows on the second.
struct Placement {
  // x0 and y0 are the pixel origin. A point's pc1 and pc2 are multiplied by station_scale for a
  // station, or by row_scale for a row.
  double x0, y0, station_scale, row_scale;
};

// Reads the numbers after '(' in a transform. "translate(12 34)" gives (12, 34), since numbers
// stops at the ')'.
std::pair<double, double> translation(const XmlElement& e) {
  const std::string t = e.attr("transform");
  const std::vector<double> v = numbers(t.substr(t.find('(') + 1));
  return {v.at(0), v.at(1)};
}

void check_biplot(const AnalysisRecord& a, int expected_left_out) {
  const std::string svg = biplot_figure(a);
  const XmlDocument doc = parsed(svg);
  const Biplot& b = a.c.biplot;
  // With no grouping used for colour, every station must carry data-group 0.
  const Grouping* grouping = colouring_grouping(a.c);
  Placement at{};
  int stations = 0;
  for (const XmlElement& e : doc.elements) {
    // data-origin holds x0, y0, station scale and row scale, in that order.
    if (e.name == "g" && e.attr("class") == "plot") {
      const std::vector<double> v = numbers(e.attr("data-origin"));
      ASSERT_EQ(v.size(), 4u);
      at = {v[0], v[1], v[2], v[3]};
    }
    if (e.name != "g" || e.attr("class") != "station") continue;
    const int j = std::atoi(e.attr("data-gauge").c_str());
    const BiplotPoint& want = b.stations[j - 1];
    // Compares exactly, so the attribute must carry enough digits for strtof to give back the same
    // float.
    EXPECT_EQ(std::strtof(e.attr("data-pc1").c_str(), nullptr), want.pc1);
    EXPECT_EQ(std::strtof(e.attr("data-pc2").c_str(), nullptr), want.pc2);
    for (const XmlElement& mark : doc.elements) {
      if (mark.parent != doc.index_of(&e) || mark.name != "g") continue;
      const auto [x, y] = translation(mark);
      EXPECT_NEAR(x, at.x0 + at.station_scale * want.pc1, 0.06);
      // y is subtracted because SVG y grows downward while pc2 grows upward.
      EXPECT_NEAR(y, at.y0 - at.station_scale * want.pc2, 0.06);
    }
    EXPECT_EQ(std::atoi(e.attr("data-group").c_str()), grouping ? grouping->cluster_of[j - 1] : 0);
    ++stations;
  }
  // The rows' dots in row order, each with its year in its hover title, the
  // points that are not numbers left out; the labels shown, each its row's
  // and beside its dot.
  std::vector<std::pair<double, double>> dots;
  std::vector<std::string> hovers;
  std::map<std::string, std::pair<double, double>> dot_of;
  std::vector<const XmlElement*> labels;
  for (const XmlElement& e : doc.elements) {
    const std::string parent_class =
        e.parent >= 0 ? doc.elements[static_cast<std::size_t>(e.parent)].attr("class") : "";
    if (e.name == "circle" && e.attr("class") == "row") {
      dots.emplace_back(std::atof(e.attr("cx").c_str()), std::atof(e.attr("cy").c_str()));
      dot_of[e.attr("data-row")] = dots.back();
    }
    if (e.name == "title" && parent_class == "row") hovers.push_back(e.text);
    if (e.name == "text" && parent_class == "row-labels") labels.push_back(&e);
  }
  ASSERT_EQ(dots.size(), hovers.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < b.rows.size(); ++i) {
    const BiplotPoint& p = b.rows[i];
    // Rows with a non-finite coordinate get no dot. k walks only the drawn dots, in row order.
    if (!std::isfinite(p.pc1) || !std::isfinite(p.pc2)) continue;
    ASSERT_LT(k, dots.size());
    EXPECT_NEAR(dots[k].first, at.x0 + at.row_scale * p.pc1, 0.06) << i;
    EXPECT_NEAR(dots[k].second, at.y0 - at.row_scale * p.pc2, 0.06) << i;
    // A hover title must begin with the row's label, up to the first ':'.
    EXPECT_EQ(hovers[k].substr(0, hovers[k].find(':')), std::to_string(b.row_labels[i])) << i;
    ++k;
  }
  EXPECT_EQ(k, dots.size());
  for (const XmlElement* label : labels) {
    // Each label's text must be the data-row of exactly one dot, and lie within 30 px of it.
    ASSERT_EQ(dot_of.count(label->text), 1u) << label->text;
    const auto [x, y] = dot_of[label->text];
    EXPECT_LT(std::hypot(std::atof(label->attr("x").c_str()) - x,
                         std::atof(label->attr("y").c_str()) - y),
              30.0)
        << label->text;
  }
  // Drawn stations, drawn dots and the points left out together must account for every station and
  // row.
  EXPECT_EQ(stations + static_cast<int>(dots.size()) + expected_left_out,
            static_cast<int>(b.stations.size() + b.rows.size()));
  if (expected_left_out == 0) {
    EXPECT_EQ(svg.find("not shown"), std::string::npos);
  } else {
    // With points left out, the figure must say how many, in the form "N point".
    EXPECT_NE(svg.find(std::to_string(expected_left_out) + " point"), std::string::npos);
  }
  for (std::size_t j = 0; j < a.labels.size(); ++j) {
    if (!std::isfinite(b.stations[j].pc1) || !std::isfinite(b.stations[j].pc2)) continue;
    // Each finite station's label must appear as the whole text of some element.
    EXPECT_NE(svg.find(">" + a.labels[j] + "<"), std::string::npos) << a.labels[j];
  }
}

TEST(Figures, BiplotPointsLieAtTheirCoordinates) {
  ExportFixture f;
  check_biplot(f.analysis(f.month(7)), 0);
  f.patch();
  check_biplot(f.analysis(f.month(2)), 0);
}

TEST(Figures, APointThatIsNotANumberIsLeftOutAndSaidSo) {
  ExportFixture f;
  AnalysisRecord a = f.analysis(f.month(3));
  // One station and two rows become non-finite, so three points are expected to be left out.
  a.c.biplot.stations[1].pc2 = std::numeric_limits<float>::quiet_NaN();
  a.c.biplot.rows[0].pc1 = std::numeric_limits<float>::infinity();
  a.c.biplot.rows[2].pc1 = std::numeric_limits<float>::quiet_NaN();
  check_biplot(a, 3);
}

TEST(Figures, WithoutABiplotOnlyTheReason) {
  ExportFixture f;
  AnalysisRecord a = f.analysis(f.month(3));
  // An empty Biplot's default outcome gives the no-complete-year message. kOneStation gives the
  // fewer-than-two-stations one.
  a.c.biplot = Biplot{};
  const std::string svg = biplot_figure(a);
  EXPECT_TRUE(read_xml(svg).well_formed);
  EXPECT_NE(svg.find("No biplot: no year of this month has a value at every gauge."),
            std::string::npos);
  a.c.biplot.outcome = Biplot::Outcome::kOneStation;
  EXPECT_NE(biplot_figure(a).find("fewer than two stations"), std::string::npos);
}

// Twenty stations in two tight knots and two hundred years in a cloud
// around the origin: no label overlaps another label or a station's mark
// that is not its own, no year's label covers another year's dot, every
// label stays in the plot, and every point keeps a hover title with its
// name, labelled or not.
TEST(Figures, ACrowdedBiplotsLabelsNeverOverlap) {
  ExportFixture f;
  AnalysisRecord a = f.analysis(f.month(7));
  // With no grouping, all 20 stations are drawn ungrouped.
  a.c.groups = Groupings{};  // no grouping: 20 stations
  testing::Rain rain(3);
  Biplot& b = a.c.biplot;
  b.stations.clear();
  a.labels.clear();
  a.names.clear();
  for (int j = 1; j <= 20; ++j) {
    // Even-numbered stations cluster near (1, 1) and odd ones near (-0.2, -0.2), each jittered by
    // up to 0.02.
    const double knot = j % 2 == 0 ? 1.0 : -0.2;
    b.stations.push_back({static_cast<float>(knot + 0.02 * rain.uniform()),
                          static_cast<float>(knot + 0.02 * rain.uniform())});
    a.labels.push_back("GAUGE" + std::to_string(j));
    // Every third station gets a long name, which must appear in its hover title.
    a.names.push_back(j % 3 == 0 ? "Station number " + std::to_string(j) + " (upper)" : "");
  }
  a.c.gauge_count = 20;
  b.rows.clear();
  b.row_labels.clear();
  for (int i = 0; i < 200; ++i) {
    // 190 rows fall within 15 of the origin, and the last ten lie at 75.
    const double r = i < 190 ? 0.3 * rain.uniform() : 1.5;  // a cloud, and ten far out
    const double angle = 6.2831853 * rain.uniform();
    b.rows.push_back({static_cast<float>(50 * r * std::cos(angle)),
                      static_cast<float>(50 * r * std::sin(angle))});
    // The rows are labelled with the years 1899 to 2098.
    b.row_labels.push_back(1899 + i);
  }
  b.intact_row_count = 200;
  const XmlDocument doc = parsed(biplot_figure(a));

  struct Drawn {
    LabelBox box;
    int owner;     // the mark the label belongs to, as an index into marks
    bool station;  // a station's name, which may cover the rows' dots
  };
  std::vector<LabelBox> marks;
  std::vector<Drawn> labels;
  std::vector<double> plot;  // the frame: left top right bottom
  int row_titles = 0, station_titles = 0;
  for (const XmlElement& e : doc.elements) {
    const XmlElement* parent =
        e.parent >= 0 ? &doc.elements[static_cast<std::size_t>(e.parent)] : nullptr;
    // The first rectangle with no fill is taken as the plot frame, stored as left, top, right,
    // bottom.
    if (e.name == "rect" && e.attr("fill") == "none" && plot.empty()) {
      const double x = std::atof(e.attr("x").c_str()), y = std::atof(e.attr("y").c_str());
      plot = {x, y, x + std::atof(e.attr("width").c_str()), y + std::atof(e.attr("height").c_str())};
    }
    if (e.name == "circle" && e.attr("class") == "row") {
      const double x = std::atof(e.attr("cx").c_str()), y = std::atof(e.attr("cy").c_str());
      // A row dot counts as the 5 px square around its centre.
      marks.push_back({x - 2.5, y - 2.5, x + 2.5, y + 2.5});
    }
    if (e.name == "title" && parent && parent->attr("class") == "row") ++row_titles;
    if (e.name == "title" && parent && parent->attr("class") == "station") {
      ++station_titles;
      const int j = std::atoi(parent->attr("data-gauge").c_str());
      EXPECT_NE(e.text.find(a.labels[static_cast<std::size_t>(j - 1)]), std::string::npos);
      if (!a.names[static_cast<std::size_t>(j - 1)].empty()) {
        EXPECT_NE(e.text.find(a.names[static_cast<std::size_t>(j - 1)]), std::string::npos);
      }
    }
  }
  EXPECT_EQ(row_titles, 200);
  EXPECT_EQ(station_titles, 20);
  ASSERT_EQ(plot.size(), 4u);
  // Station marks from their translations; labels with the mark they name.
  std::map<std::string, std::size_t> row_mark;
  for (const XmlElement& e : doc.elements) {
    // Since C++17 the right side of = is evaluated first, so size() is read before the insertion.
    // The indices start at 0 and match the row dots' order in marks.
    if (e.name == "circle" && e.attr("class") == "row") row_mark[e.attr("data-row")] = row_mark.size();
  }
  int station_labels = 0, row_labels = 0;
  for (const XmlElement& e : doc.elements) {
    if (e.name == "g" && e.attr("class") == "station") {
      for (const XmlElement& child : doc.elements) {
        if (child.parent != doc.index_of(&e)) continue;
        if (child.name == "g") {
          const auto [x, y] = translation(child);
          // A station mark counts as the 14 px square around its translation. These marks follow
          // all the row dots in marks.
          marks.push_back({x - 7, y - 7, x + 7, y + 7});
        }
      }
    }
  }
  for (const XmlElement& e : doc.elements) {
    if (e.name != "text" || e.parent < 0) continue;
    const XmlElement& parent = doc.elements[static_cast<std::size_t>(e.parent)];
    const bool station = parent.attr("class") == "station";
    const bool row = parent.attr("class") == "row-labels";
    if (!station && !row) continue;
    // Station names are measured at 12 px and year labels at 10 px.
    const double size = station ? 12 : 10;
    const std::string anchor = e.attr("text-anchor").empty() ? "start" : e.attr("text-anchor");
    const LabelBox box = text_box(std::atof(e.attr("x").c_str()), std::atof(e.attr("y").c_str()),
                                  anchor, size, e.text, 0);
    int owner = -1;
    if (row) {
      owner = static_cast<int>(row_mark.at(e.text));
      ++row_labels;
    } else {
      // The station's own mark: the one drawn in its group, after the rows'.
      int k = 0;
      for (const XmlElement& g : doc.elements) {
        if (g.name == "g" && g.attr("class") == "station") {
          // A station's mark index is the number of row dots plus the station's position among the
          // station groups.
          if (&g == &parent) owner = static_cast<int>(row_mark.size()) + k;
          ++k;
        }
      }
      ++station_labels;
    }
    labels.push_back({box, owner, station});
  }
  EXPECT_GT(station_labels, 4);
  EXPECT_GT(row_labels, 10);
  // Fewer than all 200 years may be labelled. The figure must then say how many were.
  EXPECT_LT(row_labels, 200);  // thinned
  const LabelBox frame{plot[0], plot[1], plot[2], plot[3]};
  for (std::size_t p = 0; p < labels.size(); ++p) {
    EXPECT_TRUE(labels[p].box.inside(frame)) << p;
    for (std::size_t q = p + 1; q < labels.size(); ++q) {
      EXPECT_FALSE(labels[p].box.overlaps(labels[q].box)) << p << " " << q;
    }
    for (std::size_t m = 0; m < marks.size(); ++m) {
      if (static_cast<int>(m) == labels[p].owner) continue;
      // A station's name may cover the rows' dots, but never another station's mark.
      if (labels[p].station && m < row_mark.size()) continue;
      EXPECT_FALSE(labels[p].box.overlaps(marks[m])) << "label " << p << " mark " << m;
    }
  }
  const std::string note = std::to_string(row_labels) + " of 200 years labelled";
  bool said = false;
  for (const XmlElement& e : doc.elements) said = said || e.text.find(note) != std::string::npos;
  EXPECT_TRUE(said) << note;
}

TEST(Figures, LabelsThatAreNotXmlDoNotBreakAFigure) {
  ExportFixture f;
  // The labels hold characters XML reserves, a control character and non-ASCII bytes. The figure
  // must escape or drop them and stay well-formed.
  f.data().labels[0] = "<A&B>\"\x01";
  f.data().labels[1] = "\xFF\xFE";
  const DataSetRecord d = f.record();
  EXPECT_TRUE(read_xml(completeness_figure(d, f.completeness())).well_formed);
  AnalysisRecord a = f.analysis(f.month(5));
  // The biplot's labels are taken from the record, as describe_data_set stored them.
  a.labels[0] = d.gauges[0].label;
  a.labels[1] = d.gauges[1].label;
  EXPECT_TRUE(read_xml(biplot_figure(a)).well_formed);
}

}  // namespace
}  // namespace tovrin
