// A scratch folder on the real disk that is the current directory while a
// test runs, and the whole program run there on given answers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/tovrin.h"

namespace tovrin::testing {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The console and exit status of one run of the program on `answers`.
struct DiskRun {
  int status = -1;
  std::string console;
  bool shows(const std::string& text) const { return console.find(text) != std::string::npos; }
  std::string last_line() const {
    std::string text = console;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
  }
};

inline DiskRun run_on_disk(const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  DiskRun r;
  r.status = run(in, out);
  r.console = out.str();
  return r;
}

// Console input handed out one answer line at a time, with an action that
// runs just before answer k is given (while the program waits for it).
class HookedAnswers : public std::streambuf {
 public:
  HookedAnswers(std::vector<std::string> lines, std::function<void(std::size_t)> before)
      : lines_(std::move(lines)), before_(std::move(before)) {}

 protected:
  int_type underflow() override {
    if (next_ >= lines_.size()) return traits_type::eof();
    before_(next_);
    line_ = lines_[next_++] + "\n";
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::vector<std::string> lines_;
  std::function<void(std::size_t)> before_;
  std::size_t next_ = 0;
  std::string line_;
};

class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    std::string name = (fs::temp_directory_path() / "tovrin-disk-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path home_, dir_;
};

}  // namespace tovrin::testing
