#include "import/ghcnm.h"

#include <algorithm>
#include <map>
#include <optional>

#include "import/csv.h"

namespace tovrin::import {

namespace {

// Codes of the GHCN files, in tenths of a mm.
constexpr long long kV4Trace = -1;
constexpr long long kV2Trace = -8888;
constexpr long long kMissingCode = -9999;

// Version 4 columns, from 1.
constexpr int kV4CommaColumns[] = {12, 53, 63, 74, 83, 90};
constexpr int kV4Id = 1, kV4IdWidth = 11;
constexpr int kV4Name = 13, kV4NameWidth = 40;
constexpr int kV4Latitude = 54, kV4LatitudeWidth = 9;
constexpr int kV4Longitude = 64, kV4LongitudeWidth = 10;
constexpr int kV4Elevation = 75, kV4ElevationWidth = 8;
constexpr int kV4Date = 84, kV4DateWidth = 6;
constexpr int kV4Value = 91, kV4ValueWidth = 6;
constexpr int kV4QualityFlag = 100;

// Version 2 columns, from 1.
constexpr std::size_t kV2StationWidth = 11;  // then the duplicate digit
constexpr int kV2Year = 13, kV2YearWidth = 4;
constexpr int kV2Values = 17, kV2ValueWidth = 5;
constexpr int kV2Length = kV2Values + kMonths * kV2ValueWidth - 1;  // 76

std::string_view columns(const std::string& line, int first, int width) {
  return std::string_view(line).substr(static_cast<std::size_t>(first - 1),
                                       static_cast<std::size_t>(width));
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// What a reading counts for the summary.
struct Counts {
  std::size_t trace = 0;
  std::size_t missing = 0;
  std::map<char, std::size_t> quality_flags;
};

// A value field as the table takes it: trace as 0, the missing code as a
// missing month; nullopt (with the problem added) for anything else that is
// not a whole number of at least 0.
std::optional<RawCell> value_cell(std::string_view field, long long trace, Problems& problems,
                                  int line, Counts& counts) {
  const std::string text(trimmed(field));
  const std::optional<long long> v = parse_whole(text);
  RawCell cell;
  if (!v) {
    problems.add(line, "value " + printable(text) + " is not a whole number");
    return std::nullopt;
  }
  if (*v == kMissingCode) {
    ++counts.missing;
    cell.missing = true;
    cell.flag = kNoValueFlag;
    return cell;
  }
  if (*v == trace) {
    ++counts.trace;
    cell.text = "0";
    return cell;
  }
  if (*v < 0) {
    problems.add(line, "value " + text + " is negative and neither trace (" +
                           std::to_string(trace) + ") nor missing (" +
                           std::to_string(kMissingCode) + ")");
    return std::nullopt;
  }
  cell.number = *parse_decimal(text, false);
  cell.text = text;
  return cell;
}

// The name (in double quotes, right-aligned, as the files write it, or
// plain), latitude, longitude and elevation of a version 4 line; nullopt,
// with the problem added, when a coordinate is not one.  An elevation of
// -999.9 is unknown.
std::optional<StationInfo> v4_station_info(const std::string& line, int n, Problems& problems) {
  StationInfo info;
  std::string_view name = trimmed(columns(line, kV4Name, kV4NameWidth));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = trimmed(name.substr(1, name.size() - 2));
  }
  info.name = name;
  const struct {
    int first, width;
    const char* what;
    const long long* range;
    std::string* to;
  } measures[] = {
      {kV4Latitude, kV4LatitudeWidth, "latitude", kLatitudeRange, &info.latitude},
      {kV4Longitude, kV4LongitudeWidth, "longitude", kLongitudeRange, &info.longitude},
      {kV4Elevation, kV4ElevationWidth, "elevation", kElevationRange, &info.elevation},
  };
  for (const auto& m : measures) {
    const std::string_view text = trimmed(columns(line, m.first, m.width));
    if (text.empty()) continue;
    const std::optional<Decimal> number = parse_decimal(text, false);
    if (m.to == &info.elevation && number && number->units <= kUnknownElevation * kHeldScale) {
      continue;
    }
    const std::optional<std::string> measure = parse_measure(text, false, m.range[0], m.range[1]);
    if (!measure) {
      problems.add(n, std::string(m.what) + " " + printable(text) + " in columns " +
                          std::to_string(m.first) + "-" + std::to_string(m.first + m.width - 1) +
                          " is not a number from " + std::to_string(m.range[0]) + " to " +
                          std::to_string(m.range[1]));
      return std::nullopt;
    }
    *m.to = *measure;
  }
  return info;
}

void read_v4_line(const std::string& line, int n, TableBuilder& builder, Problems& problems,
                  Counts& counts) {
  const int last_needed = kV4Value + kV4ValueWidth - 1;
  if (static_cast<int>(line.size()) < last_needed) {
    return problems.add(n, "the line has " + std::to_string(line.size()) +
                               " columns; in the GHCN-M version 4 layout the value ends in "
                               "column " +
                               std::to_string(last_needed));
  }
  for (int c : kV4CommaColumns) {
    if (line[static_cast<std::size_t>(c - 1)] != ',') {
      return problems.add(n, "column " + std::to_string(c) +
                                 " is not a comma: the line is not in the GHCN-M version 4 layout");
    }
  }
  const std::string id(trimmed(columns(line, kV4Id, kV4IdWidth)));
  if (id.empty()) return problems.add(n, "the identifier in columns 1-11 is blank");
  const std::string_view date_text = columns(line, kV4Date, kV4DateWidth);
  const std::optional<YearMonth> date = parse_yyyymm(date_text);
  if (!date) {
    return problems.add(n, "year and month " + printable(date_text) + " are not YYYYMM");
  }
  std::optional<StationInfo> info = v4_station_info(line, n, problems);
  if (!info) return;
  std::optional<RawCell> cell =
      value_cell(columns(line, kV4Value, kV4ValueWidth), kV4Trace, problems, n, counts);
  if (!cell) return;
  const char flag = line.size() >= static_cast<std::size_t>(kV4QualityFlag)
                        ? line[static_cast<std::size_t>(kV4QualityFlag - 1)]
                        : ' ';
  if (flag != ' ' && !cell->missing) {
    if (static_cast<unsigned char>(flag) < 0x21 || static_cast<unsigned char>(flag) > 0x7E) {
      return problems.add(n, "the quality-control flag in column 100 is not a printable character");
    }
    cell->flag = flag;
    ++counts.quality_flags[flag];
  }
  builder.add(id, date->year, date->month, *cell, n);
  builder.describe(id, date->year, date->month, std::move(*info), n);
}

void read_v2_line(const std::string& line, const std::string& station, int n, TableBuilder& builder,
                  Problems& problems, Counts& counts) {
  if (static_cast<int>(line.size()) < kV2Length) {
    return problems.add(n, "the line has " + std::to_string(line.size()) +
                               " columns; the GHCN-M version 2 layout has " +
                               std::to_string(kV2Length));
  }
  const std::string year_text(trimmed(columns(line, kV2Year, kV2YearWidth)));
  const std::optional<long long> year = parse_whole(year_text);
  if (!year) return problems.add(n, "year " + printable(year_text) + " is not a whole number");
  std::array<RawCell, kMonths> cells;
  for (int m = 0; m < kMonths; ++m) {
    const std::optional<RawCell> cell = value_cell(
        columns(line, kV2Values + m * kV2ValueWidth, kV2ValueWidth), kV2Trace, problems, n, counts);
    if (!cell) return;
    cells[static_cast<std::size_t>(m)] = *cell;
  }
  for (int m = 0; m < kMonths; ++m) {
    builder.add(station, *year, m + 1, cells[static_cast<std::size_t>(m)], n, year_text);
  }
}

std::vector<std::string> notes(const std::string& what, const Counts& counts) {
  std::vector<std::string> out = {
      what, "values: tenths of a millimetre as the files hold them, in 5-digit files"};
  if (counts.trace > 0) out.push_back("trace: " + count(counts.trace, "value") + " stored as 0");
  if (counts.missing > 0) {
    out.push_back("missing months: " + count(counts.missing, "value") + " of -9999");
  }
  if (!counts.quality_flags.empty()) {
    std::string flags;
    std::size_t all = 0;
    for (const auto& [flag, n] : counts.quality_flags) {
      flags +=
          (flags.empty() ? "" : ", ") + printable(std::string(1, flag)) + " " + std::to_string(n);
      all += n;
    }
    out.push_back("quality-flagged by their quality-control flag: " + count(all, "value") + " (" +
                  flags + ")");
  }
  return out;
}

MonthlyTable finished(TableBuilder& builder, const Problems& problems,
                      std::vector<std::string> first_notes) {
  MonthlyTable table = builder.finish();
  problems.throw_if_any();
  first_notes.insert(first_notes.end(), table.notes.begin(), table.notes.end());
  table.notes = std::move(first_notes);
  return table;
}

}  // namespace

MonthlyTable read_ghcnm4(const std::vector<NamedInput>& files) {
  Problems problems;
  TableBuilder builder(problems, 0);
  Counts counts;
  for (const NamedInput& file : files) {
    problems.set_file(file.name);
    std::string line;
    bool too_long = false;
    for (int n = 1; read_line(*file.in, &line, &too_long); ++n) {
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      read_v4_line(line, n, builder, problems, counts);
    }
  }
  const std::string what =
      "read " + count(files.size(), "file") + ": GHCN-M version 4 monthly precipitation";
  return finished(builder, problems, notes(what, counts));
}

MonthlyTable read_ghcnm2(const NamedInput& file, const std::vector<std::string>& stations) {
  Problems problems;
  problems.set_file(file.name);
  TableBuilder builder(problems, 0);
  Counts counts;
  // The duplicate digits met for each station asked for: one series is
  // read (the first met); a station asked for by 11 digits that has more
  // is refused, with the numbers that ask for each.
  std::vector<std::string> digits(stations.size());
  std::string line;
  bool too_long = false;
  for (int n = 1; read_line(*file.in, &line, &too_long); ++n) {
    for (std::size_t k = 0; k < stations.size(); ++k) {
      if (!line.starts_with(stations[k])) continue;
      const char digit = line.size() > kV2StationWidth ? line[kV2StationWidth] : ' ';
      if (digits[k].find(digit) == std::string::npos) digits[k].push_back(digit);
      if (digit == digits[k].front()) {
        read_v2_line(line, stations[k], n, builder, problems, counts);
      }
      break;
    }
  }
  for (std::size_t k = 0; k < stations.size(); ++k) {
    if (digits[k].empty()) {
      problems.add(0, "station " + stations[k] + " is not in " + file.name);
    } else if (digits[k].size() > 1) {
      std::string series, listed;
      for (char d : digits[k]) {
        series += (series.empty() ? "" : ",") + stations[k] + d;
        listed += (listed.empty() ? "" : ", ") + printable(std::string(1, d));
      }
      problems.add(0, "station " + stations[k] + " has " + std::to_string(digits[k].size()) +
                          " series in " + file.name + " (duplicate digits " + listed +
                          "); ask for one or more by 12 digits: --stations " + series);
    }
  }
  const std::string what = "read " + file.name + ": GHCN-M version 2 precipitation, " +
                           count(stations.size(), "station") + " asked for";
  MonthlyTable table = finished(builder, problems, notes(what, counts));
  // The stations in the order they were asked for.
  const auto place = [&](const Station& s) {
    return std::find(stations.begin(), stations.end(), s.name);
  };
  std::stable_sort(table.stations.begin(), table.stations.end(),
                   [&](const Station& a, const Station& b) { return place(a) < place(b); });
  return table;
}

}  // namespace tovrin::import
