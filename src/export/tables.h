// The CSV tables of an export, one function per file, each writing the
// whole text of the file to `out` (csv.h gives the format).  Rows are in the
// order the report shows the same things; a real that is not a number is an
// empty cell.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/records.h"
#include "skill/patch_skill.h"

namespace tovrin {

// gauges.csv: gauge, label, file, first_year, last_year, digits (4 or 5),
// window_first_year, window_last_year, intact, flagged, not_covered, then
// what STATIONS.CSV says (empty where it says nothing): name, latitude,
// longitude, unit.
void gauges_csv(const DataSetRecord& d, std::ostream& out);

// completeness.csv: per gauge and window year: gauge, label, year,
// intact_months (0-12), covered (true when the gauge's file holds the year).
void completeness_csv(const DataSetRecord& d, const CompletenessTables& t, std::ostream& out);

// patched.csv: per gauge, year and month of the patch's window: gauge,
// label, year, month, value (as read; empty when not covered), flag (empty
// when blank), estimate (the value after the patch), status, lower and
// upper (the estimate's 90 % interval from `intervals`: only for an
// estimated value of a gauge with bounds, else empty); `after` is the data
// set the patch rewrote.
void patched_csv(const DataSetRecord& d, const PatchResult& p, const GaugeData& after,
                 const PatchIntervals& intervals, std::ostream& out);

// patch_gauges.csv: per gauge: gauge, label, observed, estimated, mean,
// standard_deviation, rms_residual (data units; empty without a regression).
void patch_gauges_csv(const DataSetRecord& d, const PatchResult& p, std::ostream& out);

// patch_passes.csv: per measured pass: pass, total_change.
void patch_passes_csv(const PatchResult& p, std::ostream& out);

// patch_skill.csv: per gauge (gauge = "all" for the whole network) and
// method (patch, month_mean, best_neighbour), the values hidden and the
// errors of the estimates: rmse, mae, bias; empty errors where nothing was
// hidden; then, in the patch's rows, coverage (percent of the hidden values
// inside their 90 % interval) and mean_width (data units), empty where no
// hidden value had an interval and in the other methods' rows.
void patch_skill_csv(const DataSetRecord& d, const PatchSkill& s, std::ostream& out);
// The same with the row of s.gauges[k] named gauges[k] and labels[k].
void patch_skill_csv(const PatchSkill& s, const std::vector<std::string>& gauges,
                     const std::vector<std::string>& labels, std::ostream& out);

// outliers.csv: per flagged value: month, year, gauge, label, value, flag,
// status, others_mean, distance, threshold, index, listed.
void outliers_csv(const DataSetRecord& d, const std::vector<OutlierRecord>& outliers,
                  std::ostream& out);

// biplot.csv: per analysis, its stations then its rows: analysis, kind
// (station or row), gauge (the station's letter), label (the station's
// label, or the row's month or year), group (in the grouping the figure
// colours by, as the report numbers it), pc1, pc2, matched_group (the
// number the figure shows it by, group_matching.h).
void biplot_csv(const std::vector<const AnalysisRecord*>& analyses, std::ostream& out);

// analyses.csv: per analysis: analysis, first_year, last_year, patched,
// shifted, outcome (analysed, no_rows or one_station), rows, stations,
// pc1_component, pc2_component (positions in the unordered list),
// pc1_share, pc2_share, biplot_share (percent of the sum of squares), then
// singular_value_1 ... as many as the most stations of any analysis, in
// the report's order, then rank_1 ...: the rank of each by size (1 for the
// largest).
void analyses_csv(const std::vector<const AnalysisRecord*>& analyses, std::ostream& out);

// An analysis's outcome as analyses.csv writes it: analysed, no_rows or
// one_station.
const char* outcome_name(Biplot::Outcome o);

// The rank by size of each of `values` (1 for the largest; equal values in
// their order, a value that is not a number after every number): the
// rank_N columns of analyses.csv.
std::vector<int> size_ranks(const std::vector<float>& values);

// groups.csv: per analysis, number of clusters and station: analysis,
// clusters, gauge, label, group (the report's number), min_sum_of_squares,
// failed_starts (k-means runs that left a cluster empty), matched_group
// (the number matched to the stations-versus-months grouping,
// group_matching.h, that the figures and the page show).
void groups_csv(const std::vector<const AnalysisRecord*>& analyses, std::ostream& out);

}  // namespace tovrin
