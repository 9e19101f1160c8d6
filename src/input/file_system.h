// The few file-system operations TOVRIN needs, behind a small seam so that
// tests and fuzzers can run whole dialogues on files held in memory.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "input/posix_file.h"

namespace tovrin {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True when `name` names an existing file (not a directory).
  virtual bool exists(const std::string& name) = 0;
  // Opens an existing regular file for reading, never waiting; nullptr when
  // it cannot, with the reason in *why when `why` is given.
  virtual std::unique_ptr<std::istream> open_read(const std::string& name,
                                                  OpenFailure* why = nullptr) = 0;
  // Creates `name`, or rewrites it from its start; nullptr when it cannot.
  virtual std::unique_ptr<std::ostream> create(const std::string& name) = 0;
  // True when both names lead to the same file, or would once created: the
  // paths are compared after following links and "." and "..", also for
  // names that do not exist yet.
  virtual bool same_file(const std::string& a, const std::string& b) = 0;
};

// The real file system; names are relative to the current directory.
class DiskFileSystem : public FileSystem {
 public:
  bool exists(const std::string& name) override;
  std::unique_ptr<std::istream> open_read(const std::string& name,
                                          OpenFailure* why = nullptr) override;
  std::unique_ptr<std::ostream> create(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
};

// Files held in memory, by exact name.  A created file's text can be read
// back with contents(): what its stream had written when it was last
// flushed, or all of it once the stream is gone.
class MemoryFileSystem : public FileSystem {
 public:
  void add(const std::string& name, std::string text) {
    files_[name] = std::make_shared<std::string>(std::move(text));
  }
  // Text of a file, or "" when there is none.
  std::string contents(const std::string& name) const;

  bool exists(const std::string& name) override { return files_.count(name) > 0; }
  std::unique_ptr<std::istream> open_read(const std::string& name,
                                          OpenFailure* why = nullptr) override;
  std::unique_ptr<std::ostream> create(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override { return a == b; }

 private:
  std::map<std::string, std::shared_ptr<std::string>> files_;
};

}  // namespace tovrin
