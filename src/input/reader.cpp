#include "input/reader.h"

#include <algorithm>
#include <vector>

#include "input/rainfall_format.h"
#include "text/layout.h"
#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

void take_field(std::string& line, std::string& field) {
  field.assign(kFieldWidth, ' ');
  const std::size_t length = line.size();
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return;
  bool quoting = line[start] == '\'';
  std::size_t end = start;
  for (std::size_t at = start; at < length; ++at) {
    const char c = line[at];
    if (quoting && at > start && c == '\'') quoting = false;
    if (c == ' ' && !quoting) break;
    end = at;
  }
  const std::size_t n = std::min<std::size_t>(end - start + 1, kFieldWidth);
  field.replace(0, n, line, start, n);
  // The rest of the line moves to the front, padded with blanks to its length.
  std::string rest = line.substr(end + 1);
  rest.resize(length, ' ');
  line = std::move(rest);
}

void count_fields(std::string& line, int& field_count, char& last_initial) {
  field_count = 0;
  std::string field;
  for (;;) {
    take_field(line, field);
    if (all_blank(field)) return;
    ++field_count;
    if (all_blank(line)) {
      last_initial = field[0];
      return;
    }
  }
}

void derive_label(const std::string& name, std::string& label) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0) return;  // no part before a "."
  label.resize(kLabelWidth, ' ');
  const std::size_t stem = std::min<std::size_t>(dot, kLabelWidth);
  if (stem == kLabelWidth) {
    // Characters 3 to 8 only; the first two label characters stay as they are.
    label.replace(2, 6, name, 2, 6);
  } else {
    label.replace(kLabelWidth - stem, stem, name, 0, stem);
  }
}

namespace {

// One rainfall file being read: its name, its stream and the line count, for
// the messages.
class RainfallFile {
 public:
  RainfallFile(std::string name, std::unique_ptr<std::istream> in)
      : name_(std::move(name)), in_(std::move(in)) {}

  // The next line, without its line end; false at the end of the file.
  bool next(std::string& line) {
    if (!read_text_line(*in_, line)) return false;
    ++line_number_;
    return true;
  }

  // Reads `line` with `layout`; stops the program when a number is unreadable.
  void parse(const fmt::Layout& layout, const std::string& line,
             const std::vector<fmt::Target>& targets) const {
    fmt::ReadError error;
    if (layout.read(line, targets, &error)) return;
    stop(StopReason::kRainfallNumberUnreadable,
         {name_, std::to_string(line_number_), std::to_string(error.first_column),
          std::to_string(error.first_column + error.width - 1)});
  }

  const std::string& name() const { return name_; }
  int line_number() const { return line_number_; }

