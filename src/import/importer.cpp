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
    out << import::usage();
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
