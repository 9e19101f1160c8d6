#include "import/importer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "import/csv.h"
#include "import/monthly_table.h"
#include "import/rainfall_writer.h"
#include "import/stems.h"

namespace tovrin {

namespace import {

const std::string_view kUsage =
    R"(usage: tovrin-import [--force] [--names FILE] CSV OUTDIR

Turns a CSV of monthly values into TOVRIN rainfall files: one STEM.DAT per
station and a file-names file listing them, in OUTDIR (created if needed).
Run TOVRIN in OUTDIR and give it the file-names file.

  --force       overwrite files that already exist in OUTDIR
  --names FILE  name of the file-names file (default GAUGES.LST); a plain
                file name of at most 40 characters
  --help        show this text

The CSV
  A header line names the columns station, year, month, value and, if you
  like, flag, in any order and any case.  Then one row per station, year and
  month, in any order.  Blank lines are skipped, LF and CR LF line ends and a
  UTF-8 byte-order mark are accepted, blanks around fields are dropped, and a
  field may be in double quotes ("" for a quote inside; it cannot span lines).
    station  any name; at most 20 stations
    year     1899 to 2098
    month    1 to 12
    value    a whole number in your units (12, -3 or 12.0), -9999 to 99999
    flag     empty for an observed value, else one printable character,
             kept as it is ("@" and "+" mean missing to TOVRIN)
  A second row for the same station, year and month is refused.  A refusal
  names the CSV line at fault, and nothing is written.

The files written
  STEM.DAT  A station name of 1 to 7 letters and digits is its own stem, so
            TOVRIN shows the whole name; any other name gets a stem of at
            most 7 of its letters and digits, made unique with a number (so
            do names that differ only in case from an earlier one and device
            names such as CON or NUL).  Each station's file is listed.
            Header: columns 1-10 the stem, 11-15 the first year, 16-20 the
            last year, 21-28 "0." (no header value is known), then " L"
            when the station's values need 5 digits.
            Then one record for every year from the station's first year
            with a row to its last: columns 1-8 the stem, 9-13 the year, then
            12 values, each followed by its flag, 4 digits wide (5 when any
            value of the station is outside -999 to 9999; signs count).
            A month without a row is written as 0 with the flag "@".
  GAUGES.LST  the rainfall file names, stations in the order of their first
            row in the CSV.

A file already in OUTDIR is overwritten only with --force, and a link or
folder in the way never is; either way nothing is written then.

Exit status: 0 done; 1 input refused (nothing written) or output not
written; 2 wrong command line.
)";

namespace {

constexpr std::size_t kSummaryNameWidth = 13;  // file names in the summary are padded to this

// "1 month", "2 months".
std::string count(std::size_t n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string summary_line(const std::string& file_name, const std::string& what) {
  std::string line = file_name;
  line.resize(std::max(line.size(), kSummaryNameWidth), ' ');
  return line + what + "\n";
}

std::string describe(const Station& s) {
  std::size_t empty_months = 0;
  for (int year = s.first_year; year <= s.last_year; ++year) {
    for (int month = 1; month <= kMonths; ++month) empty_months += s.at(year, month).line == 0;
  }
  std::string what = "station " + printable(s.name) + ", " + std::to_string(s.first_year) + "-" +
                     std::to_string(s.last_year) + ", " + std::to_string(value_width(s)) +
                     "-digit values";
  if (empty_months > 0) what += ", " + count(empty_months, "month") + " without a row (\"@\")";
  return what;
}

}  // namespace

ImportPlan plan_import(std::istream& csv, const std::string& names_file) {
  const std::vector<Station> stations = read_monthly_table(csv);
  std::vector<std::string> names;
  for (const Station& s : stations) names.push_back(s.name);
  const std::vector<std::string> stems = assign_stems(names, names_file);
  ImportPlan plan;
  std::vector<std::string> file_names;
  for (std::size_t i = 0; i < stations.size(); ++i) {
    file_names.push_back(stems[i] + std::string(kRainfallExtension));
    plan.files.push_back({file_names.back(), rainfall_file_text(stations[i], stems[i])});
    plan.summary += summary_line(file_names.back(), describe(stations[i]));
  }
  plan.files.push_back({names_file, names_file_text(file_names)});
  plan.summary += summary_line(names_file, "lists " + count(stations.size(), "rainfall file"));
  return plan;
}

}  // namespace import

namespace {

namespace fs = std::filesystem;
using import::ImportError;
using import::refuse;

struct Arguments {
  bool force = false;
  bool help = false;
  std::string names_file{import::kDefaultNamesFile};
  std::vector<std::string> paths;  // CSV and OUTDIR
};

[[noreturn]] void usage_error(std::string message) {
  throw ImportError{import::kImportUsage, 0, std::move(message)};
}

Arguments parse_arguments(int argc, char** argv) {
  Arguments args;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      args.paths.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg == "--force") {
      args.force = true;
    } else if (arg == "--names") {
      if (++i == argc) usage_error("--names needs a file name");
      args.names_file = argv[i];
    } else if (arg.starts_with("--names=")) {
      args.names_file = arg.substr(8);
    } else {
      usage_error("unknown option " + arg);
    }
  }
  if (args.help) return args;
  if (args.paths.size() != 2) usage_error("give the CSV and the output folder");
  if (!import::is_safe_file_name(args.names_file)) {
    usage_error("--names " + import::printable(args.names_file) +
                " is not a plain file name of at most 40 characters");
  }
  return args;
}

