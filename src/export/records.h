// What the exporter writes, as flat records: the task results joined with
// what the session knows of the data set (labels, file spans, flags, the
// window at the time of the task).  Nothing here is computed from the values;
// each record only brings together what the results and the data set hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classify/classify.h"
#include "completeness/completeness.h"
#include "input/gauge_data.h"
#include "input/stations.h"
#include "patch/patch.h"

namespace tovrin {

// One gauge of the data set, as gauges.csv lists it.
struct GaugeRecord {
  int gauge = 0;       // 1..gauge_count
  char letter = 'A';   // as the report letters the stations
  std::string label;   // without blanks around it
  std::string file;    // the rainfall file as listed
  GaugeData::FileSpan span;
  ValueCounts counts;  // over the window
  StationInfo station;  // what STATIONS.CSV says; all empty when it says nothing

  // The station's full name when known, else the label.
  const std::string& name() const { return station.name.empty() ? label : station.name; }
};

// The data set as read (or refreshed): its gauges and the window then.
struct DataSetRecord {
  std::string run_label;   // the header label typed at start-up
  std::string names_file;  // the file-names file
  YearWindow window;
  std::vector<GaugeRecord> gauges;
  std::string unit;  // the unit every gauge's values are in; "" when not known or not one

  // The unit as sentences and axes say it: "0.1 mm", or "data units".
  std::string unit_words() const;
};

// `stations` holds the station of each gauge in order (from STATIONS.CSV,
// input/stations.h); fewer, or none, leave the others unknown.
DataSetRecord describe_data_set(const GaugeData& data, const YearWindow& window,
                                const std::string& names_file, const std::string& run_label,
                                const std::vector<StationInfo>& stations = {});

// "0.1 mm" as it is, "" as "data units".
std::string unit_words(const std::string& unit);

// How the session stood when a task ran.
struct TaskContext {
  YearWindow window;
  Patched patched = Patched::kNo;
  Shift shift = Shift::kNone;
};

// What a value is after a patch: observed (blank flag), estimated (any
// other flag: the patch re-estimated it) or not covered (its year lies
// outside the gauge's file; estimated too).
enum class ValueStatus { kObserved, kEstimated, kNotCovered };
const char* status_name(ValueStatus s);

// One value of a patched window.
struct PatchedValue {
  int gauge = 0;
  int year = 0;
  int month = 0;
  int before = 0;  // as read (meaningless when not covered)
  char flag = ' ';
  int estimate = 0;  // the value after the patch
  ValueStatus status = ValueStatus::kObserved;
};

// Value `month` of `year` at `gauge` in the patch's window; `after` is the
// data set the patch rewrote.
PatchedValue patched_value(const PatchResult& patch, const GaugeData& after, int gauge, int year,
                           int month);

// Calls f(PatchedValue) for every value of the patch's window, gauge by
// gauge, year by year, month by month.
template <typename F>
void for_each_patched_value(const PatchResult& patch, const GaugeData& after, F&& f) {
  for (int g = 1; g <= patch.gauge_count; ++g) {
    for (int year = patch.window.first_year(); year <= patch.window.last_year(); ++year) {
      for (int m = 1; m <= kMonths; ++m) f(patched_value(patch, after, g, year, m));
    }
  }
}

// A flagged value of a month's prescreen, with its month and its standing:
// estimated when the data are patched and its flag is not blank, else
// observed.
struct OutlierRecord {
  int month = 0;
  Outlier outlier;
  char flag = ' ';
  ValueStatus status = ValueStatus::kObserved;
};

// The outliers of the month classifications `months` (each one month of
// the same task, rows labelled by year), month by month in prescreen order.
std::vector<OutlierRecord> outlier_records(const std::vector<Classification>& months,
                                           const GaugeData& data, Patched patched);

// One classification with what it was run on.
struct AnalysisRecord {
  Classification c;
  TaskContext context;
  std::vector<std::string> labels;  // of the stations 1..gauge_count, without blanks
  std::vector<std::string> names;   // their full names, where known ("" where not)
  // Per grouping of c.groups.by_clusters, the number each group is shown
  // by (matched[k][group]; export/group_matching.h); empty until matched.
  std::vector<std::vector<int>> matched;

  // Station j's (1-based) label, and its full name when known, else its label.
  std::string label(int j) const;
  std::string name(int j) const;
};

// "months" for stations versus months, "month-01" ... "month-12".
std::string analysis_name(Analysis a);

// The grouping a figure colours the stations by: three clusters, or the
// most there are when fewer; none without a grouping or when every k-means
// try failed.
const Grouping* colouring_grouping(const Classification& c);

}  // namespace tovrin
