/*
 * Builds the flat records the exporter writes by joining task results with what the data set
 * holds. describe_data_set copies each gauge's label, file, span, window counts and station
 * details, trimming blanks, and sets the unit only when every gauge has a station. patched_value
 * and outlier_records read each value's flag, and coverage for patched values, to give it a
 * standing. The remaining functions name analyses and pick the grouping a figure colours stations
 * by.
 */
#include "export/records.h"

#include <algorithm>
#include <cstdio>

#include "classify/grouping.h"
#include "classify/work.h"
#include "export/markup.h"
#include "text/lines.h"

namespace tovrin {

std::string unit_words(const std::string& unit) { return unit.empty() ? "data units" : unit; }

std::string DataSetRecord::unit_words() const { return tovrin::unit_words(unit); }

DataSetRecord describe_data_set(const GaugeData& data, const YearWindow& window,
                                const std::string& names_file, const std::string& run_label,
                                const std::vector<StationInfo>& stations) {
  DataSetRecord d;
  d.run_label = trim_blanks(run_label);
  d.names_file = trim_blanks(names_file);
  d.window = window;
  // Gauges are numbered from 1, so each per-gauge vector is indexed with gauge - 1.
  for (int gauge = 1; gauge <= data.gauge_count; ++gauge) {
    GaugeRecord g;
    g.gauge = gauge;
    g.letter = station_letter(gauge);
    g.label = trim_blanks(data.labels[static_cast<std::size_t>(gauge - 1)]);
    g.file = trim_blanks(data.file_names[static_cast<std::size_t>(gauge - 1)]);
    g.span = data.files[static_cast<std::size_t>(gauge - 1)];
    g.counts = count_values(data, window, gauge);
    // With fewer stations than gauges, the rest keep a default StationInfo whose name is empty, so
    // name() falls back to the label.
    if (gauge <= static_cast<int>(stations.size())) {
      g.station = stations[static_cast<std::size_t>(gauge - 1)];
    }
    g.station.name = trim_blanks(g.station.name);
    d.gauges.push_back(std::move(g));
  }
  // Stations beyond gauge_count are ignored. The unit is only looked for when every gauge has one:
  // 5 gauges with 3 stations give 3 known, so unit stays "".
  std::vector<StationInfo> known(stations.begin(),
                                 stations.begin() + std::min<std::ptrdiff_t>(
                                                        static_cast<std::ptrdiff_t>(stations.size()),
                                                        data.gauge_count));
  if (static_cast<int>(known.size()) == data.gauge_count) d.unit = common_unit(known);
  return d;
}

const char* status_name(ValueStatus s) {
  switch (s) {
    case ValueStatus::kObserved: return "observed";
    case ValueStatus::kEstimated: return "estimated";
    case ValueStatus::kNotCovered: return "not_covered";
  }
  return "";
}

PatchedValue patched_value(const PatchResult& patch, const GaugeData& after, int gauge, int year,
                           int month) {
  // Slots count from 1 at kFirstYear, so year kFirstYear + 2 is slot 3.
  const int slot = year - kFirstYear + 1;
  PatchedValue v;
  v.gauge = gauge;
  v.year = year;
  v.month = month;
  v.flag = after.flag(slot, gauge, month);
  v.estimate = after.value(slot, gauge, month);
  v.before = patch.value_before(year, month, gauge, v.estimate);
  // Coverage is checked first, so a year outside the gauge's file is not covered even when its
  // flag is blank.
  v.status = !after.files[static_cast<std::size_t>(gauge - 1)].covers(year) ? ValueStatus::kNotCovered
             : is_intact(v.flag)                                           ? ValueStatus::kObserved
                                                                           : ValueStatus::kEstimated;
  return v;
}

std::vector<OutlierRecord> outlier_records(const std::vector<Classification>& months,
                                           const GaugeData& data, Patched patched) {
  std::vector<OutlierRecord> records;
  // Counted first so that records grows with a single reservation.
  std::size_t count = 0;
  for (const Classification& c : months) count += c.prescreen.outliers.size();
  records.reserve(count);
  for (const Classification& c : months) {
    const int month = c.analysis.month();
    for (const Outlier& o : c.prescreen.outliers) {
      OutlierRecord r;
      r.month = month;
      r.outlier = o;
      r.flag = data.flag(o.year - kFirstYear + 1, o.gauge, month);
      // Without a patch, nothing is marked estimated, whatever the flag holds.
      const bool estimated = patched == Patched::kYes && !is_intact(r.flag);
      r.status = estimated ? ValueStatus::kEstimated : ValueStatus::kObserved;
      records.push_back(r);
    }
  }
  return records;
}

std::string AnalysisRecord::label(int j) const {
  return j >= 1 && j <= static_cast<int>(labels.size()) ? labels[static_cast<std::size_t>(j - 1)] : "";
}

std::string AnalysisRecord::name(int j) const {
  // Falls back to the label when names is shorter than j or its entry is empty.
  const bool known = j >= 1 && j <= static_cast<int>(names.size()) &&
                     !names[static_cast<std::size_t>(j - 1)].empty();
  return known ? names[static_cast<std::size_t>(j - 1)] : label(j);
}

std::string analysis_name(Analysis a) {
  if (!a.is_one_month()) return "months";
  char name[16];
  // Zero-padded to two digits: month 3 gives "month-03".
  std::snprintf(name, sizeof name, "month-%02d", a.month());
  return name;
}

const Grouping* colouring_grouping(const Classification& c) {
  const Grouping* best = nullptr;
  for (const Grouping& g : c.groups.by_clusters) {
    // Keeps the largest cluster count not above 3. With groupings of 2, 3 and 4 clusters it picks
    // 3; with only 2 it picks 2; with only 4 or more it finds none.
    if (g.clusters <= 3 && (best == nullptr || g.clusters > best->clusters)) best = &g;
  }
  // A best grouping whose total is kNoBestTotal means no grouping is used.
  if (best != nullptr && best->total_within_ss == kNoBestTotal) return nullptr;
  return best;
}

}  // namespace tovrin