import::ImportPlan plan_from_file(const std::string& csv_path,
                                  const std::string& names_file) {
  std::error_code ec;
  std::ifstream csv(csv_path, std::ios::binary);
  if (!csv.is_open() || fs::is_directory(csv_path, ec)) refuse(0, "cannot read " + csv_path);
  return import::plan_import(csv, names_file);
}

// Refuses before anything is written when OUTDIR is not a folder or a file
// to be written is there already (without --force), or is not a regular file.
void check_targets(const fs::path& dir, const import::ImportPlan& plan, bool force) {
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
    refuse(0, dir.string() + " is not a folder");
  for (const import::OutputFile& file : plan.files) {
    const fs::path target = dir / file.name;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      refuse(0, "cannot check " + target.string() + ": " + ec.message());
    }
    if (!fs::exists(st)) continue;
    if (!fs::is_regular_file(st)) refuse(0, target.string() + " exists and is not a regular file");
    if (!force) refuse(0, target.string() + " already exists; give --force to overwrite it");
  }
}

void write_files(const fs::path& dir, const import::ImportPlan& plan) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) refuse(0, "cannot create " + dir.string() + ": " + ec.message());
  for (const import::OutputFile& file : plan.files) {
    const fs::path target = dir / file.name;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << file.text;
    out.close();
    if (!out) refuse(0, "cannot write " + target.string());
  }
}

int run(const Arguments& args, std::ostream& out) {
  if (args.help) {
    out << import::kUsage;
    return import::kImportOk;
  }
  const import::ImportPlan plan = plan_from_file(args.paths[0], args.names_file);
  const fs::path dir = args.paths[1];
  check_targets(dir, plan, args.force);
  write_files(dir, plan);
  out << plan.summary << "written to " << dir.string() << "\n";
  return import::kImportOk;
}

}  // namespace

int import_main(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::string csv_name;
  try {
    const Arguments args = parse_arguments(argc, argv);
    if (!args.paths.empty()) csv_name = args.paths[0];
    return run(args, out);
  } catch (const ImportError& e) {
    err << "tovrin-import: ";
    if (e.line > 0) err << csv_name << ", line " << e.line << ": ";
    err << e.message << "\n";
    if (e.status == import::kImportUsage) {
      err << "usage: tovrin-import [--force] [--names FILE] CSV OUTDIR  (--help for more)\n";
    }
    return e.status;
  }
}

}  // namespace tovrin
