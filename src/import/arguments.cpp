#include "import/arguments.h"

#include <algorithm>
#include <cctype>

#include "import/problems.h"
#include "import/rainfall_writer.h"
#include "import/stems.h"

namespace tovrin::import {

namespace {

// The options, numbered for the one switch that takes their values.
enum Option : int {
  kForce = 1,
  kNames,
  kFormat,
  kDelimiter,
  kColumns,
  kUnit,
  kScale,
  kMissing,
  kDateFormat,
  kStations,
  kHelp,
};

// The modes: the formats, in the order of InputFormat.
enum Mode : int { kCsvMode, kGhcnm4Mode, kGhcnm2Mode };
constexpr cli::ModeSet kCsv = cli::mode_bit(kCsvMode);
constexpr cli::ModeSet kGhcnm2 = cli::mode_bit(kGhcnm2Mode);
constexpr cli::ModeSet kEvery = kCsv | cli::mode_bit(kGhcnm4Mode) | kGhcnm2;

constexpr std::string_view kHelpStart = R"usage(usage: tovrin-import [options] CSV OUTDIR
       tovrin-import [options] --format ghcnm4 FILE... OUTDIR
       tovrin-import [options] --format ghcnm2 FILE --stations ID,... OUTDIR

Turns monthly rain-gauge records into TOVRIN rainfall files: one STEM.DAT
per station (any number of stations), STATIONS.CSV and a file-names file
listing them, in OUTDIR (created if needed).  Run TOVRIN in OUTDIR and
give it the file-names file (TOVRIN's session reads the first 20).

)usage";

constexpr std::string_view kHelpEnd = R"usage(Each option may be given once, except --missing.

The CSV
  A header line names the columns; then one row per station and month, or
  one row per station and year with 12 month columns.  A column is found
  by its name, in any case, with or without "_", "-", "." and blanks, text
  in brackets left out ("Precipitation (mm)"); failing that, by a word its
  name holds ("Monthly precipitation", "Gauge ID"):
    station   station, station_id, id (words: station, gauge, site)
    year      year, with month: month; or instead date (a month column
              without a year column holds dates)
    value     value, precipitation, prcp, rain, rainfall
    flag      flag, quality or qc (optional)
    months    jan ... dec, january ... december, 1 ... 12, m1 ... m12
    name      station_name or name: the station's name beside its
              identifier; a name column is the station when no other is
              ("Station name;Date;Precipitation (mm)")
    latitude, longitude, elevation   lat, lon, elev or altitude too
  Every role missing is named in one message.  Other columns are ignored
  and named in the summary.  The separator is a comma, a semicolon or a
  tab.  Blank lines are skipped; LF and CR LF line ends and a UTF-8
  byte-order mark are accepted; blanks around fields are dropped; a field
  may be in double quotes ("" for a quote inside; it cannot span lines).
    dates     199001, 19900131, 1990-01, 1990-1, 1990-01-31, 1990/01,
              01/1990, 01.1990, 31.01.1990 (dotted dates are day first),
              Jan 1990, January 1990; 31/01/1990 or 01/31/1990 in the
              order a date with a number over 12 shows, else --date-format
    values    numbers with a decimal point, or a decimal comma when the
              separator is ";" or tab, one mark for the whole file (a file
              with 1.500 and 12,5 is refused: no thousands separators); in
              one unit (--unit); stored as whole numbers in the smallest
              unit that keeps every value (1, 0.1 or 0.01 of it), 5 digits
              wide when a value of a station needs it (up to 99999).  One
              mark right after a value (80.2*, 12E) becomes its flag.
    missing   an empty cell, NA, NaN, N/A or a --missing code: 0 with the
              flag "@".  A negative value that is not a --missing code is
              refused.
    years     four digits; before 1899 skipped (counted in the summary),
              as TOVRIN skips them; after 2098 refused
    flag      empty for an observed value, else one printable character,
              kept as it is ("@" and "+" mean missing to TOVRIN, any other
              quality-flagged: present but not intact)
  A second value for the same station, year and month is refused.  Every
  wrong row is named with its line (the first 20, then how many more), and
  then nothing is written.

The GHCN-M formats (values in tenths of a mm, 5-digit files)
  ghcnm4    version 4 monthly precipitation: one CSV file per station in
            fixed columns; trace (-1) is stored as 0, observed; a quality-
            control flag that is not blank makes the value quality-flagged;
            the name, latitude, longitude and elevation of the line of the
            latest month go into STATIONS.CSV
  ghcnm2    version 2 (v2.prcp): one file of many stations, a station and
            year a line; -9999 is missing, trace (-8888) is stored as 0.  A
            station with several duplicate series is asked for by 12 digits.

The files written
  STEM.DAT  A station name of 1 to 7 letters and digits is its own stem.
            Other names give 7 of their letters and digits (accented letters
            as plain ones, o for ö; an identifier, mostly digits, gives its
            last 7), and stations that would share a stem keep what tells
            them apart.  Header: the stem, first year, last year, "0.", and
            " L" when the values are 5 digits wide.  Then one record for
            every year from the station's first to its last: the stem, the
            year, 12 values each followed by its flag; a month without a
            value is 0 with the flag "@".
  STATIONS.CSV  per station: its identifier, file, first and last year,
            unit (0.1 mm, 1 mm, 0.01 in ...), digits, the months observed,
            flagged (quality-flagged) and missing, the years before 1899,
            and its name, latitude, longitude and elevation where the
            source gives them; the summary shows the same table.
  GAUGES.LST  the rainfall file names, stations in the order of their
            first row from 1899 on (TOVRIN's stations A, B, C ...).
  Station names not in UTF-8 are read as Windows-1252; a name with a
  control character is refused.

Writing: every file goes to a temporary first, and only when all are
written are they renamed into place, the file-names file last; a failure
leaves OUTDIR as it was.  A file already in OUTDIR is replaced only with
--force, a link or folder in the way never is, and an input never is.
An input must be a regular file of at most 1 GiB.

Exit status: 0 done; 1 input refused (nothing written) or output not
written; 2 wrong command line.
)usage";

cli::Program make_declaration() {
  using cli::Takes;
  cli::Program p;
  p.name = "tovrin-import";
  p.options = {
      {kForce, "force", Takes::kNothing, "", "replace files that already exist in OUTDIR", 0,
       kEvery},
      {kNames, "names", Takes::kValue, "FILE",
       "name of the file-names file (default GAUGES.LST); a plain\n"
       "file name of at most 40 characters",
       0, kEvery},
      {kFormat, "format", Takes::kValue, "F", "csv (the default), ghcnm4 or ghcnm2 (see below)", 0,
       kEvery},
      {kDelimiter, "delimiter", Takes::kValue, "D",
       "the CSV's separator: \",\" \";\" or tab (default: the one its\n"
       "first line holds most often)",
       0, kCsv},
      {kColumns, "columns", Takes::kValue, "ROLE=COLUMN,...",
       "which CSV column holds what, as ROLE=NAME or\n"
       "ROLE=POSITION (from 1), comma-separated; roles: station,\n"
       "year, month, date, value, flag, months (the January\n"
       "column of 12 month columns), name, latitude, longitude,\n"
       "elevation.  When every role is given by position the\n"
       "CSV needs no header line.",
       0, kCsv},
      {kUnit, "unit", Takes::kValue, "U",
       "the unit of the CSV's values: mm (the default), cm or in", 0, kCsv},
      {kScale, "scale", Takes::kValue, "N",
       "store the CSV's values times N (1, 10, 100 or 1000),\n"
       "rounded half away from zero (default: the fewest\n"
       "decimals that keep every value whole, at most 2)",
       0, kCsv},
      {kMissing, "missing", Takes::kValue, "CODE",
       "a CSV value that means a missing month, such as -999 or\n"
       "---; may be given more than once",
       0, kCsv, true},
      {kDateFormat, "date-format", Takes::kValue, "O",
       "DMY or MDY: how to read dates such as 01/02/1990 when no\n"
       "date of the file has a number over 12 to tell",
       0, kCsv},
      {kStations, "stations", Takes::kValue, "IDS",
       "ghcnm2: the station numbers to read (11 digits, or 12\n"
       "with the duplicate digit), comma-separated",
       0, kGhcnm2},
      {kHelp, "help", Takes::kAnswer, "", "show this text", 0, 0, false, 'h'},
  };
  p.modes.resize(3);
  p.modes[kCsvMode] = {"CSV input", {}, {}, {}};
  p.modes[kGhcnm4Mode] = {"--format ghcnm4", {}, {}, {}};
  p.modes[kGhcnm2Mode] = {"--format ghcnm2", {}, {}, {kStations}};
  p.sections = {kHelpStart};
  p.help_end = kHelpEnd;
  p.help_column = 19;
  p.abbreviations = false;
  p.operands_among_options = true;
  p.dashed_value_is_missing = false;  // --missing ---
  return p;
}

[[noreturn]] void usage_error(std::string message) {
  throw ImportError{kImportUsage, {Problem{"", 0, std::move(message)}}};
}

std::string names_option(const std::string& value) {
  if (!is_safe_file_name(value)) {
    usage_error("--names " + printable(value) +
                " is not a plain file name of at most 40 characters");
  }
  std::string upper = value;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == kStationsFile) {
    usage_error("--names " + printable(value) + " is the station table's name");
  }
  return value;
}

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
        usage_error("--stations names " + series + ", a series of " + whole +
                    ", which it names too");
      }
    }
    ids.push_back(id);
    start = comma + 1;
  }
  return ids;
}

