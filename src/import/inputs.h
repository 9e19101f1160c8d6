// The reading step of tovrin-import: its input files, opened through the
// file-system seam (so that its tests can run on files held in memory).
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "import/monthly_table.h"
#include "input/file_system.h"

namespace tovrin::import {

class Inputs {
 public:
  // Opens every path for reading.  Throws ImportError "cannot read PATH:
  // reason" for the first that is missing, unreadable, or not a regular
  // file (a folder, a device such as /dev/zero, a FIFO).
  Inputs(FileSystem& files, const std::vector<std::string>& paths);

  // The inputs for plan_import, named by their paths.
  const std::vector<NamedInput>& named() const { return named_; }

 private:
  std::vector<std::unique_ptr<std::istream>> streams_;
  std::vector<NamedInput> named_;
};

}  // namespace tovrin::import
