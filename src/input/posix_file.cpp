#include "input/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovrin {

namespace {

class DescriptorStream : public std::iostream {
 public:
  explicit DescriptorStream(int fd)
      : std::iostream(nullptr), buf_(std::make_unique<DescriptorBuf>(fd)) {
    rdbuf(buf_.get());
  }

 private:
  std::unique_ptr<DescriptorBuf> buf_;  // large: kept off the caller's stack
};

// Opens without waiting, then makes the descriptor blocking again for the
// reads and writes that follow.
int open_without_waiting(const std::string& name, int flags) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool is_regular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool is_fifo(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

DescriptorBuf::~DescriptorBuf() {
  write_pending();
  ::close(fd_);
}

DescriptorBuf::int_type DescriptorBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  ssize_t n;
  do {
    n = ::read(fd_, buf_, kSize);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return traits_type::eof();
  setg(buf_, buf_, buf_ + n);
  return traits_type::to_int_type(*gptr());
}

bool DescriptorBuf::write_pending() {
  const char* p = pbase();
  const char* end = pptr();
  while (!failed_ && p < end) {
    const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(end - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed_ = true;
    else p += n;
  }
  setp(buf_, buf_ + kSize);
  return !failed_;
}

DescriptorBuf::int_type DescriptorBuf::overflow(int_type c) {
  if (pbase() == nullptr) setp(buf_, buf_ + kSize);
  if (pptr() == epptr() && !write_pending()) return traits_type::eof();
  if (failed_) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int DescriptorBuf::sync() { return pbase() == nullptr || write_pending() ? 0 : -1; }

DescriptorBuf::pos_type DescriptorBuf::seekoff(off_type off, std::ios::seekdir dir,
                                               std::ios::openmode which) {
  if (!(which & std::ios::in) || (which & std::ios::out)) return pos_type(off_type(-1));
  int whence = SEEK_SET;
  if (dir == std::ios::cur) {
    whence = SEEK_CUR;
    off -= egptr() - gptr();  // the descriptor is ahead of the reader by the buffer
  } else if (dir == std::ios::end) {
    whence = SEEK_END;
  }
  const off_t at = ::lseek(fd_, static_cast<off_t>(off), whence);
  if (at < 0) return pos_type(off_type(-1));
  setg(buf_, buf_, buf_);
  return pos_type(static_cast<off_type>(at));
}

DescriptorBuf::pos_type DescriptorBuf::seekpos(pos_type pos, std::ios::openmode which) {
  return seekoff(off_type(pos), std::ios::beg, which);
}

std::unique_ptr<std::istream> open_regular_for_reading(const std::string& name,
                                                       OpenFailure* why) {
  OpenFailure failure = OpenFailure::kNone;
  const int fd = open_without_waiting(name, O_RDONLY);
  if (fd < 0) {
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    failure = missing ? OpenFailure::kMissing : OpenFailure::kUnreadable;
  } else if (!is_regular(fd)) {
    ::close(fd);
    failure = OpenFailure::kNotRegular;
  }
  if (why) *why = failure;
  if (failure != OpenFailure::kNone) return nullptr;
  return std::make_unique<DescriptorStream>(fd);
}

std::unique_ptr<std::ostream> open_for_writing(const std::string& name) {
  // A FIFO without a reader fails here at once (ENXIO) instead of waiting.
  const int fd = open_without_waiting(name, O_WRONLY | O_CREAT);
  if (fd < 0) return nullptr;
  if (is_regular(fd) ? ::ftruncate(fd, 0) != 0 : is_fifo(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<DescriptorStream>(fd);
}

}  // namespace tovrin
