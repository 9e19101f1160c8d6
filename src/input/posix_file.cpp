#include "input/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <system_error>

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

namespace tovrin {

namespace {

// A descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

// Opens folder `name` below `at` (AT_FDCWD: the current directory) without
// following a link at its last component; -1 with errno set when it cannot.
int open_folder(int at, const std::string& name) {
  int fd;
  do {
    fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Why a folder could not be opened, as the user reads it.
std::string folder_reason(int at, const std::string& name, int error) {
  struct stat st;
  if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
    return "is a link; nothing is written through a link";
  }
  if (error == ENOTDIR) return "is not a folder";
  return reason(error);
}

// The folder as given, without trailing slashes; "." for "".
std::string folder_name(const std::string& folder) {
  std::string name = folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name.empty() ? "." : name;
}

// The parts of a name below the folder; empty when one of them is empty,
// "." or "..", or the name begins with "/".
std::vector<std::string> name_parts(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return {};
    parts.push_back(std::move(part));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// A name no other writer uses: this process's id, a count within it, and a
// random part drawn once per process (so that a process that reuses an id
// after another's crash does not meet its leftovers), hidden by its ".".
std::string temporary_name(const std::string& leaf) {
  constexpr std::size_t kLeafKept = 64;  // keeps the name well inside NAME_MAX
  static std::atomic<std::uint64_t> count{0};
  static const std::uint64_t salt = [] {
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      seed ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
      // no random device: the clock alone
    }
    return seed;
  }();
  const std::uint64_t n = ++count;
  char tail[64];
  std::snprintf(tail, sizeof tail, ".%ld-%llu-%08llx.tmp", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(n),
                static_cast<unsigned long long>((salt ^ (n * 0x9E3779B97F4A7C15ull)) & 0xFFFFFFFFull));
  std::string name(1, '.');
  name.append(leaf, 0, kLeafKept);
  name += tail;
  return name;
}

// Writes `text` to a new temporary in folder `dir`, named in *temporary;
// 0, or the error (the temporary removed then).
int write_temporary(int dir, const std::string& leaf, std::string_view text,
                    std::string* temporary) {
  constexpr int kAttempts = 8;  // names already taken before giving up
  int fd = -1;
  for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
    *temporary = temporary_name(leaf);
    do {
      fd = ::openat(dir, temporary->c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno;
  constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
  int error = 0;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, std::min(text.size() - done, kMostAtOnce));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  struct stat st;
  if (error == 0 && ::fstat(fd, &st) != 0) error = errno;
  if (error == 0 && (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != text.size())) {
    error = EIO;
  }
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) ::unlinkat(dir, temporary->c_str(), 0);
  return error;
}

// One file of the set, written and waiting for its rename.
struct Written {
  int dir;
  std::string temporary;
  std::string leaf;
};

}  // namespace

EntryKind entry_kind_of(const std::string& name) {
  struct stat st;
  if (name.empty() || ::lstat(name.c_str(), &st) != 0) return EntryKind::kNone;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

bool write_files_safely(const std::string& folder, const std::vector<FileToWrite>& files,
                        std::string* why) {
  const std::string top = folder_name(folder);
  const auto fail = [&](const std::string& name, const std::string& text) {
    if (why) *why = name + ": " + text;
    return false;
  };
  // The folders written into, by their path below `folder` ("" for itself).
  std::map<std::string, Descriptor> folders;
  folders.emplace("", Descriptor(open_folder(AT_FDCWD, top)));
  if (folders.at("").get() < 0) return fail(top, folder_reason(AT_FDCWD, top, errno));
  std::vector<Written> written;
  const auto remove_temporaries = [&] {
    for (const Written& w : written) ::unlinkat(w.dir, w.temporary.c_str(), 0);
    written.clear();
  };
  for (const FileToWrite& file : files) {
    const std::string shown = top + "/" + file.name;
    const std::vector<std::string> parts = name_parts(file.name);
    if (parts.empty()) {
      remove_temporaries();
      return fail(shown, "not a name below the folder");
    }
    std::string below;
    int dir = folders.at("").get();
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
      const std::string path = below.empty() ? parts[k] : below + "/" + parts[k];
      auto it = folders.find(path);
      if (it == folders.end()) {
        it = folders.emplace(path, Descriptor(open_folder(dir, parts[k]))).first;
        if (it->second.get() < 0) {
          const std::string text = folder_reason(dir, parts[k], errno);
          remove_temporaries();
          return fail(top + "/" + path, text);
        }
      }
      dir = it->second.get();
      below = path;
    }
    struct stat st;
    if (::fstatat(dir, parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(st.st_mode)) {
      remove_temporaries();
      return fail(shown, "is a folder");
    }
    Written w{dir, "", parts.back()};
    const int error = write_temporary(dir, w.leaf, file.text, &w.temporary);
    if (error != 0) {
      remove_temporaries();
      return fail(shown, reason(error));
    }
    written.push_back(std::move(w));
  }
  for (std::size_t k = 0; k < written.size(); ++k) {
    const Written& w = written[k];
    if (::renameat(w.dir, w.temporary.c_str(), w.dir, w.leaf.c_str()) != 0) {
      const int error = errno;
      written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(k));
      remove_temporaries();
      return fail(top + "/" + files[k].name, reason(error));
    }
  }
  // The renames themselves made lasting.
  for (const auto& [path, dir] : folders) ::fsync(dir.get());
  return true;
}

}  // namespace tovrin
