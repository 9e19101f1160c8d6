// tovrin --check-patch: how far the patch is off on the user's own data.
// Reads the rainfall files that the file-names file lists, measures the
// patch (skill/patch_skill.h) over the year window and shows the table; no
// report is written.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "console/tovrin.h"
#include "input/file_system.h"
#include "skill/patch_skill.h"

namespace tovrin {

struct CheckOptions {
  std::string names;               // the file-names file
  std::optional<YearRange> years;  // the window; none: the years of the data
  SkillOptions skill;
  std::string export_dir;          // also patch_skill.csv there, when given
};

// Shows the table on `out` and returns 0; a network where nothing can be
// hidden is said on `err` with status 1.  With an export folder, also
// writes patch_skill.csv, patch_skill.svg, gauges.csv and index.html there
// (export/exporter.h); a folder name that is a file, or a file that cannot
// be written, ends with the report's status, 3.  The reader's stops and a window
// outside the data end as a session's would: their message on `err`, their
// status; so does a fault inside TOVRIN (status 4).
int check_patch_run(const CheckOptions& options, std::ostream& out, std::ostream& err,
                    FileSystem& files);

}  // namespace tovrin
