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

bool DiskFileSystem::write_file_set(const std::string& folder,
                                    const std::vector<FileToWrite>& files, std::string* why) {
  return write_files_safely(folder, files, why);
}

EntryKind DiskFileSystem::entry_kind(const std::string& name) { return entry_kind_of(name); }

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

std::vector<std::string> MemoryFileSystem::file_names() const {
  std::vector<std::string> names;
  for (const auto& [name, text] : files_) names.push_back(name);
  return names;
}

bool MemoryFileSystem::failing(const std::string& name) const {
  for (const std::string& part : failing_) {
    if (name.find(part) != std::string::npos) return true;
  }
  return false;
}

EntryKind MemoryFileSystem::entry_kind(const std::string& name) {
  if (files_.count(name) > 0) return EntryKind::kFile;
  return is_directory(name) ? EntryKind::kFolder : EntryKind::kNone;
}

bool MemoryFileSystem::write_file_set(const std::string& folder,
                                      const std::vector<FileToWrite>& files, std::string* why) {
  std::string top = folder;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  const std::string prefix = top.empty() || top == "." ? "" : top + "/";
  const auto fail = [&](const std::string& name, const std::string& text) {
    if (why) *why = name + ": " + text;
    return false;
  };
  if (!prefix.empty() && !is_directory(top)) return fail(top, "No such file or directory");
  std::vector<std::pair<std::string, std::string>> written;  // temporary, target
  const auto remove_temporaries = [&] {
    for (const auto& [temporary, target] : written) files_.erase(temporary);
  };
  for (const FileToWrite& file : files) {
    const std::string target = prefix + file.name;
    const std::size_t slash = target.rfind('/');
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string problem;
    if (leaf.empty() || leaf == "." || leaf == ".." || file.name.starts_with("/") ||
        file.name.find("//") != std::string::npos || file.name.find("/./") != std::string::npos ||
        file.name.find("/../") != std::string::npos || file.name.starts_with("../") ||
        file.name.starts_with("./")) {
      problem = "not a name below the folder";
    } else if (!folder_exists(target)) {
      problem = "No such file or directory";
    } else if (is_directory(target)) {
      problem = "is a folder";
    } else if (failing(target)) {
      problem = "No space left on device";
    }
    if (!problem.empty()) {
      remove_temporaries();
      return fail(target, problem);
    }
    const std::string temporary = target.substr(0, target.size() - leaf.size()) + "." + leaf +
                                  "." + std::to_string(++temporaries_) + ".tmp";
    files_[temporary] = std::make_shared<std::string>(file.text);
    written.emplace_back(temporary, target);
  }
  for (const auto& [temporary, target] : written) {
    files_[target] = files_[temporary];
    files_.erase(temporary);
  }
  return true;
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
