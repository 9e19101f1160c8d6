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
    R"usage(usage: tovrin-import [options] CSV OUTDIR
       tovrin-import [options] --format ghcnm4 FILE... OUTDIR
       tovrin-import [options] --format ghcnm2 FILE --stations ID,... OUTDIR

Turns monthly rain-gauge records into TOVRIN rainfall files: one STEM.DAT
per station (any number of stations), STATIONS.CSV and a file-names file
listing them, in OUTDIR (created if needed).  Run TOVRIN in OUTDIR and
give it the file-names file (TOVRIN's session reads the first 20).

  --force          replace files that already exist in OUTDIR
  --names FILE     name of the file-names file (default GAUGES.LST); a plain
                   file name of at most 40 characters
  --format F       csv (the default), ghcnm4 or ghcnm2 (see below)
  --delimiter D    the CSV's separator: "," ";" or tab (default: the one its
                   first line holds most often)
  --columns ROLE=COLUMN,...
                   which CSV column holds what, as ROLE=NAME or
                   ROLE=POSITION (from 1), comma-separated; roles: station,
                   year, month, date, value, flag, months (the January
                   column of 12 month columns), name, latitude, longitude,
                   elevation.  When every role is given by position the
                   CSV needs no header line.
  --unit U         the unit of the CSV's values: mm (the default), cm or in
  --scale N        store the CSV's values times N (1, 10, 100 or 1000),
                   rounded half away from zero (default: the fewest
                   decimals that keep every value whole, at most 2)
  --missing CODE   a CSV value that means a missing month, such as -999 or
                   ---; may be given more than once
  --date-format O  DMY or MDY: how to read dates such as 01/02/1990 when no
                   date of the file has a number over 12 to tell
  --stations IDS   ghcnm2: the station numbers to read (11 digits, or 12
                   with the duplicate digit), comma-separated
  --help           show this text
Each option may be given once, except --missing.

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
  static constexpr const char* kWords[] = {"mm", "centimetres", "inches"};
  const std::string how =
      !csv                 ? "as the GHCN-M files hold them"
      : options.unit_given ? std::string("values in ") + kWords[static_cast<int>(options.unit)] +
                                 ", as --unit says"
                           : "values in mm, the default; give --unit cm or in for others";
  return "unit: " + unit_of(options, scale_decimals) + " (" + how +
         "), so the report's outlier listing (100 units from the year's mean) means " +
         kHundreds[decimals] + " " + name;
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
