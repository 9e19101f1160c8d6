#include "import/csv_table.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tovrin::import {

namespace {

bool is_mark(char c) { return c == '*' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Thrown by a reading that meets a date such as 01/02/1990 before it knows
// which number is the day.
struct OrderNeeded {
  int line;
  std::string date;
};

// How the day order of slash dates became known, for the summary.
struct OrderSource {
  DayOrder order = DayOrder::kUnknown;
  int line = 0;      // the line of the date that shows it; 0: --date-format
  std::string date;  // that date
};

// Reads one CSV: its rows into the builder, its counts into the notes.
class CsvTableReader {
 public:
  CsvTableReader(const CsvOptions& options, Problems& problems, OrderSource order)
      : options_(options), problems_(problems), builder_(problems, options.scale_decimals),
        order_(std::move(order)) {}

  MonthlyTable read(std::istream& csv, const std::string& name) {
    CsvReader reader(csv, options_.separator);
    CsvRow first;
    if (!reader.next(&first)) refuse(0, "the CSV is empty; it needs a header line and rows");
    if (!first.problem.empty()) refuse(first.line, first.problem);
    comma_ = reader.separator() != ',';
    columns_ = choose_columns(first.fields, options_.columns, first.line);
    first_line_ = first.line;
    bool rows = false;
    if (!columns_.header) {
      read_row(first);
      rows = true;
    }
    for (CsvRow row; reader.next(&row); rows = true) {
      if (!rows) check_month_dates(row, first.line);
      read_row(row);
    }
    if (!rows) refuse(first.line, "no rows follow the header");
    MonthlyTable table = builder_.finish();
    std::vector<std::string> notes = reading_notes(name, reader.separator());
    notes.push_back(table.unit_note);
    notes.insert(notes.end(), table.notes.begin(), table.notes.end());
    table.notes = std::move(notes);
    return table;
  }

 private:
  // A month column without a year column is read as dates ("Jan 1990");
  // when it holds month numbers instead, the year column is what is
  // missing.
  void check_month_dates(const CsvRow& row, int header_line) const {
    if (!columns_.month_holds_dates || row.fields.size() != columns_.fields) return;
    if (parse_whole(field(row.fields, columns_.date))) {
      refuse(header_line,
             "no year column: the header names neither year nor date (give --columns "
             "year=COLUMN)");
    }
  }

  void read_row(const CsvRow& row) {
    if (!row.problem.empty()) return problems_.add(row.line, row.problem);
    const std::vector<std::string>& f = row.fields;
    if (f.size() != columns_.fields) {
      return problems_.add(
          row.line, std::to_string(f.size()) + " fields where " +
                        (columns_.header ? "the header" : "line " + std::to_string(first_line_)) +
                        " has " + std::to_string(columns_.fields));
    }
    const std::string& station = f[static_cast<std::size_t>(columns_.station)];
    if (station.empty()) return problems_.add(row.line, "the station name is empty");
    const std::optional<StationInfo> info = station_info(f, row.line);
    if (!info) return;
    if (columns_.wide) {
      read_wide(f, station, *info, row.line);
    } else {
      read_long(f, station, *info, row.line);
    }
  }

  bool described() const {
    return columns_.name != kNoColumn || columns_.latitude != kNoColumn ||
           columns_.longitude != kNoColumn || columns_.elevation != kNoColumn;
  }

  // What the row says about its station; nullopt, with the problem added,
  // when a coordinate is not one.
  std::optional<StationInfo> station_info(const std::vector<std::string>& f, int line) {
    StationInfo info;
    if (columns_.name != kNoColumn) info.name = field(f, columns_.name);
    const struct {
      int column;
      const char* what;
      const long long* range;
      std::string* to;
    } measures[] = {
        {columns_.latitude, "latitude", kLatitudeRange, &info.latitude},
        {columns_.longitude, "longitude", kLongitudeRange, &info.longitude},
        {columns_.elevation, "elevation", kElevationRange, &info.elevation},
    };
    for (const auto& m : measures) {
      if (m.column == kNoColumn) continue;
      const std::string text(trimmed(field(f, m.column)));
      if (missing_token(text)) continue;
      const std::optional<Decimal> number = parse_decimal(text, comma_);
      if (m.to == &info.elevation && number &&
          number->units <= kUnknownElevation * kHeldScale) {
        continue;  // the code of an unknown elevation
      }
      const std::optional<std::string> measure = parse_measure(text, comma_, m.range[0], m.range[1]);
      if (!measure) {
        problems_.add(line, std::string(m.what) + " " + printable(text) + " is not a number from " +
                                std::to_string(m.range[0]) + " to " + std::to_string(m.range[1]));
        return std::nullopt;
      }
      *m.to = *measure;
    }
    return info;
  }

  void read_wide(const std::vector<std::string>& f, const std::string& station,
                 const StationInfo& info, int line) {
    const std::optional<long long> year = whole(field(f, columns_.year), "year", line);
    if (!year) return;
    std::array<RawCell, kMonths> cells;
    for (int m = 0; m < kMonths; ++m) {
      const std::optional<RawCell> cell =
          value_cell(field(f, columns_.months[static_cast<std::size_t>(m)]), line, *year);
      if (!cell) return;
      cells[static_cast<std::size_t>(m)] = *cell;
    }
    for (int m = 0; m < kMonths; ++m) {
      builder_.add(station, *year, m + 1, cells[static_cast<std::size_t>(m)], line,
                   field(f, columns_.year));
    }
    if (described()) builder_.describe(station, *year, kMonths, info, line);
  }

  void read_long(const std::vector<std::string>& f, const std::string& station,
                 const StationInfo& info, int line) {
    long long year = 0;
    int month = 0;
    std::string_view year_text;
    if (columns_.date != kNoColumn) {
      const std::string& text = field(f, columns_.date);
      const DateReading date = parse_date(text, order_.order);
      if (date.kind == DateReading::kNeedsOrder) throw OrderNeeded{line, text};
      if (date.kind == DateReading::kNotADate) {
        return problems_.add(line, "date " + printable(text) +
                                       " is not a month in a form tovrin-import reads (such as "
                                       "1990-01, 199001, 01/1990, 31.01.1990 or Jan 1990)");
      }
      if (date.shows != DayOrder::kUnknown) order_ = {date.shows, line, text};
      order_used_ = order_used_ || std::count(text.begin(), text.end(), '/') == 2;
      year = date.month.year;
      month = date.month.month;
    } else {
      const std::optional<long long> y = whole(field(f, columns_.year), "year", line);
      const std::optional<long long> m = y ? whole(field(f, columns_.month), "month", line) : y;
      if (!m) return;
      if (*m < 1 || *m > kMonths) {
        return problems_.add(line, "month " + shown_whole(*m, field(f, columns_.month)) +
                                       " is outside 1-12");
      }
      year = *y;
      year_text = field(f, columns_.year);
      month = static_cast<int>(*m);
    }
    std::optional<RawCell> cell = value_cell(field(f, columns_.value), line, year);
    if (!cell || !flag_column(f, line, &*cell)) return;
    builder_.add(station, year, month, *cell, line, year_text);
    if (described()) builder_.describe(station, year, month, info, line);
  }

  static const std::string& field(const std::vector<std::string>& f, int index) {
    return f[static_cast<std::size_t>(index)];
  }

  std::optional<long long> whole(const std::string& text, const char* what, int line) {
    const std::optional<long long> v = parse_whole(text);
    if (!v) problems_.add(line, std::string(what) + " " + printable(text) + " is not a whole number");
    return v;
  }

  // The missing-value word or code `text` stands for, as the summary names
  // it; nullopt when it stands for none.
  std::optional<std::string> missing_token(const std::string& text) const {
    if (text.empty()) return "empty";
    const std::string u = upper(text);
    if (u == "NA" || u == "NAN" || u == "N/A") return printable(text);
    const std::optional<Decimal> number = parse_decimal(text, comma_);
    for (const std::string& code : options_.missing_codes) {
      if (text == code) return printable(code);
      const std::optional<Decimal> c = parse_decimal(code, comma_);
      if (number && c && number->units == c->units) return printable(code);
    }
    return std::nullopt;
  }

  // The cell of `field_text`, or nullopt with the problem added.  Missing
  // cells and marks are counted for the summary when `year` is kept.
  std::optional<RawCell> value_cell(const std::string& field_text, int line, int year) {
    const bool counted = year >= kFirstYear;
    const std::string text(trimmed(field_text));
    RawCell cell;
    if (const std::optional<std::string> token = missing_token(text)) {
      missing_[*token] += counted;
      cell.missing = true;
      cell.flag = kNoValueFlag;
      return cell;
    }
    std::optional<Decimal> number = parse_decimal(text, comma_);
    std::string digits = text;
    if (!number && text.size() > 1 && is_mark(text.back())) {
      digits.pop_back();
      number = parse_decimal(digits, comma_);
      if (number) cell.flag = text.back();
    }
    if (!number) {
      std::string hint;
      if (!comma_ && text.find(',') != std::string::npos) {
        hint = " (a decimal comma needs \";\" or tab as the separator)";
      }
      problems_.add(line, "value " + printable(text) + " is not a number" + hint);
      return std::nullopt;
    }
    if (number->negative) {
      problems_.add(line, "value " + digits +
                              " is negative; if it marks a missing month, give "
                              "--missing " +
                              digits);
      return std::nullopt;
    }
    if (!one_decimal_mark(digits, line)) return std::nullopt;
    if (cell.flag != kObservedFlag) marks_[cell.flag] += counted;
    comma_used_ = comma_used_ || digits.find(',') != std::string::npos;
    cell.number = *number;
    cell.text = digits;
    return cell;
  }

  // A file writes its values with one decimal mark: a value with a point
  // after values with a comma (or the other way round) is refused, since
  // one of the two is likely a thousands separator ("1.500" beside "12,5"
  // is 1500, not 1.5).  False, with the problem added, for such a value.
  bool one_decimal_mark(const std::string& digits, int line) {
    const char mark = digits.find(',') != std::string::npos   ? ','
                      : digits.find('.') != std::string::npos ? '.'
                                                              : '\0';
    if (mark == '\0') return true;
    if (first_mark_ == '\0') {
      first_mark_ = mark;
      first_mark_line_ = line;
      first_mark_value_ = digits;
      return true;
    }
    if (mark == first_mark_) return true;
    const auto name = [](char m) { return m == ',' ? "decimal comma" : "decimal point"; };
    problems_.add(line, "value " + digits + " has a " + name(mark) + " but line " +
                            std::to_string(first_mark_line_) + " has a " + name(first_mark_) +
                            " (" + first_mark_value_ + "): write every value with one decimal "
                            "mark and no thousands separator");
    return false;
  }

  // Sets the cell's flag from the flag column, when there is one; false when
  // the flag is wrong.
  bool flag_column(const std::vector<std::string>& f, int line, RawCell* cell) {
    if (columns_.flag == kNoColumn) return true;
    const std::string& text = field(f, columns_.flag);
    if (text.empty() || cell->missing) return true;
    if (text.size() > 1) {
      problems_.add(line, "flag " + printable(text) + " is longer than one character");
      return false;
    }
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x20 || c >= 0x7F) {
      problems_.add(line, "flag " + printable(text) + " is not a printable character");
      return false;
    }
    if (cell->flag != kObservedFlag) {
      problems_.add(line, "value " + cell->text + std::string(1, cell->flag) +
                              " carries a mark and the flag column " + printable(text) + " too");
      return false;
    }
    cell->flag = text[0];
    return true;
  }

  std::vector<std::string> reading_notes(const std::string& name, char separator) const {
    std::string source = "read " + name + ": separator " + printable(separator_name(separator));
    if (comma_used_) source += ", decimal comma";
    source +=
        columns_.header ? ", header on line " + std::to_string(first_line_) : ", no header line";
    std::vector<std::string> notes = {source};
    notes.push_back(columns_.wide ? "layout: one row per station and year, 12 month columns"
                                  : "layout: one row per station and month");
    notes.push_back("columns: " + columns_.chosen);
    if (!columns_.ignored.empty()) notes.push_back("ignored columns: " + joined(columns_.ignored));
    if (order_used_) {
      const bool day_first = order_.order == DayOrder::kDayFirst;
      notes.push_back(std::string("dates: ") + (day_first ? "DD/MM/YYYY, day first" : "MM/DD/YYYY, month first") +
                      (order_.line == 0 ? ", as --date-format says"
                                        : ", as line " + std::to_string(order_.line) + " shows (" +
                                              printable(order_.date) + ")"));
    }
    if (const std::string missing = tally(missing_, "cell"); !missing.empty()) {
      notes.push_back("missing months: " + missing);
    }
    std::map<std::string, std::size_t> marks;
    for (const auto& [mark, n] : marks_) marks[printable(std::string(1, mark))] = n;
    if (const std::string marked = tally(marks, "value"); !marked.empty()) {
      notes.push_back("quality-flagged by a mark after the value: " + marked);
    }
    return notes;
  }

  static std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
  }

