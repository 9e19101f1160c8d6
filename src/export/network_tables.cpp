/*
 * Writes the network mode's gauge, neighbour and patch tables as CSV, each through a csv::Table
 * with a header followed by rows. Gauges are visited by position k from 0 to gauge_count, and
 * NetworkPatch::gauges is indexed by that same k. In the output, though, a gauge is named by its
 * `line`, not its position. A value that may be absent becomes an empty cell, so every row keeps
 * the header's column count.
 */
#include "export/network_tables.h"

#include <optional>

#include "export/csv.h"
#include "export/markup.h"
#include "export/records.h"
#include "export/tables.h"

namespace tovrin {

namespace {

using csv::Table;

// Writes the value when present, otherwise an empty cell, so the following columns do not shift.
void optional_real(Table& t, const std::optional<double>& x) {
  if (x) {
    t.real(*x);
  } else {
    t.empty();
  }
}

}  // namespace

// The label as read may carry surrounding blanks; every table here writes it trimmed.
std::string trimmed_label(const NetworkGauge& g) { return trim_blanks(g.label); }

void network_gauges_csv(const NetworkData& d, const YearWindow& window, const NetworkPatch* patch,
                        std::ostream& out) {
  Table t(out, {"gauge", "file", "label", "name", "latitude", "longitude", "elevation", "unit",
                "first_year", "last_year", "observed", "quality_flagged", "missing", "neighbours"});
  t.end_header();
  for (int k = 0; k < d.gauge_count(); ++k) {
    const NetworkGauge& g = d.gauge(k);
    t.integer(g.line).text(g.file).text(trimmed_label(g)).text(g.station.name);
    optional_real(t, g.station.latitude);
    optional_real(t, g.station.longitude);
    optional_real(t, g.station.elevation);
    t.text(g.station.unit);
    // A gauge with no years in its record gets empty first and last year cells instead of its
    // first_year and last_year fields.
    if (g.years() > 0) {
      t.integer(g.first_year).integer(g.last_year);
    } else {
      t.empty().empty();
    }
    // Counts are taken over the given window, not over the gauge's whole record.
    const NetworkCounts c = count_values(g, window);
    t.integer(c.observed).integer(c.quality_flagged).integer(c.missing);
    // Without a patch the `neighbours` column is empty; with one, the patch's entry at the same
    // position k is used.
    if (patch) {
      t.integer(patch->gauges[static_cast<std::size_t>(k)].neighbours);
    } else {
      t.empty();
    }
    t.end_row();
  }
}

void neighbours_csv(const NetworkData& d, const Neighbourhoods& n, std::ostream& out) {
  Table t(out, {"gauge", "neighbour", "rank", "correlation", "common_months", "distance_km"});
  t.end_header();
  for (int k = 0; k < d.gauge_count(); ++k) {
    // Neighbours are written in the order `n.neighbours(k)` returns them. `nb.index` is a
    // position, so it goes through d.gauge to be written as a line.
    for (const Neighbour& nb : n.neighbours(k)) {
      t.integer(d.gauge(k).line).integer(d.gauge(nb.index).line).integer(nb.rank);
      t.real(nb.correlation).integer(nb.common_months);
      optional_real(t, nb.distance_km);
      t.end_row();
    }
  }
}

// 12 rows a year of every patched gauge: the gauge's cells are put in
// their CSV form once.
void network_patched_csv(const NetworkData& d, const NetworkPatch& p,
                         const NetworkIntervals& intervals, std::ostream& out) {
  Table t(out, {"gauge", "label", "year", "month", "value", "flag", "estimate", "status", "lower",
                "upper"});
  t.end_header();
  // The two status texts are computed once here instead of once per row.
  const std::string observed = status_name(ValueStatus::kObserved);
  const std::string estimated = status_name(ValueStatus::kEstimated);
  for (int k = 0; k < d.gauge_count(); ++k) {
    const GaugePatch& gp = p.gauges[static_cast<std::size_t>(k)];
    // A gauge the patch did not touch writes no rows at all.
    if (!gp.patched) continue;
    const NetworkGauge& g = d.gauge(k);
    const std::string gauge = std::to_string(g.line) + "," + Table::cell(trimmed_label(g));
    // The years come from the gauge's own patch span (`gp.years`), not from the data set's window.
    for (int year = gp.years.first_year(); year <= gp.years.last_year(); ++year) {
      for (int m = 1; m <= kMonths; ++m) {
        const char flag = g.flag(year, m);
        t.cells(gauge).integer(year).integer(m).integer(g.value(year, m));
        // An intact flag gets an empty cell; any other flag is written as its single character.
        if (is_intact(flag)) {
          t.empty();
        } else {
          t.text(std::string_view(&flag, 1));
        }
        // `estimate` is the patched value even for an observed month, and the status follows only
        // from the flag.
        t.integer(gp.value(year, m)).cells(is_intact(flag) ? observed : estimated);
        // Intervals are looked up only for non-intact months, by gauge position, month and the
        // estimate itself. An empty lookup leaves both bound cells empty.
        const std::optional<Interval> interval =
            is_intact(flag) ? std::nullopt : intervals.of(k, m, gp.value(year, m));
        if (interval) {
          t.integer(interval->lower).integer(interval->upper);
        } else {
          t.empty().empty();
        }
        t.end_row();
      }
    }
  }
}

void network_patch_gauges_csv(const NetworkData& d, const NetworkPatch& p, std::ostream& out) {
  Table t(out, {"gauge", "label", "observed", "estimated", "mean", "standard_deviation",
                "rms_residual", "neighbours"});
  t.end_header();
  for (int k = 0; k < d.gauge_count(); ++k) {
    const NetworkGauge& g = d.gauge(k);
    const GaugePatch& gp = p.gauges[static_cast<std::size_t>(k)];
    t.integer(g.line).text(trimmed_label(g));
    if (gp.patched) {
      const GaugeFit& f = gp.fit;
      t.integer(f.observed).integer(f.estimated).real(f.mean).real(f.sd).real(f.residual_rms);
    } else {
      // A gauge that was not patched shows its observed count over the patch window, zero
      // estimated, and empty mean, standard deviation and RMS residual.
      t.integer(count_values(g, p.window).observed).integer(0).empty().empty().empty();
    }
    t.integer(gp.neighbours);
    t.end_row();
  }
}

// Builds the line and the trimmed label of every gauge as parallel lists indexed by gauge
// position, then hands them to patch_skill_csv so its gauge names are lines.
void network_patch_skill_csv(const NetworkData& d, const PatchSkill& s, std::ostream& out) {
  std::vector<std::string> gauges, labels;
  for (int k = 0; k < d.gauge_count(); ++k) {
    gauges.push_back(std::to_string(d.gauge(k).line));
    labels.push_back(trimmed_label(d.gauge(k)));
  }
  patch_skill_csv(s, gauges, labels, out);
}

}  // namespace tovrin
