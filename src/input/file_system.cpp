#include "input/file_system.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tovrin {

namespace fs = std::filesystem;

bool DiskFileSystem::exists(const std::string& name) {
  std::error_code ec;
  fs::file_status st = fs::status(name, ec);
  return !ec && fs::exists(st) && !fs::is_directory(st);
}

std::unique_ptr<std::istream> DiskFileSystem::open_read(const std::string& name) {
  if (!exists(name)) return nullptr;
  auto in = std::make_unique<std::ifstream>(name, std::ios::binary);
  if (!in->is_open()) return nullptr;
  return in;
}

std::unique_ptr<std::ostream> DiskFileSystem::create(const std::string& name) {
  std::error_code ec;
  if (name.empty() || fs::is_directory(name, ec)) return nullptr;
  auto out = std::make_unique<std::ofstream>(name, std::ios::binary | std::ios::trunc);
  if (!out->is_open()) return nullptr;
  return out;
}

bool DiskFileSystem::same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  bool same = fs::equivalent(a, b, ec);
  return !ec && same;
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

std::unique_ptr<std::istream> MemoryFileSystem::open_read(const std::string& name) {
  auto it = files_.find(name);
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