// Takes the value of option `id` into `line`: the one place where an
// option's value becomes what the import runs with.
void take(int id, const std::string& value, Arguments& line) {
  ImportOptions& o = line.options;
  switch (id) {
    case kForce: line.force = true; break;
    case kNames: o.names_file = names_option(value); break;
    case kFormat: o.format = format_option(value); break;
    case kDelimiter: o.csv.separator = separator_option(value); break;
    case kColumns: o.csv.columns = parse_given_columns(value); break;
    case kUnit:
      o.unit = unit_option(value);
      o.unit_given = true;
      break;
    case kScale: o.csv.scale_decimals = scale_option(value); break;
    case kMissing: o.csv.missing_codes.push_back(value); break;
    case kDateFormat: o.csv.day_order = date_format_option(value); break;
    case kStations: o.stations = stations_option(value); break;
  }
}

Mode mode_of(InputFormat format) {
  switch (format) {
    case InputFormat::kGhcnm4: return kGhcnm4Mode;
    case InputFormat::kGhcnm2: return kGhcnm2Mode;
    case InputFormat::kCsv: break;
  }
  return kCsvMode;
}

// The inputs and OUTDIR: one input for CSV and ghcnm2, one or more for
// ghcnm4.
void check_paths(const Arguments& line) {
  const InputFormat format = line.options.format;
  const std::size_t inputs = line.paths.empty() ? 0 : line.paths.size() - 1;
  if (format == InputFormat::kGhcnm4 ? inputs < 1 : inputs != 1) {
    usage_error(format == InputFormat::kCsv      ? "give the CSV and the output folder"
                : format == InputFormat::kGhcnm4 ? "give the GHCN-M files and the output folder"
                                                 : "give the GHCN-M file and the output folder");
  }
}

