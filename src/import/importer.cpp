#include "import/importer.h"

#include <algorithm>

#include "import/arguments.h"
#include "import/inputs.h"
#include "import/output_folder.h"
#include "import/problems.h"
#include "import/rainfall_writer.h"
#include "import/stems.h"

namespace tovrin {

using import::ImportError;

namespace import {

const std::string_view kUsage =
    R"(usage: tovrin-import [options] CSV OUTDIR
       tovrin-import [options] --format ghcnm4 FILE... OUTDIR
       tovrin-import [options] --format ghcnm2 FILE --stations ID,... OUTDIR

Turns monthly rain-gauge records into TOVRIN rainfall files: one STEM.DAT
per station, a file-names file listing them, and STATIONS.CSV, in OUTDIR
(created if needed).  Run TOVRIN in OUTDIR and give it the file-names file.

  --force          overwrite files that already exist in OUTDIR
  --names FILE     name of the file-names file (default GAUGES.LST); a plain
                   file name of at most 40 characters
  --format F       csv (the default), ghcnm4 or ghcnm2 (see below)
  --delimiter D    the CSV's separator: "," ";" or tab (default: the one its
                   first line holds most often)
  --columns ROLE=COLUMN,...
                   which CSV column holds what, as ROLE=NAME or
                   ROLE=POSITION (from 1), comma-separated; roles: station,
                   year, month, date, value, flag, and months (the January
                   column of 12 month columns).  When every role is given
                   by position the CSV needs no header line.
  --scale N        store the CSV's values times N (1, 10, 100 or 1000),
                   rounded half away from zero (default: the fewest
                   decimals that keep every value whole, at most 2)
  --missing CODE   a CSV value that means a missing month, such as -999 or
                   ---; may be given more than once
  --stations IDS   ghcnm2: the station numbers to read (11 digits, or 12
                   with the duplicate digit), comma-separated, at most 20
  --help           show this text

The CSV
  A header line names the columns; then one row per station and month, or
  one row per station and year with 12 month columns.  Names are
  recognised in any case, with or without "_", "-" and blanks:
    station   station, station_id, id or name
    year      year, with month: month; or instead date: 1990-01,
              1990-01-31 or 199001
    value     value, precipitation, prcp or rain
    flag      flag, quality or qc (optional)
    months    jan ... dec, january ... december, 1 ... 12, m1 ... m12
  Other columns are ignored and named in the summary.  The separator is a
  comma, a semicolon or a tab.  Blank lines are skipped; LF and CR LF line
  ends and a UTF-8 byte-order mark are accepted; blanks around fields are
  dropped; a field may be in double quotes ("" for a quote inside; it
  cannot span lines).
    values    numbers with a decimal point, or a decimal comma when the
              separator is ";" or tab, all in one unit; stored as whole
              numbers in the smallest unit that keeps every value (whole
              units, tenths or hundredths), 5 digits wide when a value of a
              station needs it (up to 99999).  One mark right after a value
              (80.2*, 12E) becomes its flag.
    missing   an empty cell, NA, NaN, N/A or a --missing code: 0 with the
              flag "@".  A negative value that is not a --missing code is
              refused.
    years     before 1899 skipped (counted in the summary), as TOVRIN skips
              them; after 2098 refused
    flag      empty for an observed value, else one printable character,
              kept as it is ("@" and "+" mean missing to TOVRIN, any other
              present but not intact)
  At most 20 stations.  A second value for the same station, year and month
  is refused.  Every wrong row is named with its line (the first 20, then
  how many more), and then nothing is written.

The GHCN-M formats (values in tenths of a mm, 5-digit files)
  ghcnm4    version 4 monthly precipitation: one CSV file per station in
            fixed columns; trace (-1) is stored as 0, observed; a quality-
            control flag that is not blank becomes the value's flag
  ghcnm2    version 2 (v2.prcp): one file of many stations, a station and
            year a line; -9999 is missing, trace (-8888) is stored as 0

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
  GAUGES.LST  the rainfall file names, stations in the order of their
            first row from 1899 on (TOVRIN's stations A, B, C ...).
  STATIONS.CSV  per station: its file, first and last year, unit, digits,
            and the months observed, flagged and missing; the summary
            shows the same table.

A file already in OUTDIR is overwritten only with --force, and a link or
folder in the way never is; either way nothing is written then.

Exit status: 0 done; 1 input refused (nothing written) or output not
written; 2 wrong command line.
)";

namespace {

// The station table of the summary: column widths.
constexpr std::size_t kFileWidth = 14;
constexpr std::size_t kYearsWidth = 11;
constexpr std::size_t kUnitWidth = 15;

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

std::string right(const std::string& text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

constexpr const char* kFractions[] = {"1", "0.1", "0.01", "0.001"};  // 10^-decimals
constexpr const char* kHundreds[] = {"100", "10", "1", "0.1"};       // 100 x 10^-decimals
constexpr int kGhcnDecimals = 1;  // GHCN-M values are tenths of a millimetre

const char* unit_name(Unit unit) {
  switch (unit) {
    case Unit::kCentimetre:
      return "cm";
    case Unit::kInch:
      return "in";
    case Unit::kMillimetre:
      break;
  }
  return "mm";
}

// What one stored unit is: "0.1 mm", "1 mm", "0.01 in".
std::string unit_of(const ImportOptions& options, int scale_decimals) {
  if (options.format != InputFormat::kCsv) return std::string(kFractions[kGhcnDecimals]) + " mm";
  return std::string(kFractions[scale_decimals]) + " " + unit_name(options.unit);
}

// The summary's line on the unit: which one, how it was chosen, and what
// the fixed 100 units of the report's outlier listing then are.
std::string unit_line(const ImportOptions& options, int scale_decimals) {
  const bool csv = options.format == InputFormat::kCsv;
  const int decimals = csv ? scale_decimals : kGhcnDecimals;
  const char* name = csv ? unit_name(options.unit) : "mm";
  static constexpr const char* kWords[] = {"millimetres", "centimetres", "inches"};
  const std::string how =
      !csv                 ? "as the GHCN-M files hold them"
      : options.unit_given ? std::string("the CSV in ") + kWords[static_cast<int>(options.unit)] +
                                 " as --unit says"
                           : "the CSV in millimetres, the default: give --unit cm or --unit in "
                             "for others";
  return "unit: " + unit_of(options, scale_decimals) + " (" + how +
         "); the report's outlier listing shows values more than 100 units = " +
         kHundreds[decimals] + " " + name + " from their year's mean";
}

MonthlyTable read_table(const std::vector<NamedInput>& inputs, const ImportOptions& options) {
  switch (options.format) {
    case InputFormat::kGhcnm4:
      return read_ghcnm4(inputs);
    case InputFormat::kGhcnm2:
      return read_ghcnm2(inputs.front(), options.stations);
    case InputFormat::kCsv:
      break;
  }
  return read_csv_table(*inputs.front().in, inputs.front().name, options.csv);
}

std::string table_heading() {
  return padded("file", kFileWidth) + padded("years", kYearsWidth) + padded("unit", kUnitWidth) +
         "digits  observed  quality-flagged  missing  <1899  station\n";
}

std::string table_line(const StationEntry& e) {
  const Station& s = *e.station;
  const MonthCounts c = month_counts(s);
  return padded(e.file, kFileWidth) +
         padded(std::to_string(s.first_year) + "-" + std::to_string(s.last_year), kYearsWidth) +
         padded(e.unit, kUnitWidth) + right(std::to_string(e.digits), 6) +
         right(std::to_string(c.observed), 10) + right(std::to_string(c.flagged), 17) +
         right(std::to_string(c.missing), 9) + right(std::to_string(s.skipped_years), 7) + "  " +
         printable(s.name) + "\n";
}

std::string file_line(const std::string& file, const std::string& what) {
  return padded(file, kFileWidth) + what + "\n";
}

}  // namespace

ImportPlan plan_import(const std::vector<NamedInput>& inputs, const ImportOptions& options) {
  const MonthlyTable table = read_table(inputs, options);
  const bool long_values = options.format != InputFormat::kCsv;
  std::vector<std::string> names;
  for (const Station& s : table.stations) names.push_back(s.name);
  const std::vector<std::string> stems = assign_stems(names, options.names_file);
  ImportPlan plan;
  std::vector<std::string> file_names;
  std::vector<StationEntry> entries;
  for (std::size_t i = 0; i < table.stations.size(); ++i) {
    const Station& s = table.stations[i];
    file_names.push_back(stems[i] + std::string(kRainfallExtension));
    plan.files.push_back({file_names.back(), rainfall_file_text(s, stems[i], long_values)});
    entries.push_back({&s, file_names.back(), unit_of(options, table.scale_decimals),
                       long_values ? 5 : value_width(s)});
  }
  plan.files.push_back({std::string(kStationsFile), stations_file_text(entries)});
  plan.files.push_back({options.names_file, names_file_text(file_names)});
  for (const std::string& note : table.notes) plan.summary += note + "\n";
  plan.summary += unit_line(options, table.scale_decimals) + "\n";
  plan.summary += table_heading();
  for (const StationEntry& e : entries) plan.summary += table_line(e);
  plan.summary += file_line(options.names_file, "lists " + count(entries.size(), "rainfall file"));
  plan.summary += file_line(std::string(kStationsFile), "the table above");
  return plan;
}

}  // namespace import

namespace {

void report(const ImportError& e, std::ostream& err) {
  const std::size_t shown = std::min(e.problems.size(), import::kProblemsShown);
  for (std::size_t k = 0; k < shown; ++k) {
    const import::Problem& p = e.problems[k];
    err << "tovrin-import: ";
    if (p.line > 0) err << p.file << ", line " << p.line << ": ";
    err << p.message << "\n";
  }
  if (e.count() > shown) {
    err << "tovrin-import: " << e.count() - shown << " more problems not shown (" << e.count()
        << " in all)\n";
  }
  if (e.status == import::kImportUsage) err << import::kUsageLine << "\n";
}

int run(const import::Arguments& args, FileSystem& files, std::ostream& out) {
  if (args.help) {
    out << import::kUsage;
    return import::kImportOk;
  }
  std::vector<std::string> input_paths(args.paths.begin(), args.paths.end() - 1);
  std::string folder = args.paths.back();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const import::Inputs inputs(files, input_paths);
  import::ImportPlan plan;
  try {
    plan = import::plan_import(inputs.named(), args.options);
  } catch (const ImportError&) {
    inputs.check_sizes();  // a cut input explains its problems
    throw;
  }
  inputs.check_sizes();
  import::write_import(files, folder, plan, args.force, input_paths);
  out << plan.summary << "written to " << args.paths.back() << "\n";
  return import::kImportOk;
}

}  // namespace

int import_main(int argc, char** argv, FileSystem& files, std::ostream& out, std::ostream& err) {
  try {
    return run(import::parse_arguments(argc, argv), files, out);
  } catch (const ImportError& e) {
    report(e, err);
    return e.status;
  }
}

int import_main(int argc, char** argv, std::ostream& out, std::ostream& err) {
  DiskFileSystem files;
  return import_main(argc, argv, files, out, err);
}

}  // namespace tovrin
