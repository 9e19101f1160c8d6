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
  if (name.empty()) return "";
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(name, ec), ec);
  return ec ? std::string() : full.lexically_normal().string();
}

namespace {

// An output stream that writes into a shared string as it is flushed or
// destroyed.
class SharedStringStream : public std::ostringstream {
 public:
  explicit SharedStringStream(std::shared_ptr<std::string> target) : target_(std::move(target)) {}
  ~SharedStringStream() override { *target_ = str(); }

 private:
  std::shared_ptr<std::string> target_;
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
