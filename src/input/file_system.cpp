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

bool DiskFileSystem::is_directory(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_directory(name, ec);
}

bool DiskFileSystem::make_directory(const std::string& name) {
  if (name.empty()) return false;
  std::error_code ec;
  fs::create_directory(name, ec);
  return is_directory(name);
}

bool DiskFileSystem::rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  if (is_directory(to)) return false;
  fs::rename(from, to, ec);
  return !ec;
}

bool DiskFileSystem::remove(const std::string& name) {
  std::error_code ec;
  return !is_directory(name) && fs::remove(name, ec) && !ec;
}

std::string DiskFileSystem::resolve(const std::string& name) {
  // The absolute path with every link followed (a link whose target does
  // not exist yet included) and "." and ".." resolved.
  constexpr int kMostLinks = 40;  // as the system allows
  if (name.empty()) return "";
  std::error_code ec;
  fs::path p = fs::absolute(name, ec);
  if (ec) return "";
  for (int hops = 0; hops < kMostLinks; ++hops) {
    p = fs::weakly_canonical(p, ec);
    if (ec || !fs::is_symlink(fs::symlink_status(p, ec))) break;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.lexically_normal().string();
}

bool DiskFileSystem::same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  const std::string where = resolve(a);
  return !where.empty() && where == resolve(b);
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
  if (name.empty() || is_directory(name) || !folder_exists(name)) return nullptr;
  auto target = std::make_shared<std::string>();
  files_[name] = target;
  for (const std::string& part : failing_) {
    if (name.find(part) != std::string::npos) return std::make_unique<std::ostream>(nullptr);
  }
  return std::make_unique<SharedStringStream>(target);
}

bool MemoryFileSystem::folder_exists(const std::string& name) const {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  const std::string folder = name.substr(0, slash);
  return folder == "." || directories_.count(folder) > 0;
}

bool MemoryFileSystem::make_directory(const std::string& name) {
  if (name.empty() || exists(name) || !folder_exists(name)) return false;
  directories_.insert(name);
  return true;
}

bool MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end() || to.empty() || is_directory(to) || !folder_exists(to)) return false;
  auto text = it->second;
  files_.erase(it);
  files_[to] = std::move(text);
  return true;
}

std::string MemoryFileSystem::resolve(const std::string& name) {
  if (name.empty()) return "";
  std::string normal = fs::path(name).lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace tovrin
