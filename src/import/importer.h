// tovrin-import: turns monthly rain-gauge records into TOVRIN rainfall files,
// a file-names file and STATIONS.CSV.
//
//     tovrin-import [options] CSV OUTDIR
//     tovrin-import [options] --format ghcnm4 FILE... OUTDIR
//     tovrin-import [options] --format ghcnm2 FILE --stations ID,... OUTDIR
//
// Three steps: reading (the inputs opened through the file-system seam,
// inputs.h), planning (plan_import below: the whole input read and checked,
// every output file composed in memory; pure, it touches no file) and
// writing (output_folder.h: OUTDIR checked, then the files written as one
// set through the seam).  A refusal writes nothing.  OUTDIR is created if
// needed and receives one STEM.DAT per station, STATIONS.CSV and the
// file-names file (GAUGES.LST unless --names says otherwise), and nothing
// else.  An existing file is replaced only with --force, never when it is
// not a regular file (a link, a folder), and never when it is an input.
// The command line is read in arguments.h, whose --help is the user's
// description of the formats and choices.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "import/csv_table.h"
#include "import/ghcnm.h"
#include "input/file_system.h"

namespace tovrin {

// Runs tovrin-import with its command-line arguments on `files`; returns
// the exit status: 0 done (or --help), 1 input refused or output not
// written, 2 the command line is wrong.  The summary goes to `out`.  A
// refusal goes to `err` as one line per problem, "tovrin-import: FILE, line
// N: message" when it is about a line, at most 20 of them and then how many
// more there are.
int import_main(int argc, char** argv, FileSystem& files, std::ostream& out, std::ostream& err);
// The same on the real file system.
int import_main(int argc, char** argv, std::ostream& out, std::ostream& err);

namespace import {

inline constexpr std::string_view kDefaultNamesFile = "GAUGES.LST";

enum class InputFormat { kCsv, kGhcnm4, kGhcnm2 };

// The unit a CSV's values are written in (--unit); the GHCN-M files are in
// tenths of a millimetre.
enum class Unit { kMillimetre, kCentimetre, kInch };

struct ImportOptions {
  InputFormat format = InputFormat::kCsv;
  std::string names_file{kDefaultNamesFile};  // a safe file name (is_safe_file_name)
  CsvOptions csv;                             // the CSV format's choices
  Unit unit = Unit::kMillimetre;              // the CSV's unit
  bool unit_given = false;                    // ... as --unit said, not by default
  std::vector<std::string> stations;          // ghcnm2: the station numbers asked for
};

// One file to write into the output folder.
struct OutputFile {
  std::string name;  // a plain file name, never a path
  std::string text;
};

// Everything an import writes and says, before anything is written.
struct ImportPlan {
  std::vector<OutputFile> files;  // in the order they are renamed into place: the rainfall
                                  // files in station order, STATIONS.CSV, the names file
  std::string summary;            // what was read and how, then which station went where
};

// Reads and checks the inputs (one for CSV and ghcnm2, one or more for
// ghcnm4) and composes the output; throws ImportError (problems.h) with
// every problem found.
ImportPlan plan_import(const std::vector<NamedInput>& inputs, const ImportOptions& options);

}  // namespace import
}  // namespace tovrin
