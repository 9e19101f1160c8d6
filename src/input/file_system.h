// The few file-system operations TOVRIN needs, behind a small seam so that
// tests and fuzzers can run whole dialogues on files held in memory.
//
// Two ways to write.  A whole file, or a set of them, is written with
// write_whole_file / write_file_set: never in place, always through a
// temporary of its own renamed over the target once complete, so that a
// reader sees the whole old file or the whole new one, two writers leave one
// of them whole (the last to rename), and a link planted at a target's name
// is replaced, never written through (posix_file.h has the steps).  create()
// is for the one file written as the session goes, the report, which may be
// a pipe or a device.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
  // For a file written as it goes (the report); a whole file is written
  // with write_whole_file instead.
  virtual std::unique_ptr<std::ostream> create(const std::string& name) = 0;

  // Writes `text` as the whole file `name` in the folder `folder` (which
  // must exist; "" is the current one).  `name` is a file name, or a path
  // through sub-folders that exist ("gauges/a.html"), without "." or ".."
  // parts.  The file either keeps what it held or holds all of `text`;
  // nothing is written through a link at `folder`, at a sub-folder or at the
  // file's name.  False when it cannot, with "PATH: reason" in *why.
  bool write_whole_file(const std::string& folder, const std::string& name,
                        std::string_view text, std::string* why = nullptr) {
    return write_file_set(folder, {FileToWrite{name, text}}, why);
  }
  // Writes every file of `files` as write_whole_file does, as one set: each
  // to its temporary first, then, only when all are written, the renames in
  // the order given (a caller puts the file that lists the others last).  A
  // failure before the renames removes every temporary and leaves every
  // target exactly as it was.
  virtual bool write_file_set(const std::string& folder, const std::vector<FileToWrite>& files,
                              std::string* why = nullptr) = 0;
  // True when write_whole_file and write_file_set may run on several
  // threads at once (each call working on files of its own).
  virtual bool writes_concurrently() const { return false; }
  // What stands at `name`, without following a link at its end.
  virtual EntryKind entry_kind(const std::string& name) = 0;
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
  bool write_file_set(const std::string& folder, const std::vector<FileToWrite>& files,
                      std::string* why = nullptr) override;
  // Each write opens descriptors of its own and a temporary of a unique name.
  bool writes_concurrently() const override { return true; }
  EntryKind entry_kind(const std::string& name) override;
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
// gone.  write_file_set and write_whole_file keep the files they write
// whole and are failed by fail_writes_to as a whole set.
class MemoryFileSystem : public FileSystem {
 public:
  void add(const std::string& name, std::string text) {
    files_[name] = std::make_shared<std::string>(std::move(text));
  }
  void add_directory(const std::string& name) { directories_.insert(name); }
  // Text of a file, or "" when there is none.
  std::string contents(const std::string& name) const;
  // Every file created from now on whose name contains `part` accepts no
  // byte: its stream fails at the first write (a full disk); a set of files
  // written together that holds one fails as a whole, before any rename.
  void fail_writes_to(const std::string& part) { failing_.insert(part); }
  // The names of every file, in order.
  std::vector<std::string> file_names() const;

  bool exists(const std::string& name) override { return files_.count(name) > 0; }
  std::unique_ptr<std::istream> open_read(const std::string& name,
                                          OpenFailure* why = nullptr) override;
  std::unique_ptr<std::ostream> create(const std::string& name) override;
  bool write_file_set(const std::string& folder, const std::vector<FileToWrite>& files,
                      std::string* why = nullptr) override;
  EntryKind entry_kind(const std::string& name) override;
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
  bool failing(const std::string& name) const;

  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::set<std::string> directories_;
  std::set<std::string> failing_;
  int temporaries_ = 0;  // temporaries made, for their names
};

}  // namespace tovrin
