/*
 * Writes the network mode's break-test results as CSV tables through csv::Table, each function
 * writing a header row and then its rows. The three gauge tables walk the gauges by index k and
 * pair d.gauge(k) with b.gauges[k], so NetworkBreaks must hold one GaugeBreakTest per gauge of
 * NetworkData, in the same order. breaks_csv writes a row per break found, breaks_gauges_csv a row
 * per gauge, and breaks_series_csv a row per tested year of each tested gauge. break_skill_csv
 * reads only BreakSkill.
 */
#include "export/breaks_tables.h"

#include "export/csv.h"
#include "export/network_tables.h"

namespace tovrin {

namespace {

using csv::Table;

// The tested outcome maps to an empty string, so a tested gauge gets an empty reason cell; the
// return after the switch covers a value outside the three cases.
const char* reason_name(breaks::Outcome outcome) {
  switch (outcome) {
    case breaks::Outcome::kTested: return "";
    case breaks::Outcome::kTooFewNeighbours: return "too_few_neighbours";
    case breaks::Outcome::kTooFewYears: return "too_few_years";
  }
  return "";
}

}  // namespace

void breaks_csv(const NetworkData& d, const NetworkBreaks& b, std::ostream& out) {
  Table t(out, {"gauge", "label", "name", "year", "statistic", "critical", "ratio_before",
                "ratio_after", "change_percent", "neighbours"});
  t.end_header();
  for (int k = 0; k < d.gauge_count(); ++k) {
    const NetworkGauge& g = d.gauge(k);
    // b.gauges is indexed without a bounds check, so it must have at least gauge_count() entries.
    const GaugeBreakTest& test = b.gauges[static_cast<std::size_t>(k)];
    for (const FoundBreak& f : test.breaks) {
      t.integer(g.line).text(trimmed_label(g)).text(g.station.name).integer(f.year);
      t.real(f.statistic).real(f.critical).real(f.ratio_before).real(f.ratio_after);
      // The neighbour count belongs to the gauge's test, so it repeats on every break row of that
      // gauge.
      t.real(f.change_percent).integer(test.neighbours);
      t.end_row();
    }
  }
}

void breaks_gauges_csv(const NetworkData& d, const NetworkBreaks& b, std::ostream& out) {
  Table t(out, {"gauge", "label", "tested", "reason", "years_tested", "first_year", "last_year",
                "candidates", "left_out", "neighbours", "breaks"});
  t.end_header();
  for (int k = 0; k < d.gauge_count(); ++k) {
    const NetworkGauge& g = d.gauge(k);
    const GaugeBreakTest& test = b.gauges[static_cast<std::size_t>(k)];
    t.integer(g.line).text(trimmed_label(g)).boolean(test.tested()).text(reason_name(test.outcome));
    t.integer(test.tested_years());
    // front() and back() of an empty vector would be undefined; empty() writes only the separator,
    // which keeps the row at eleven cells.
    if (test.years.empty()) {
      t.empty().empty();
    } else {
      t.integer(test.years.front()).integer(test.years.back());
    }
    t.integer(test.candidates).integer(test.left_out).integer(test.neighbours);
    t.integer(static_cast<long long>(test.breaks.size()));
    t.end_row();
  }
}

void breaks_series_csv(const NetworkData& d, const NetworkBreaks& b, std::ostream& out) {
  Table t(out, {"gauge", "label", "year", "total", "reference", "ratio", "neighbours", "segment",
                "segment_mean"});
  t.end_header();
  for (int k = 0; k < d.gauge_count(); ++k) {
    const GaugeBreakTest& test = b.gauges[static_cast<std::size_t>(k)];
    // An untested gauge has no series, so it gets no rows at all.
    if (!test.tested()) continue;
    const NetworkGauge& g = d.gauge(k);
    // The gauge number and label cells are built once per gauge, already quoted by Table::cell,
    // and written as they stand with cells() on each row.
    const std::string gauge = std::to_string(g.line) + "," + Table::cell(trimmed_label(g));
    // The segment index only moves forward, so the years must be ascending and the last segment
    // must reach the last year. For example, with segments ending in 1970 and 2000, the year 1971
    // moves the index from 0 to 1 and is written as segment 2.
    std::size_t segment = 0;
    for (std::size_t i = 0; i < test.years.size(); ++i) {
      while (test.years[i] > test.segments[segment].last_year) ++segment;
      t.cells(gauge).integer(test.years[i]).real(test.total[i]).real(test.reference[i]);
      t.real(test.ratio[i]).integer(test.neighbours_in_year[i]);
      t.integer(static_cast<long long>(segment) + 1).real(test.segments[segment].mean_ratio);
      t.end_row();
    }
  }
}

void break_skill_csv(const BreakSkill& s, std::ostream& out) {
  Table t(out, {"size_percent", "inserted", "found", "found_share", "found_in_unmodified"});
  t.end_header();
  for (const BreakSizeSkill& z : s.sizes) {
    t.integer(z.size_percent).integer(z.inserted).integer(z.found).real(z.found_share());
    t.integer(z.found_in_unmodified);
    t.end_row();
  }
}

}  // namespace tovrin
