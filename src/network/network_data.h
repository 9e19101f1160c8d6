// The data set of a network of any size: its gauges as read, each with its
// own years, values and flags and what STATIONS.CSV says of its station,
// and the problems met on the way.  Its memory grows with the gauges and
// years read; nothing has a fixed capacity.  (The 20-gauge session keeps
// its own fixed view, GaugeData.)
//
// A gauge is known by two numbers: its index, its position in
// NetworkData::gauges (0-based, the order of the file-names file), which
// the tasks use; and its line, its 1-based line in the file-names file,
// which every written file and message shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/gauge_data.h"
#include "input/stations.h"

namespace tovrin {

struct NetworkGauge {
  int line = 0;        // 1-based line in the file-names file
  std::string file;    // the rainfall file as listed (trailing blanks cut)
  std::string label;   // the 8-character label, derived as the 20-gauge reader derives it
  // The record's years as read, within 1899..2098 (years before 1899 are
  // skipped as the reader skips them); no year when first_year > last_year.
  int first_year = 0, last_year = -1;
  bool long_values = false;            // 5-digit values
  std::vector<std::int32_t> values;    // 12 per year from first_year, January first
  std::string flags;                   // one per value: blank = observed
  StationInfo station;

  int years() const { return last_year >= first_year ? last_year - first_year + 1 : 0; }
  bool covers(int year) const { return year >= first_year && year <= last_year; }
  // The value and flag of `year`, month 1..12; outside the record, 0 and "@".
  std::int32_t value(int year, int month) const {
    return covers(year) ? values[at(year, month)] : 0;
  }
  char flag(int year, int month) const { return covers(year) ? flags[at(year, month)] : kNoValueFlag; }
  bool observed(int year, int month) const { return is_intact(flag(year, month)); }

 private:
  std::size_t at(int year, int month) const {
    return static_cast<std::size_t>((year - first_year) * kMonths + month - 1);
  }
};

// Something found in the network that the run goes on without: the gauge it
// concerns (its line, file and label; line 0 when it concerns no one gauge)
// and what was found, as one sentence without the gauge's name.
struct Problem {
  int line = 0;
  std::string file;
  std::string label;
  std::string message;
};

// A problem about `gauge`.
Problem problem_of(const NetworkGauge& gauge, std::string message);

struct NetworkData {
  std::vector<NetworkGauge> gauges;  // in the order of the file-names file
  YearWindow window;                 // spans every gauge's years
  std::vector<Problem> problems;     // met while reading, in the order met
  std::string names_file;            // as given
  std::string stations_file;         // the STATIONS.CSV read; "" when none

  int gauge_count() const { return static_cast<int>(gauges.size()); }
  const NetworkGauge& gauge(int index) const { return gauges[static_cast<std::size_t>(index)]; }
};

// How the values of a gauge stand over its own years within `window`:
// observed (blank flag), quality-flagged (a flag other than blank, "@" and
// "+") and missing ("@" or "+").  The three add up to 12 values a year.
struct NetworkCounts {
  int observed = 0;
  int quality_flagged = 0;
  int missing = 0;
};
NetworkCounts count_values(const NetworkGauge& gauge, const YearWindow& window);

// The years of `window` that the gauge's record holds (none: first > last).
YearWindow own_years(const NetworkGauge& gauge, const YearWindow& window);

}  // namespace tovrin
