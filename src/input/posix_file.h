// Streams over POSIX file descriptors, for the real file system: a file is
// opened without ever waiting (a FIFO without a writer, a terminal), its
// kind is checked on the open descriptor itself, and write errors (a full
// disk, a file-size limit) come back as a failed stream, never as a signal.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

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

}  // namespace tovrin
