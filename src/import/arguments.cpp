#include "import/arguments.h"

#include <algorithm>
#include <set>

#include "import/problems.h"
#include "import/rainfall_writer.h"
#include "import/stems.h"

namespace tovrin::import {

namespace {

[[noreturn]] void usage_error(std::string message) {
  throw ImportError{kImportUsage, {Problem{"", 0, std::move(message)}}};
}

// Walks the arguments; an option's value follows it or comes after "=".
class ArgumentReader {
 public:
  ArgumentReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

  bool next() { return ++i_ < argc_; }
  std::string arg() const { return argv_[i_]; }

  // True when the current argument is `option` or `option`=...; *value is
  // then what follows.
  bool takes(std::string_view option, std::string* value) {
    const std::string a = arg();
    if (a.starts_with(std::string(option) + "=")) {
      *value = a.substr(option.size() + 1);
      return true;
    }
    if (a != option) return false;
    if (i_ + 1 == argc_) usage_error(std::string(option) + " needs a value");
    *value = argv_[++i_];
    return true;
  }

 private:
  int argc_;
  char** argv_;
  int i_ = 0;
};

char separator_option(const std::string& value) {
  if (value == "," || value == ";") return value[0];
  if (value == "tab" || value == "\\t" || value == "\t") return '\t';
  usage_error("--delimiter " + printable(value) + " is not \",\", \";\" or tab");
}

int scale_option(const std::string& value) {
  static constexpr std::string_view kScales[] = {"1", "10", "100", "1000"};
  static_assert(std::size(kScales) == kMaxScaleDecimals + 1);
  for (std::size_t k = 0; k < std::size(kScales); ++k) {
    if (value == kScales[k]) return static_cast<int>(k);
  }
  usage_error("--scale " + printable(value) + " is not 1, 10, 100 or 1000");
}

DayOrder date_format_option(const std::string& value) {
  if (value == "DMY" || value == "dmy") return DayOrder::kDayFirst;
  if (value == "MDY" || value == "mdy") return DayOrder::kMonthFirst;
  usage_error("--date-format " + printable(value) + " is not DMY or MDY");
}

Unit unit_option(const std::string& value) {
  if (value == "mm") return Unit::kMillimetre;
  if (value == "cm") return Unit::kCentimetre;
  if (value == "in") return Unit::kInch;
  usage_error("--unit " + printable(value) + " is not mm, cm or in");
}

InputFormat format_option(const std::string& value) {
  if (value == "csv") return InputFormat::kCsv;
  if (value == "ghcnm4") return InputFormat::kGhcnm4;
  if (value == "ghcnm2") return InputFormat::kGhcnm2;
  usage_error("--format " + printable(value) + " is not csv, ghcnm4 or ghcnm2");
}

// The station numbers of --stations: 11 digits (every series of the
// station) or 12 (one series, by its duplicate digit), each once; a
// 12-digit number whose station is asked for whole is asked twice.
std::vector<std::string> stations_option(const std::string& value) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    const std::string id = value.substr(start, comma - start);
    const bool digits =
        std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (id.size() != 11 && id.size() != 12)) {
      usage_error("--stations: " + printable(id) +
                  " is not a station number of 11 digits (or 12 with the duplicate digit)");
    }
    for (const std::string& earlier : ids) {
      if (earlier == id) usage_error("--stations names " + id + " twice");
      if (earlier.starts_with(id) || id.starts_with(earlier)) {
        const std::string& whole = earlier.size() < id.size() ? earlier : id;
        const std::string& series = earlier.size() < id.size() ? id : earlier;
        usage_error("--stations names " + series + ", a series of " + whole + ", which it names too");
      }
    }
    ids.push_back(id);
    start = comma + 1;
  }
  return ids;
}

// Reads one option at the reader's argument; false when it is none.  The
// options that are for the CSV only are added to `csv_only`; an option
// given before is refused, except --missing, which may be given for each
// code.
bool read_option(ArgumentReader& r, Arguments& args, std::vector<std::string>& csv_only,
                 std::set<std::string>& seen) {
  ImportOptions& o = args.options;
  std::string value;
  const std::string a = r.arg();
  const std::string name = a.substr(0, a.find('='));
  if (name.starts_with("--") && name != "--missing" && seen.count(name) > 0) {
    usage_error(name + " is given twice");
  }
  seen.insert(name);
  if (a == "--help" || a == "-h") {
    args.help = true;
  } else if (a == "--force") {
    args.force = true;
  } else if (r.takes("--names", &value)) {
    o.names_file = value;
  } else if (r.takes("--format", &value)) {
    o.format = format_option(value);
  } else if (r.takes("--delimiter", &value)) {
    o.csv.separator = separator_option(value);
    csv_only.push_back("--delimiter");
  } else if (r.takes("--columns", &value)) {
    o.csv.columns = parse_given_columns(value);
    csv_only.push_back("--columns");
  } else if (r.takes("--scale", &value)) {
    o.csv.scale_decimals = scale_option(value);
    csv_only.push_back("--scale");
  } else if (r.takes("--missing", &value)) {
    o.csv.missing_codes.push_back(value);
    csv_only.push_back("--missing");
  } else if (r.takes("--date-format", &value)) {
    o.csv.day_order = date_format_option(value);
    csv_only.push_back("--date-format");
  } else if (r.takes("--unit", &value)) {
    o.unit = unit_option(value);
    o.unit_given = true;
    csv_only.push_back("--unit");
  } else if (r.takes("--stations", &value)) {
    o.stations = stations_option(value);
  } else {
    return false;
  }
  return true;
}

// The checks that need every argument.
void check_arguments(const Arguments& args, const std::vector<std::string>& csv_only) {
  const ImportOptions& o = args.options;
  const std::size_t inputs = args.paths.empty() ? 0 : args.paths.size() - 1;
  if (o.format == InputFormat::kGhcnm4 ? inputs < 1 : inputs != 1) {
    usage_error(o.format == InputFormat::kCsv      ? "give the CSV and the output folder"
                : o.format == InputFormat::kGhcnm4 ? "give the GHCN-M files and the output folder"
                                                   : "give the GHCN-M file and the output folder");
  }
  if (o.format != InputFormat::kCsv && !csv_only.empty()) {
    usage_error(csv_only.front() + " is for CSV input only");
  }
  if ((o.format == InputFormat::kGhcnm2) != !o.stations.empty()) {
    usage_error(o.stations.empty() ? "--format ghcnm2 needs --stations ID,..."
                                   : "--stations is for --format ghcnm2 only");
  }
  if (!is_safe_file_name(o.names_file)) {
    usage_error("--names " + printable(o.names_file) +
                " is not a plain file name of at most 40 characters");
  }
  std::string upper = o.names_file;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == kStationsFile) {
    usage_error("--names " + printable(o.names_file) + " is the station table's name");
  }
}

}  // namespace

Arguments parse_arguments(int argc, char** argv) {
  Arguments args;
  std::vector<std::string> csv_only;
  std::set<std::string> seen;
  bool options_done = false;
  ArgumentReader r(argc, argv);
  while (r.next()) {
    const std::string a = r.arg();
    if (options_done || a.size() < 2 || a[0] != '-') {
      args.paths.push_back(a);
    } else if (a == "--") {
      options_done = true;
    } else if (!read_option(r, args, csv_only, seen)) {
      usage_error("unknown option " + a);
    }
  }
  if (!args.help) check_arguments(args, csv_only);
  return args;
}

}  // namespace tovrin::import
