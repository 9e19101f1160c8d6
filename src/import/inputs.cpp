#include "import/inputs.h"

#include "import/problems.h"

namespace tovrin::import {

Inputs::Inputs(FileSystem& files, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    OpenFailure why = OpenFailure::kNone;
    std::unique_ptr<std::istream> in = files.open_read(path, &why);
    if (!in) {
      const char* reason = why == OpenFailure::kMissing      ? "no such file"
                           : why == OpenFailure::kNotRegular ? "not a regular file"
                                                             : "permission denied or unreadable";
      refuse(0, "cannot read " + path + ": " + reason);
    }
    named_.push_back({path, in.get()});
    streams_.push_back(std::move(in));
  }
}

}  // namespace tovrin::import
