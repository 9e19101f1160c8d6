// The sections of a classification's report, as write_classification puts
// them together; exposed for the module's tests.
#pragma once

#include <ostream>

#include "classify/classify.h"

namespace tovrin {

// A month's intact-year count (report and console), its "Not enough data"
// warning when the count is below gauge_count, and the outlier listing: every
// flagged value whose deviation exceeds 100 lists its year, with the marks
// set so far along that year; " NO OUTLIERS FOUND" when nothing is flagged.
void write_prescreen(const Classification& c, const Labels& labels, std::ostream& report,
                     std::ostream& console);

// The analysis: the title, then either the reason there is none or the
// components, the data used, the two plots and the groupings.
void write_analysis(const Classification& c, const Labels& labels, std::ostream& report);

// Parts of write_prescreen.
void write_intact_years(int count, int gauge_count, std::ostream& report, std::ostream& console);
void write_outliers(const Classification& c, const Labels& labels, std::ostream& report);

// Parts of write_analysis.
void write_components(const Classification& c, std::ostream& report);
void write_published_data(const Classification& c, const Labels& labels, std::ostream& report);
void write_groupings(const Classification& c, std::ostream& report);

}  // namespace tovrin
