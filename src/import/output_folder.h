// The writing step of tovrin-import: the checks on the output folder, and
// the import written into it as one set through the file-system seam.
//
// Nothing is written unless every check passes: OUTDIR is a folder (or
// nothing yet: it is made, with the folders above it), not a link; no file
// to be written stands there already (unless `force`), and none that does
// is a link, a folder or anything but a regular file; no file to be written
// is one of the inputs, compared after following links, "." and "..", with
// `force` too.  Then every file is written to a temporary and, only when all
// are, renamed over its target in the plan's order, the file-names file
// last (FileSystem::write_file_set): a failure leaves a previous import in
// OUTDIR exactly as it was.
#pragma once

#include <string>
#include <vector>

#include "import/importer.h"
#include "input/file_system.h"

namespace tovrin::import {

// Throws ImportError (status 1) with the one reason when it refuses or the
// writing fails.
void write_import(FileSystem& files, const std::string& folder, const ImportPlan& plan, bool force,
                  const std::vector<std::string>& inputs);

}  // namespace tovrin::import
