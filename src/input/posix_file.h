// Streams over POSIX file descriptors, for the real file system: a file is
// opened without ever waiting (a FIFO without a writer, a terminal), its
// kind is checked on the open descriptor itself, and write errors (a full
// disk, a file-size limit) come back as a failed stream, never as a signal.
// And the one safe way to write whole files: through a temporary, renamed
// over the target only once it is written whole.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

// A buffer that reads or writes one descriptor, which it closes.  Reading
// can be rewound (seekg); writing is pushed to the descriptor on flush and
// when the buffer goes.
class DescriptorBuf : public std::streambuf {
 public:
  explicit DescriptorBuf(int fd) : fd_(fd) {}  // for reading or for writing
  ~DescriptorBuf() override;
  DescriptorBuf(const DescriptorBuf&) = delete;
  DescriptorBuf& operator=(const DescriptorBuf&) = delete;

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  int sync() override;
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios::openmode which) override;

 private:
  bool write_pending();

  static constexpr std::size_t kSize = 1 << 16;
  int fd_;
  char buf_[kSize];  // the get area when reading, the put area when writing
  bool failed_ = false;  // a write has failed; every later write fails too
};

// Why a file could not be opened for reading.
enum class OpenFailure {
  kNone,
  kMissing,     // no file of that name
  kNotRegular,  // a directory, a FIFO, a device: not a file to read
  kUnreadable,  // it exists but cannot be read (permissions, ...)
};

// Opens a regular file for reading, following symbolic links; nullptr with
// the reason when it cannot.
std::unique_ptr<std::istream> open_regular_for_reading(const std::string& name,
                                                       OpenFailure* why);

// Creates `name` or rewrites a regular file from its start, without waiting
// for a reader when it is a FIFO (refused then); other special files (a
// device such as /dev/null) are written as they are.  nullptr when it cannot.
std::unique_ptr<std::ostream> open_for_writing(const std::string& name);

// What a name stands for, looked at without following a link at its end.
enum class EntryKind {
  kNone,    // nothing of that name
  kFile,    // a regular file
  kFolder,  // a directory
  kOther,   // a link, a FIFO, a device, a socket
};

EntryKind entry_kind_of(const std::string& name);

// One file of a set written together: its name below the folder, a plain
// file name ("gauges.csv") or one in a sub-folder that exists
// ("gauges/a.html"), and its whole text.
struct FileToWrite {
  std::string name;
  std::string_view text;  // must outlive the write
};

// Writes `files` into `folder` as one set, the safe way:
//   - `folder` is opened with O_DIRECTORY|O_NOFOLLOW (a link there is
//     refused), and so is each sub-folder of a name, one level at a time
//     with openat, so that nothing below `folder` is reached through a link;
//   - each file is written to a temporary of its own in its folder, created
//     with O_CREAT|O_EXCL|O_NOFOLLOW under a unique hidden name
//     (".NAME.PID-COUNT-RANDOM.tmp"), flushed to the disk (fsync) and
//     checked (every byte written, its size);
//   - only when every file is written are the temporaries renamed over
//     their targets, in the order given (so a caller puts the file that
//     names the others last).
// A rename replaces the directory entry and never writes through a link
// standing at a target's name.  On a failure before the renames every
// temporary is removed and every target is left as it was; false then,
// with "NAME: reason" in *why when `why` is given.  A rename that fails
// (which a folder on one file system does not do short of an I/O error)
// leaves the files renamed before it new, the others as they were, and no
// temporary.
bool write_files_safely(const std::string& folder, const std::vector<FileToWrite>& files,
                        std::string* why);

}  // namespace tovrin
