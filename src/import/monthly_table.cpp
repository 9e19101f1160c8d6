#include "import/monthly_table.h"

#include <algorithm>

#include "text/utf8.h"

namespace tovrin::import {

namespace {

constexpr const char* kUnitWords[] = {"whole units", "tenths", "hundredths", "thousandths"};

std::size_t cell_index(int year, int month) {
  return static_cast<std::size_t>((year - kFirstYear) * kMonths + month - 1);
}

}  // namespace

std::string count(std::size_t n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::size_t TableBuilder::source() {
  if (files_.empty() || files_.back() != problems_.file()) files_.push_back(problems_.file());
  return files_.size() - 1;
}

// A station's name in UTF-8 for the files and the summary: as written when
// it is UTF-8, else read as Windows-1252 (and counted); a control character
// (a NUL, an escape ...) is refused.
std::string TableBuilder::readable_name(const std::string& name, int line) {
  std::string readable = name;
  if (!is_utf8(readable)) {
    readable = utf8_from_windows_1252(name);
    ++recoded_;
  }
  for (std::size_t pos = 0; pos < readable.size();) {
    char32_t code = 0;
    pos += static_cast<std::size_t>(utf8_character(readable, pos, &code));
    if (is_control(code)) {
      problems_.add(line, "station name " + printable(name) + " holds a control character");
      break;
    }
  }
  return readable;
}

TableBuilder::Gathered* TableBuilder::station_for(const std::string& name, int line) {
  const auto found = index_.find(name);
  if (found != index_.end()) return &stations_[found->second];
  if (stations_.size() == static_cast<std::size_t>(kMaxGauges)) {
    if (extra_.insert(name).second && first_extra_line_ == 0) {
      first_extra_ = name;
      first_extra_line_ = line;
    }
    early_.erase(name);
    return nullptr;
  }
  index_[name] = stations_.size();
  Gathered& g = stations_.emplace_back();
  g.name = readable_name(name, line);
  const auto early = early_.find(name);
  if (early != early_.end()) {
    g.skipped_years = std::move(early->second);
    early_.erase(early);
  }
  return &g;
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
    } else if (!extra_.count(station)) {
      early_[station].insert(y);
    }
    return;
  }
  Gathered* g = station_for(station, line);
  if (!g) return;
  const std::size_t k = cell_index(y, month);
  const std::size_t from = source();
  if (g->lines[k] != 0) {
    const std::string where = g->sources[k] == from ? "" : " of " + files_[g->sources[k]];
    problems_.add(line, "station " + printable(station) + " year " + std::to_string(year) +
                            " month " + std::to_string(month) + " was already given on line " +
                            std::to_string(g->lines[k]) + where);
    return;
  }
  g->cells[k] = cell;
  g->lines[k] = line;
  g->sources[k] = from;
  if (!cell.missing) {
    int& most = cell.number.decimals <= kMaxAutoDecimals ? max_decimals_ : over_decimals_;
    most = std::max(most, cell.number.decimals);
  }
}

// The decimals of the unit: given, or the fewest that keep every value
// whole; a value with more decimals than may be chosen is refused (and the
// unit is chosen from the others).
int TableBuilder::chosen_decimals(int scale_decimals) {
  if (scale_decimals != kAutoScale) return scale_decimals;
  if (over_decimals_ == 0) return max_decimals_;
  for (const Gathered& g : stations_) {
    for (std::size_t k = 0; k < g.cells.size(); ++k) {
      const RawCell& c = g.cells[k];
      if (g.lines[k] == 0 || c.missing || c.number.decimals <= kMaxAutoDecimals) continue;
      problems_.add(g.lines[k], "value " + c.text + " has " + count(c.number.decimals, "decimal") +
                                    "; give --scale 100 to round it to hundredths (or --scale "
                                    "10, --scale 1)");
    }
  }
  return max_decimals_;
}

Station TableBuilder::converted(const Gathered& g, int decimals) {
  Station s;
  s.name = g.name;
  s.skipped_years = static_cast<int>(g.skipped_years.size());
  for (std::size_t k = 0; k < g.cells.size(); ++k) {
    if (g.lines[k] == 0) continue;
    const int year = kFirstYear + static_cast<int>(k) / kMonths;
    s.first_year = s.first_year == 0 ? year : s.first_year;
    s.last_year = year;
    const RawCell& c = g.cells[k];
    MonthCell& cell = s.cells[k];
    cell.line = g.lines[k];
    if (c.missing) continue;  // 0 "@"
    rounded_ += c.number.decimals > decimals;
    const long long value = in_units(c.number, decimals);
    if (value < kLongMin || value > kLongMax) {
      const std::string in =
          decimals == 0 ? ""
                        : " is " + std::to_string(value) + " " + kUnitWords[decimals] + ", which";
      problems_.add(cell.line, "value " + c.text + in + " does not fit 5 digits (" +
                                   std::to_string(kLongMin) + " to " + std::to_string(kLongMax) +
                                   ")");
    }
    cell.value = static_cast<std::int32_t>(std::clamp<long long>(value, kLongMin, kLongMax));
    cell.flag = c.flag;
  }
  return s;
}

std::string TableBuilder::unit_note(int decimals, bool given) const {
  std::string note = "values: ";
  if (given) {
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

MonthlyTable TableBuilder::finish(int scale_decimals) {
  MonthlyTable table;
  if (first_extra_line_ != 0) {
    problems_.add(first_extra_line_, "station " + printable(first_extra_) + " would be station " +
                                         std::to_string(kMaxGauges + 1) + " of " +
                                         std::to_string(kMaxGauges + extra_.size()) +
                                         "; TOVRIN reads at most " + std::to_string(kMaxGauges));
  }
  table.scale_decimals = chosen_decimals(scale_decimals);
  for (const Gathered& g : stations_) table.stations.push_back(converted(g, table.scale_decimals));
  table.unit_note = unit_note(table.scale_decimals, scale_decimals != kAutoScale);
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
    notes_.push_back("station names: " + count(static_cast<std::size_t>(recoded_), "name") +
                     " not in UTF-8, read as Windows-1252");
  }
  if (stations_.empty() && problems_.empty()) {
    problems_.add(0, "no station has a year from 1899 on; nothing to write");
  }
  table.notes = std::move(notes_);
  return table;
}

}  // namespace tovrin::import