  // "34 cells ("NA" 30, empty 4)"; "" when every count is 0.
  static std::string tally(const std::map<std::string, std::size_t>& counts,
                           const std::string& noun) {
    std::size_t all = 0;
    std::vector<std::string> parts;
    for (const auto& [what, n] : counts) {
      if (n == 0) continue;
      all += n;
      parts.push_back(what + " " + std::to_string(n));
    }
    return all == 0 ? "" : count(all, noun) + " (" + joined(parts) + ")";
  }

  const CsvOptions& options_;
  Problems& problems_;
  TableBuilder builder_;
  ColumnChoice columns_;
  int first_line_ = 0;
  bool comma_ = false;  // a decimal comma is read
  bool comma_used_ = false;
  OrderSource order_;        // of dates such as 01/02/1990
  bool order_used_ = false;  // such dates were read
  char first_mark_ = '\0';  // the decimal mark of the first value with one
  int first_mark_line_ = 0;
  std::string first_mark_value_;
  std::map<std::string, std::size_t> missing_;
  std::map<char, std::size_t> marks_;
};

}  // namespace

namespace {

// Back to the start of the CSV; false when it cannot go there.
bool rewind(std::istream& csv) {
  csv.clear();
  csv.seekg(0);
  return !csv.fail();
}

// The first date of the CSV's date column (as the first line chooses the
// columns) that shows which number of a slash date is the day.
OrderSource first_date_showing_order(std::istream& csv, const CsvOptions& options) {
  CsvReader reader(csv, options.separator);
  CsvRow row;
  if (!reader.next(&row) || !row.problem.empty()) return {};
  const ColumnChoice columns = choose_columns(row.fields, options.columns, row.line);
  if (columns.date == kNoColumn) return {};
  const auto date_of = [&](const CsvRow& r) -> OrderSource {
    if (!r.problem.empty() || r.fields.size() != columns.fields) return {};
    const std::string& text = r.fields[static_cast<std::size_t>(columns.date)];
    return {parse_date(text, DayOrder::kUnknown).shows, r.line, text};
  };
  if (!columns.header && date_of(row).order != DayOrder::kUnknown) return date_of(row);
  while (reader.next(&row)) {
    const OrderSource found = date_of(row);
    if (found.order != DayOrder::kUnknown) return found;
  }
  return {};
}

MonthlyTable read_in_order(std::istream& csv, const std::string& name, const CsvOptions& options,
                           const OrderSource& order) {
  Problems problems;
  problems.set_file(name);
  MonthlyTable table = CsvTableReader(options, problems, order).read(csv, name);
  problems.throw_if_any();
  return table;
}

}  // namespace

MonthlyTable read_csv_table(std::istream& csv, const std::string& name, const CsvOptions& options) {
  return named(name, [&] {
    try {
      return read_in_order(csv, name, options, {options.day_order, 0, ""});
    } catch (const OrderNeeded& need) {
      OrderSource found;
      if (rewind(csv)) found = first_date_showing_order(csv, options);
      if (found.order == DayOrder::kUnknown || !rewind(csv)) {
        refuse(need.line, "date " + printable(need.date) +
                              " may be day/month/year or month/day/year, and no date of the file "
                              "has a day over 12 to tell: give --date-format DMY or "
                              "--date-format MDY");
      }
      return read_in_order(csv, name, options, found);
    }
  });
}

}  // namespace tovrin::import
