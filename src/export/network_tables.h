// The CSV tables of the network mode (tovrin --network --export DIR), one
// function per file, each writing the whole text of the file to `out` in
// the export's form (csv.h).  The `gauge` column is the gauge's line in
// the file-names file; gauges.csv joins it to the file, label and station.
// Rows run in the order of the file-names file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "network/neighbours.h"
#include "network/network_data.h"
#include "network/network_patch.h"
#include "network/network_skill.h"
#include "skill/patch_skill.h"

namespace tovrin {

// gauges.csv: gauge, file, label, name, latitude, longitude, elevation,
// unit, first_year, last_year (of the record as read), observed,
// quality_flagged, missing (over the gauge's own years in `window`),
// neighbours (the number its patch used; empty without a patch).
void network_gauges_csv(const NetworkData& d, const YearWindow& window, const NetworkPatch* patch,
                        std::ostream& out);

// neighbours.csv: per gauge and neighbour, best first: gauge, neighbour,
// rank, correlation, common_months, distance_km (empty without
// coordinates on both).
void neighbours_csv(const NetworkData& d, const Neighbourhoods& n, std::ostream& out);

// patched.csv: per patched gauge, year of its patch and month: gauge,
// label, year, month, value (as read), flag (empty when blank), estimate
// (after the patch), status (observed or estimated), lower and upper (an
// estimated value's 90 % interval from `intervals`, empty for an observed
// value and at a gauge without bounds).  A gauge the patch left as read
// has no rows.
void network_patched_csv(const NetworkData& d, const NetworkPatch& p,
                         const NetworkIntervals& intervals, std::ostream& out);

// patch_gauges.csv: per gauge: gauge, label, observed, estimated, mean,
// standard_deviation, rms_residual (as the 20-gauge export's), neighbours
// (the number used; 0 and the fit empty for a gauge not patched).
void network_patch_gauges_csv(const NetworkData& d, const NetworkPatch& p, std::ostream& out);

// patch_skill.csv of tovrin --network --check-patch: the 20-gauge export's
// columns, the gauge named by its line.
void network_patch_skill_csv(const NetworkData& d, const PatchSkill& s, std::ostream& out);

// A gauge's label without blanks around it.
std::string trimmed_label(const NetworkGauge& g);

}  // namespace tovrin
