#include "import/monthly_table.h"

#include <algorithm>

#include "text/utf8.h"

namespace tovrin::import {

namespace {

constexpr const char* kUnitWords[] = {"whole units", "tenths", "hundredths", "thousandths"};
constexpr long long kPowers[] = {1, 10, 100, 1000, 10000};

// A number held as Decimal units, written back with `decimals` decimals
// (at most kHeldDecimals): 123456000 with 1 is "12345.6".
std::string decimal_text(long long units, int decimals) {
  const long long magnitude = units < 0 ? -units : units;
  std::string text = units < 0 ? "-" : "";
  text += std::to_string(magnitude / kPowers[kHeldDecimals]);
  if (decimals > 0) {
    const std::string fraction = std::to_string(kPowers[kHeldDecimals] + magnitude % kPowers[kHeldDecimals]);
    text += '.';
    text.append(fraction, 1, static_cast<std::size_t>(decimals));  // past the leading 1
  }
  return text;
}

}  // namespace

std::string count(std::size_t n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

TableBuilder::Gathered& TableBuilder::Gathering::at(int year, int month) {
  if (years.empty()) base_year = year;
  if (year < base_year) {
    years.insert(years.begin(), static_cast<std::size_t>(base_year - year), Year{});
    base_year = year;
  }
  const auto k = static_cast<std::size_t>(year - base_year);
  if (k >= years.size()) years.resize(k + 1);
  return years[k][static_cast<std::size_t>(month - 1)];
}

std::uint32_t TableBuilder::source() {
  if (files_.empty() || files_.back() != problems_.file()) files_.push_back(problems_.file());
  return static_cast<std::uint32_t>(files_.size() - 1);
}

// A name in UTF-8 for the files and the summary: as written when it is
// UTF-8, else read as Windows-1252 (and counted); a control character (a
// NUL, an escape ...) is refused.
std::string TableBuilder::readable_name(const std::string& name, int line, const char* what) {
  std::string readable = name;
  if (!is_utf8(readable)) {
    readable = utf8_from_windows_1252(name);
    ++recoded_;
  }
  for (std::size_t pos = 0; pos < readable.size();) {
    char32_t code = 0;
    pos += static_cast<std::size_t>(utf8_character(readable, pos, &code));
    if (is_control(code)) {
      problems_.add(line, std::string(what) + " " + printable(name) + " holds a control character");
      break;
    }
  }
  return readable;
}

TableBuilder::Gathering& TableBuilder::station_for(const std::string& name, int line) {
  const auto found = index_.find(name);
  if (found != index_.end()) return stations_[found->second];
  index_[name] = stations_.size();
  Gathering& g = stations_.emplace_back();
  g.key = name;
  g.name = readable_name(name, line, "station name");
  const auto early = early_.find(name);
  if (early != early_.end()) {
    g.skipped_years = std::move(early->second);
    early_.erase(early);
  }
  return g;
}

void TableBuilder::add(const std::string& station, long long year, int month, const RawCell& cell,
                       int line, std::string_view year_text) {
  if (year > kLastYear) {
    problems_.add(line, "year " + shown_whole(year, year_text) + " is after " +
                            std::to_string(kLastYear) + ", the last year TOVRIN can hold");
    return;
  }
  if (year < kEarliestYear) {
    problems_.add(line, "year " + shown_whole(year, year_text) + " is not a four-digit year");
    return;
  }
  const int y = static_cast<int>(year);  // 1000 to 2098 from here on
  if (y < kFirstYear) {
    const auto found = index_.find(station);
    if (found != index_.end()) {
      stations_[found->second].skipped_years.insert(y);
    } else {
      early_[station].insert(y);
    }
    return;
  }
  if (!cell.missing && scale_decimals_ == kAutoScale && cell.number.decimals > kMaxAutoDecimals) {
    problems_.add(line, "value " + cell.text + " has " + count(cell.number.decimals, "decimal") +
                            "; give --scale 100 to round it to hundredths (or --scale 10, "
                            "--scale 1)");
    return;
  }
  if (!cell.missing && cell.number.units / kPowers[kHeldDecimals] > kLongMax) {
    problems_.add(line, "value " + cell.text + " does not fit 5 digits (" +
                            std::to_string(kLongMin) + " to " + std::to_string(kLongMax) + ")");
    return;
  }
  Gathering& g = station_for(station, line);
  Gathered& c = g.at(y, month);
  const std::uint32_t from = source();
  if (c.line != 0) {
    const std::string where = c.source == from ? "" : " of " + files_[c.source];
    problems_.add(line, "station " + printable(station) + " year " + std::to_string(year) +
                            " month " + std::to_string(month) + " was already given on line " +
                            std::to_string(c.line) + where);
    return;
  }
  c.line = line;
  c.source = from;
  c.missing = cell.missing;
  c.flag = cell.flag;
  if (cell.missing) return;
  c.units = cell.number.units;
  c.decimals = static_cast<std::int8_t>(std::min(cell.number.decimals, kMaxScaleDecimals + 1));
  if (cell.number.decimals <= kMaxAutoDecimals) {
    max_decimals_ = std::max(max_decimals_, cell.number.decimals);
  }
}

void TableBuilder::describe(const std::string& station, long long year, int month,
                            StationInfo info, int line) {
  if (!info.name.empty()) info.name = readable_name(info.name, line, "name");
  Described& d = described_[station];
  const long long when = year * kMonths + month - 1;
  const std::array<std::string*, 4> given = {&info.name, &info.latitude, &info.longitude,
                                             &info.elevation};
  const std::array<std::string*, 4> kept = {&d.info.name, &d.info.latitude, &d.info.longitude,
                                            &d.info.elevation};
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (given[k]->empty() || when < d.when[k]) continue;
    *kept[k] = std::move(*given[k]);
    d.when[k] = when;
  }
}

// The decimals of the unit: given, or the fewest that keep every value
// whole (values with more than 2 were refused as they came).
int TableBuilder::chosen_decimals() const {
  return scale_decimals_ == kAutoScale ? max_decimals_ : scale_decimals_;
}

Station TableBuilder::converted(const Gathering& g, int decimals) {
  Station s;
  s.name = g.name;
  s.skipped_years = static_cast<int>(g.skipped_years.size());
  const auto described = described_.find(g.key);
  if (described != described_.end()) s.info = described->second.info;
  // The years held run from the first with a cell to the last.
  std::size_t first = 0;
  std::size_t last = g.years.size();
  const auto empty = [](const Year& y) {
    return std::all_of(y.begin(), y.end(), [](const Gathered& c) { return c.line == 0; });
  };
  while (first < last && empty(g.years[first])) ++first;
  while (last > first && empty(g.years[last - 1])) --last;
  s.first_year = g.base_year + static_cast<int>(first);
  s.last_year = g.base_year + static_cast<int>(last) - 1;
  s.cells.resize((last - first) * kMonths);
  for (std::size_t y = first; y < last; ++y) {
    for (int m = 1; m <= kMonths; ++m) {
      const Gathered& c = g.years[y][static_cast<std::size_t>(m - 1)];
      MonthCell& cell = s.at(g.base_year + static_cast<int>(y), m);
      cell.line = c.line;
      if (c.line == 0 || c.missing) continue;  // 0 "@"
      rounded_ += c.decimals > decimals;
      const long long value = in_units(Decimal{c.units, c.decimals, false}, decimals);
      if (value < kLongMin || value > kLongMax) {
        const std::string text = decimal_text(c.units, std::min<int>(c.decimals, kHeldDecimals));
        const std::string in =
            decimals == 0 ? ""
                          : " is " + std::to_string(value) + " " + kUnitWords[decimals] + ", which";
        problems_.add(cell.line, "value " + text + in + " does not fit 5 digits (" +
                                     std::to_string(kLongMin) + " to " + std::to_string(kLongMax) +
                                     ")");
      }
      cell.value = static_cast<std::int32_t>(std::clamp<long long>(value, kLongMin, kLongMax));
      cell.flag = c.flag;
    }
  }
  return s;
}

std::string TableBuilder::unit_note(int decimals) const {
  std::string note = "values: ";
  if (scale_decimals_ != kAutoScale) {
    note += "stored in " + std::string(kUnitWords[decimals]) + " as --scale says";
    if (rounded_ > 0)
      note += ", " + count(static_cast<std::size_t>(rounded_), "value") + " rounded";
  } else if (decimals == 0) {
    note += "whole numbers, stored as they are";
  } else {
    note += "up to " + count(static_cast<std::size_t>(decimals), "decimal") + ", stored in " +
            kUnitWords[decimals] + " so that every value is whole";
  }
  return note;
}

MonthlyTable TableBuilder::finish() {
  MonthlyTable table;
  table.scale_decimals = chosen_decimals();
  table.stations.reserve(stations_.size());
  for (const Gathering& g : stations_) table.stations.push_back(converted(g, table.scale_decimals));
  table.unit_note = unit_note(table.scale_decimals);
  std::size_t skipped = 0;
  for (const Station& s : table.stations) skipped += static_cast<std::size_t>(s.skipped_years);
  for (const auto& [name, years] : early_) skipped += years.size();
  if (skipped > 0) {
    notes_.push_back("years before 1899: " + count(skipped, "station-year") + " skipped");
  }
  for (const auto& [name, years] : early_) {
    notes_.push_back("station " + printable(name) + ": every year is before 1899; no file");
  }
  if (recoded_ > 0) {
    notes_.push_back("names: " + count(static_cast<std::size_t>(recoded_), "name") +
                     " not in UTF-8, read as Windows-1252");
  }
  if (stations_.empty() && problems_.empty()) {
    problems_.add(0, "no station has a year from 1899 on; nothing to write");
  }
  table.notes = std::move(notes_);
  return table;
}

}  // namespace tovrin::import
