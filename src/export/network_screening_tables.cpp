/*
 * Writes the network mode's screening tables as CSV: completeness, outliers, groups, biplot and
 * analyses. Each function opens a csv::Table with its column names, closes the header with
 * end_header before any row, and ends each row with end_row. A gauge is always written as two
 * cells, its line and its trimmed label, through gauge_cells. The three group tables describe a
 * single analysis named by kAnalysisName. In all three, position k runs over
 * NetworkGroups::members, and the same k picks a gauge's cluster in each grouping and its point in
 * the biplot.
 */
#include "export/network_screening_tables.h"

#include <string>

#include "export/csv.h"
#include "export/network_tables.h"
#include "export/tables.h"

namespace tovrin {

namespace {

using csv::Table;

// Text of the `analysis` column in groups.csv, biplot.csv and analyses.csv, so rows of the three
// files join on it.
constexpr const char* kAnalysisName = "months";  // stations versus months

// The gauge's line and label in their CSV form.
std::string gauge_cells(const NetworkGauge& g) {
  // The label goes through Table::cell on its own, so a comma or quote inside it cannot split the
  // line into extra columns; the joined text then fills the `gauge` and `label` columns through
  // Table::cells.
  return std::to_string(g.line) + "," + Table::cell(trimmed_label(g));
}

}  // namespace

void network_completeness_csv(const NetworkData& d, const NetworkCompleteness& c,
                              std::ostream& out) {
  Table t(out, {"gauge", "label", "year", "intact_months", "covered"});
  t.end_header();
  for (int k = 0; k < c.gauge_count; ++k) {
    const NetworkGauge& g = d.gauge(k);
    // Built once per gauge, outside the year loop, so the label is formatted once rather than once
    // per window year.
    const std::string gauge = gauge_cells(g);
    // Every window year gets a row, including years outside the gauge's record; `covered` tells
    // them apart. A window of 1950 to 1999 gives 50 rows per gauge.
    for (int year = c.window.first_year(); year <= c.window.last_year(); ++year) {
      // The intact count comes from the completeness result and is written whether or not the year
      // is covered.
      t.cells(gauge).integer(year).integer(c.intact(k, year)).boolean(g.covers(year));
      t.end_row();
    }
  }
}

void network_outliers_csv(const NetworkData& d, const NetworkOutliers& o, std::ostream& out) {
  Table t(out, {"gauge", "label", "year", "month", "value", "neighbours_mean", "distance",
                "threshold", "index", "neighbours", "ratio"});
  t.end_header();
  // Rows follow the order of `o.flagged` as stored; nothing is sorted here.
  for (const NetworkOutlier& x : o.flagged) {
    t.cells(gauge_cells(d.gauge(x.gauge))).integer(x.year).integer(x.month);
    t.real(x.value).real(x.neighbours_mean).real(x.distance).real(x.threshold).real(x.index);
    t.integer(x.neighbours).real(x.ratio);
    t.end_row();
  }
}

void network_groups_csv(const NetworkData& d, const NetworkGroups& g, std::ostream& out) {
  Table t(out, {"analysis", "clusters", "gauge", "label", "group", "min_sum_of_squares",
                "failed_starts", "matched_group"});
  t.end_header();
  // The one analysis is its own reference: its matched groups are its groups.
  for (const Grouping& grouping : g.analysis.groups.by_clusters) {
    // k indexes `members` and each grouping's `cluster_of` alike; `members[k]` turns the position
    // into the gauge's index in `d`.
    for (std::size_t k = 0; k < g.members.size(); ++k) {
      t.text(kAnalysisName).integer(grouping.clusters).cells(gauge_cells(d.gauge(g.members[k])));
      t.integer(grouping.cluster_of[k]).real(grouping.total_within_ss);
      // `failed_starts` holds the grouping's empty_cluster_faults.
      t.integer(grouping.empty_cluster_faults).integer(grouping.cluster_of[k]);
      t.end_row();
    }
  }
}

void network_biplot_csv(const NetworkData& d, const NetworkGroups& g, std::ostream& out) {
  Table t(out, {"analysis", "kind", "gauge", "label", "group", "pc1", "pc2", "matched_group"});
  t.end_header();
  const Biplot& b = g.analysis.biplot;
  // An unanalysed biplot still leaves a file holding just the header row.
  if (b.outcome != Biplot::Outcome::kAnalysed) return;
  const Grouping* shown = g.shown();
  // Station point k belongs to gauge `members[k]`, the same position the grouping uses.
  for (std::size_t k = 0; k < b.stations.size(); ++k) {
    const BiplotPoint& p = b.stations[k];
    t.text(kAnalysisName).text("station").cells(gauge_cells(d.gauge(g.members[k])));
    // Both `group` and `matched_group` come from the shown grouping. When there is none, both are
    // left empty and pc1 and pc2 keep their columns.
    if (shown) {
      t.integer(shown->cluster_of[k]);
    } else {
      t.empty();
    }
    t.real(p.pc1).real(p.pc2);
    if (shown) {
      t.integer(shown->cluster_of[k]);
    } else {
      t.empty();
    }
    t.end_row();
  }
  for (std::size_t i = 0; i < b.rows.size(); ++i) {
    const BiplotPoint& p = b.rows[i];
    // A row point has no gauge: `gauge`, `group` and `matched_group` are empty, and `label` holds
    // its row label.
    t.text(kAnalysisName).text("row").empty().integer(b.row_labels[i]).empty();
    t.real(p.pc1).real(p.pc2).empty();
    t.end_row();
  }
}

void network_analyses_csv(const NetworkGroups& g, std::ostream& out) {
  Table t(out, {"analysis", "first_year", "last_year", "patched", "shifted", "outcome", "rows",
                "stations", "pc1_component", "pc2_component", "pc1_share", "pc2_share",
                "biplot_share"});
  const Biplot& b = g.analysis.biplot;
  // The header grows with the decomposition: one singular_value_k column per value, then one
  // rank_k column per value. With 12 values that is 13 + 12 + 12 = 37 columns.
  for (std::size_t k = 1; k <= b.singular_values.size(); ++k) {
    t.column("singular_value_" + std::to_string(k));
  }
  for (std::size_t k = 1; k <= b.singular_values.size(); ++k) t.column("rank_" + std::to_string(k));
  t.end_header();
  t.text(kAnalysisName).integer(g.window.first_year()).integer(g.window.last_year());
  // The `patched` and `shifted` columns are fixed at true and false for this analysis.
  t.boolean(true).boolean(false);
  t.text(outcome_name(b.outcome)).integer(b.intact_row_count);
  t.integer(static_cast<long long>(g.members.size()));
  if (b.outcome == Biplot::Outcome::kAnalysed) {
    t.integer(b.first_axis).integer(b.second_axis).real(b.first_share_percent);
    t.real(b.second_share_percent).real(b.share_percent);
  } else {
    // Five empty cells stand in for the five analysed-only columns, so the singular values still
    // land under their headings.
    t.empty().empty().empty().empty().empty();
  }
  for (float w : b.singular_values) t.real(w);
  // One rank per singular value, in the same order as the values, from size_ranks.
  for (int rank : size_ranks(b.singular_values)) t.integer(rank);
  t.end_row();
}

}  // namespace tovrin
