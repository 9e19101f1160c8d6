// The CSV tables of the breaks in the network mode, one function per file,
// each writing the whole text of the file to `out` in the export's form
// (csv.h).  The `gauge` column is the gauge's line in the file-names file;
// rows run in the order of the file-names file, then of the years.
#pragma once

#include <ostream>

#include "network/network_break_skill.h"
#include "network/network_breaks.h"
#include "network/network_data.h"

namespace tovrin {

// breaks.csv: per break found: gauge, label, name, year (the first tested
// year after the break), statistic (T0), critical (its 95 % critical
// value), ratio_before, ratio_after (the mean ratios of the final segments
// on either side), change_percent (100 x (ratio_after / ratio_before - 1)),
// neighbours (how many built the gauge's reference).
void breaks_csv(const NetworkData& d, const NetworkBreaks& b, std::ostream& out);

// breaks_gauges.csv: per gauge: gauge, label, tested (true or false),
// reason (empty when tested; too_few_neighbours: fewer than 3 neighbours of
// correlation above 0; too_few_years: fewer than 20 years in which the
// gauge and 3 of them observed all 12 months), years_tested, first_year,
// last_year (of the tested years; empty without one), candidates (its
// neighbours of correlation above 0), left_out (of them, left out of the
// reference for stronger breaks of their own), neighbours (those that built
// the reference), breaks.
void breaks_gauges_csv(const NetworkData& d, const NetworkBreaks& b, std::ostream& out);

// breaks_series.csv: per tested gauge and tested year: gauge, label, year,
// total (the gauge's yearly total), reference, ratio, neighbours (that
// built the year's reference), segment (1 for the years before the first
// break, 2 after it ...), segment_mean (the segment's mean ratio).
void breaks_series_csv(const NetworkData& d, const NetworkBreaks& b, std::ostream& out);

// break_skill.csv of tovrin --network --check-breaks: per size:
// size_percent, inserted, found, found_share, found_in_unmodified.
void break_skill_csv(const BreakSkill& s, std::ostream& out);

}  // namespace tovrin
