#include "input/file_system.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace tovrin {

namespace fs = std::filesystem;

bool DiskFileSystem::exists(const std::string& name) {
  std::error_code ec;
  fs::file_status st = fs::status(name, ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

std::unique_ptr<std::istream> DiskFileSystem::open_read(const std::string& name,
                                                        OpenFailure* why) {
  return open_regular_for_reading(name, why);
}

std::unique_ptr<std::ostream> DiskFileSystem::create(const std::string& name) {
  std::error_code ec;
  if (name.empty() || fs::is_directory(name, ec)) return nullptr;
  return open_for_writing(name);
}

namespace {

// Where `name` leads: its absolute path with every link followed (a link
// whose target does not exist yet included) and "." and ".." resolved.
fs::path destination(const std::string& name) {
  constexpr int kMostLinks = 40;  // as the system allows
  std::error_code ec;
  fs::path p = fs::absolute(name, ec);
  for (int hops = 0; hops < kMostLinks; ++hops) {
    p = fs::weakly_canonical(p, ec);
    if (ec || !fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.lexically_normal();
}

}  // namespace

bool DiskFileSystem::same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  return !a.empty() && !b.empty() && destination(a) == destination(b);
}

namespace {

// A buffer that publishes what has been written into a shared string each
// time it is flushed, and when it is destroyed.
class SharedStringBuf : public std::stringbuf {
 public:
  explicit SharedStringBuf(std::shared_ptr<std::string> target)
      : std::stringbuf(std::ios::out), target_(std::move(target)) {}
  ~SharedStringBuf() override { *target_ = str(); }

 protected:
  int sync() override {
    *target_ = str();
    return 0;
  }

 private:
  std::shared_ptr<std::string> target_;
};

class SharedStringStream : public std::ostream {
 public:
  explicit SharedStringStream(std::shared_ptr<std::string> target)
      : std::ostream(nullptr), buf_(std::move(target)) {
    rdbuf(&buf_);
  }

 private:
  SharedStringBuf buf_;
};

}  // namespace

std::string MemoryFileSystem::contents(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : *it->second;
}

std::unique_ptr<std::istream> MemoryFileSystem::open_read(const std::string& name,
                                                          OpenFailure* why) {
  auto it = files_.find(name);
  if (why) *why = it == files_.end() ? OpenFailure::kMissing : OpenFailure::kNone;
  if (it == files_.end()) return nullptr;
  return std::make_unique<std::istringstream>(*it->second);
}

std::unique_ptr<std::ostream> MemoryFileSystem::create(const std::string& name) {
  if (name.empty()) return nullptr;
  auto target = std::make_shared<std::string>();
  files_[name] = target;
  return std::make_unique<SharedStringStream>(target);
}

}  // namespace tovrin