// An argument as tovrin-import has always named it: as given, or in
// quotes with its control characters shown when it holds any.
std::string as_given(const std::string& argument) {
  const std::string quoted = printable(argument);
  return quoted == "\"" + argument + "\"" ? argument : quoted;
}

// A refusal in tovrin-import's own words where they differ from those of
// the shared reading.
std::string worded(const cli::Program& p, const cli::UsageError& e) {
  switch (e.fault) {
    case cli::Fault::kUnknownOption:
      return "unknown option " + as_given(e.argument);
    case cli::Fault::kMissingValue:
      return cli::dashed(p, e.option) + " needs a value";
    case cli::Fault::kMisplaced:
      if (e.mode == cli::kNoMode) break;
      return cli::dashed(p, e.option) + " is for " + std::string(p.modes[e.mode].name) + " only";
    case cli::Fault::kModeNeeds:  // "--format ghcnm2 needs --stations ID,..."
      return std::string(p.modes[e.mode].name) + " needs " + cli::dashed(p, e.option) +
             (e.option == kStations ? " ID,..." : "");
    default:
      break;
  }
  return e.message;
}

}  // namespace

const cli::Program& command_line_declaration() {
  static const cli::Program declaration = make_declaration();
  return declaration;
}

std::string usage() { return cli::help(command_line_declaration()); }

Arguments parse_arguments(int argc, char** argv) {
  const cli::Program& declaration = command_line_declaration();
  Arguments line;
  try {
    const cli::Arguments args = cli::read_arguments(
        declaration, argc, argv, [&](int id, const std::string& value) { take(id, value, line); });
    if (args.answer) {
      line.help = true;
      return line;
    }
    line.paths = args.operands;
    check_paths(line);
    cli::check_mode(declaration, args, mode_of(line.options.format));
  } catch (const cli::UsageError& e) {
    usage_error(worded(declaration, e));
  }
  return line;
}

}  // namespace tovrin::import
