// tovrin-import: turns a CSV of monthly values into TOVRIN rainfall files
// and a file-names file.
//
//     tovrin-import [--force] [--names FILE] CSV OUTDIR
//
// The whole CSV is read and checked, and every output file is composed in
// memory, before anything is written; a refusal writes nothing.  Then OUTDIR
// is created if needed and receives one STEM.DAT per station and the
// file-names file (GAUGES.LST unless --names says otherwise), and nothing
// else.  An existing file is overwritten only with --force, and never when
// it is not a regular file (a link, a folder).  The usage text (kUsage) is
// the user's description of the formats and choices.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

// Runs tovrin-import with its command-line arguments; returns the exit
// status: 0 done (or --help), 1 input refused or output not written, 2 the
// command line is wrong.  The summary goes to `out`; a refusal is one line on
// `err`, "tovrin-import: CSV, line N: message" when it is about a CSV line.
int import_main(int argc, char** argv, std::ostream& out, std::ostream& err);

namespace import {

extern const std::string_view kUsage;
inline constexpr std::string_view kDefaultNamesFile = "GAUGES.LST";

// One file to write into the output folder.
struct OutputFile {
  std::string name;  // a plain file name, never a path
  std::string text;
};

// Everything an import writes and says, before anything is written.
struct ImportPlan {
  std::vector<OutputFile> files;  // the rainfall files in station order, then the names file
  std::string summary;            // one line per file: which station went where
};

// Reads and checks the CSV and composes the output; throws ImportError
// (csv.h) on the first row that cannot be imported.  `names_file` must be a
// safe file name (is_safe_file_name).
ImportPlan plan_import(std::istream& csv, const std::string& names_file);

}  // namespace import
}  // namespace tovrin
