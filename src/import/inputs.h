// The reading step of tovrin-import: its input files, opened through the
// file-system seam (so that its tests can run on files held in memory), and
// read no further than kMaxInputBytes each.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "import/monthly_table.h"
#include "input/file_system.h"

namespace tovrin::import {

// The most bytes read of one input: far more than any monthly record of
// rain gauges holds (a CSV of 100,000 stations, 125 years, one month a row
// is about 4.5 GB; one of 20,000 stations fits), and a bound on the time a
// huge or endless file takes.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 30;  // 1 GiB

class Inputs {
 public:
  // Opens every path for reading.  Throws ImportError "cannot read PATH:
  // reason" for the first that is missing, unreadable, or not a regular
  // file (a folder, a device such as /dev/zero, a FIFO).
  Inputs(FileSystem& files, const std::vector<std::string>& paths,
         std::uint64_t most_bytes = kMaxInputBytes);
  ~Inputs();

  // The inputs for plan_import, named by their paths.  Each reads as if it
  // ended after `most_bytes` bytes.
  const std::vector<NamedInput>& named() const { return named_; }

  // Throws ImportError naming the first input that had more than
  // `most_bytes` bytes to read (what was read of it is not the input).
  void check_sizes() const;

 private:
  class Bounded;
  std::vector<std::unique_ptr<std::istream>> files_;
  std::vector<std::unique_ptr<Bounded>> bounded_;
  std::vector<std::unique_ptr<std::istream>> streams_;
  std::vector<NamedInput> named_;
  std::uint64_t most_bytes_;
};

}  // namespace tovrin::import
