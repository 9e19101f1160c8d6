// The screening's CSV tables in the network mode: completeness, outliers
// against neighbours and the groups, in the export's form (csv.h), the
// `gauge` column the gauge's line in the file-names file.  The groups'
// three tables have the columns of the 20-gauge export's groups.csv,
// biplot.csv and analyses.csv (tables.h), their one analysis "months".
#pragma once

#include <ostream>

#include "network/network_completeness.h"
#include "network/network_data.h"
#include "network/network_groups.h"
#include "network/network_outliers.h"

namespace tovrin {

// completeness.csv: per gauge and window year: gauge, label, year,
// intact_months (0-12), covered (true when the gauge's record holds the
// year).
void network_completeness_csv(const NetworkData& d, const NetworkCompleteness& c,
                              std::ostream& out);

// outliers.csv: per flagged value, by gauge, year and month: gauge, label,
// year, month, value, neighbours_mean (scaled, the value left out),
// distance, threshold, index, neighbours (how many took part), ratio
// (value / neighbours_mean; empty when that is 0).
void network_outliers_csv(const NetworkData& d, const NetworkOutliers& o, std::ostream& out);

// groups.csv: per number of groups (the most first) and grouped gauge:
// analysis, clusters, gauge, label, group, min_sum_of_squares,
// failed_starts.
void network_groups_csv(const NetworkData& d, const NetworkGroups& g, std::ostream& out);

// biplot.csv: the grouped gauges, then the months: analysis, kind
// (station or row), gauge, label (the gauge's label, or the month
// number), group (of the grouping the figures show: NetworkGroups::shown),
// pc1, pc2.
void network_biplot_csv(const NetworkData& d, const NetworkGroups& g, std::ostream& out);

// analyses.csv: one row: analysis, first_year, last_year, patched (true),
// shifted (false), outcome, rows, stations, pc1_component, pc2_component,
// pc1_share, pc2_share, biplot_share, singular_value_1 ... (one per row
// decomposed: 12).
void network_analyses_csv(const NetworkGroups& g, std::ostream& out);

}  // namespace tovrin
