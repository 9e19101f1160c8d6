// The few file-system operations TOVRIN needs, behind a small seam so that
// tests and fuzzers can run whole dialogues on files held in memory.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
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

  // True when `name` names an existing directory.
  virtual bool is_directory(const std::string& name) = 0;
  // Creates the directory `name` (one level: its parent must exist).  True
  // when `name` is a directory afterwards, whether created now or before.
  virtual bool make_directory(const std::string& name) = 0;
  // Renames the file `from` to `to`, replacing a file `to` in one step.
  // False when it cannot (nothing is changed then).
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  // Removes the file `name`; false when there was none or it cannot.
  virtual bool remove(const std::string& name) = 0;
  // The full path `name` stands for, in a normal form, so that two names of
  // one file resolve to the same text: links are followed (a link whose
  // target does not exist yet too), and a file that does not exist yet
  // resolves through its existing folders.  "" when it cannot be formed.
  virtual std::string resolve(const std::string& name) = 0;
};

// The real file system; names are relative to the current directory.
class DiskFileSystem : public FileSystem {
 public:
  bool exists(const std::string& name) override;
  std::unique_ptr<std::istream> open_read(const std::string& name,
                                          OpenFailure* why = nullptr) override;
  std::unique_ptr<std::ostream> create(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
  bool is_directory(const std::string& name) override;
  bool make_directory(const std::string& name) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& name) override;
  std::string resolve(const std::string& name) override;
};

// Files and directories held in memory, by exact name; "a/b" lies in the
// directory "a", which must exist before a file is created in it, and
// names resolve by their lexical normal form ("./a/../b" is "b").  A
// created file's text can be read back with contents(): what its stream
// had written when it was last flushed, or all of it once the stream is
// gone.
class MemoryFileSystem : public FileSystem {
 public:
  void add(const std::string& name, std::string text) {
    files_[name] = std::make_shared<std::string>(std::move(text));
  }
  void add_directory(const std::string& name) { directories_.insert(name); }
  // Text of a file, or "" when there is none.
  std::string contents(const std::string& name) const;
  // Every file created from now on whose name contains `part` accepts no
  // byte: its stream fails at the first write (a full disk).
  void fail_writes_to(const std::string& part) { failing_.insert(part); }

  bool exists(const std::string& name) override { return files_.count(name) > 0; }
  std::unique_ptr<std::istream> open_read(const std::string& name,
                                          OpenFailure* why = nullptr) override;
  std::unique_ptr<std::ostream> create(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override {
    return a == b || resolve(a) == resolve(b);
  }
  bool is_directory(const std::string& name) override { return directories_.count(name) > 0; }
  bool make_directory(const std::string& name) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& name) override { return files_.erase(name) > 0; }
  std::string resolve(const std::string& name) override;

 private:
  bool folder_exists(const std::string& name) const;

  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::set<std::string> directories_;
  std::set<std::string> failing_;
};

}  // namespace tovrin