 private:
  std::string name_;
  std::unique_ptr<std::istream> in_;
  int line_number_ = 0;
};

// The header record: the years it announces, the real that is only echoed
// (in the short-file stop), and whether its values are 5 digits.
void read_header(RainfallFile& file, RainfallRecord& record) {
  std::string line;
  if (!file.next(line)) stop(StopReason::kRainfallFileEmpty, {file.name()});
  record.long_values = rainfall::has_long_marker(line);
  file.parse(rainfall::header_layout(), line,
             {&record.first_year, &record.last_year, &record.echoed_real});
}

// The console line that says a file's yearly records carry other years than
// the ones they are stored as (the first such line only; the values are
// stored by position all the same).
void warn_year_field(std::ostream& console, const RainfallFile& file, int expected, int found) {
  static const fmt::Layout kLine{"(A)"};
  fmt::write(console, kLine,
             {" RAINFALL FILE " + file.name() + ", LINE " + std::to_string(file.line_number()) +
              ": YEAR " + std::to_string(found) + " FOUND WHERE " + std::to_string(expected) +
              " IS EXPECTED - YEARS FOLLOW THE ORDER OF THE LINES"});
}

// The console line that says the file-names file lists more files than are
// read.
void warn_names_left_out(std::ostream& console, int more) {
  static const fmt::Layout kLine{"(A)"};
  if (more == 0) return;
  fmt::write(console, kLine,
             {" ONLY THE FIRST " + std::to_string(rainfall::kNamesUsed) +
              " FILES OF THE FILE-NAMES FILE ARE USED - " + std::to_string(more) +
              (more == 1 ? " MORE IS" : " MORE ARE") + " LEFT OUT"});
}

// The short-file stop: the label and header values, then the message.
[[noreturn]] void stop_short_file(std::ostream& console, const std::string& label,
                                  const RainfallRecord& record) {
  static const fmt::Layout kShort{"(A8,2I5,F8.0)"};
  fmt::write(console, kShort, {label, record.first_year, record.last_year, record.echoed_real});
  stop(StopReason::kRainfallFileShort);
}

// The yearly records that follow the header, by position.
void read_records(RainfallFile& file, RainfallRecord& record, const std::string& label,
                  std::ostream& console) {
  const fmt::Layout& layout = rainfall::record_layout(record.long_values);
  int first_slot = year_slot(record.first_year);
  const int last_slot = year_slot(record.last_year);
  std::string line;
  // Years before 1899 are read and discarded (only those the file holds).
  if (first_slot < 1) {
    const int announced = std::max(0, last_slot - first_slot + 1);
    const int skip = std::min(1 - first_slot, announced);
    for (int n = 0; n < skip; ++n) {
      if (!file.next(line)) stop_short_file(console, label, record);
    }
    first_slot = 1;
  }
  int year_field = 0;
  int values[kMonths];
  char flags[kMonths];
  std::vector<fmt::Target> targets = {&year_field};
  for (int month = 0; month < kMonths; ++month) {
    targets.emplace_back(&values[month]);
    targets.emplace_back(&flags[month]);
  }
  bool told = false;
  for (int slot = first_slot; slot <= last_slot; ++slot) {
    if (!file.next(line)) stop_short_file(console, label, record);
    file.parse(layout, line, targets);
    if (!told && year_field != kFirstYear + slot - 1) {
      warn_year_field(console, file, kFirstYear + slot - 1, year_field);
      told = true;
    }
    record.values.insert(record.values.end(), values, values + kMonths);
    record.flags.append(flags, kMonths);
  }
}

void read_one_gauge(GaugeData& data, YearWindow& window, int gauge, FileSystem& files,
                    std::ostream& report, std::ostream& console, const ReadRequest& request) {
  static const fmt::Layout kName{"(A40)"};
  static const fmt::Layout kListed{"(5X,A40)"};
  const std::string file_name = data.file_names[gauge - 1];
  derive_label(file_name, data.labels[gauge - 1]);
  const std::string name = trim_trailing(file_name);
  if (!files.exists(name)) {
    fmt::write(console, kName, {file_name});
    stop(StopReason::kDataFileNotFound);
  }
  if (request.reading == Reading::kFirst) {
    ++data.gauge_count;
    fmt::write(report, kListed, {data.file_names[gauge - 1]});
  }
  const RainfallRecord record =
      read_rainfall_file(files, name, data.labels[gauge - 1], console);
  window.widen(record.stored_first_year(), record.last_year);
  data.files[gauge - 1] = {record.first_year, record.last_year, record.long_values};
  std::size_t at = 0;
  for (int year = record.stored_first_year(); year <= record.last_year; ++year) {
    for (int month = 1; month <= kMonths; ++month, ++at) {
      data.value(year_slot(year), gauge, month) = record.values[at];
      data.flag(year_slot(year), gauge, month) = record.flags[at];
    }
  }
}

}  // namespace

RainfallRecord read_rainfall_file(FileSystem& files, const std::string& name,
                                  const std::string& label, std::ostream& console) {
  OpenFailure why = OpenFailure::kNone;
  std::unique_ptr<std::istream> in = files.open_read(name, &why);
  if (!in) {
    static const fmt::Layout kLine{"(A)"};
    const char* reason =
        why == OpenFailure::kNotRegular ? " IS NOT A REGULAR FILE" : " CANNOT BE READ";
    fmt::write(console, kLine, {" RAINFALL FILE " + name + reason});
    stop(StopReason::kDataFileCannotBeOpened);
  }
  RainfallFile file(name, std::move(in));
  RainfallRecord record;
  read_header(file, record);
  if (record.first_year <= 0 || record.last_year <= 0) {
    stop(StopReason::kRainfallFileWithoutYears, {name});
  }
  if (record.first_year > kLastYear || record.last_year > kLastYear) {
    stop(StopReason::kRainfallYearsAfterLast, {name, std::to_string(kLastYear)});
  }
  read_records(file, record, label, console);
  return record;
}

void read_gauges(GaugeData& data, YearWindow& window, std::istream& names, FileSystem& files,
                 std::ostream& report, std::ostream& console, const ReadRequest& request) {
  int more = 0;
  const std::vector<std::string> listed = rainfall::read_names(names, &more);
  warn_names_left_out(console, more);
  for (int gauge = 1; gauge <= static_cast<int>(listed.size()); ++gauge) {
    data.file_names[gauge - 1] = listed[static_cast<std::size_t>(gauge - 1)];
    read_one_gauge(data, window, gauge, files, report, console, request);
  }
  names.clear();
  names.seekg(0);
}

}  // namespace tovrin
