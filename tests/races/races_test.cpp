// The programs themselves, run side by side in a scratch folder of their
// own while another thread plays a user sharing that folder: it plants links
// at every name the programs write, in a loop, pointing at the user's own
// records; and two sessions export into one folder while a reader watches.
// Each test is bounded in time.  The records must come out untouched, every
// file a reader sees must be whole, and every run must end well.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hardening/run_fixture.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void put(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Runs `program` with `args` in `folder`, standard streams to /dev/null;
// returns the child's pid.
pid_t start(const char* program, const fs::path& folder, const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  return child;
}

int finish(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int run(const char* program, const fs::path& folder, const std::vector<std::string>& args) {
  return finish(start(program, folder, args));
}

// Session k's report, "R0.TXT", "R1.TXT" ... (appended, not added with +:
// gcc 12 warns wrongly about a prefix added to a temporary string).
std::string report_name(std::size_t k) {
  std::string name = "R";
  name.append(std::to_string(k)).append(".TXT");
  return name;
}

class Races : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovrin-races-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    using testing::Gauge;
    put(folder_ / "A.DAT", Gauge(1950, 1969).values([](int y, int k) { return y % 7 + 3 * k; })
                                .flag(1955, 3, '@').text());
    put(folder_ / "B.DAT", Gauge(1950, 1969).values([](int y, int k) { return y % 5 + 2 * k; })
                                .flag(1960, 7, '@').text());
    put(folder_ / "C.DAT", Gauge(1950, 1969).values([](int y, int k) { return y % 3 + k; }).text());
    put(folder_ / "GAUGES.TXT", "A.DAT\nB.DAT\nC.DAT\n");
    put(folder_ / "notes.txt", "the user's own notes\n");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Until `stop`, plants a link at each of `names` (inside `dir`) to each
  // target in turn, replacing whatever stands there.
  std::thread attacker(const fs::path& dir, std::vector<std::string> names,
                       std::vector<fs::path> targets, std::atomic<bool>& stop) {
    return std::thread([=, &stop] {
      std::size_t k = 0;
      while (!stop.load()) {
        for (const std::string& name : names) {
          const fs::path at = dir / name;
          const fs::path tmp = dir / std::string(".plant-").append(name);
          std::error_code ec;
          fs::create_symlink(targets[k++ % targets.size()], tmp, ec);
          if (!ec) fs::rename(tmp, at, ec);  // swap the link in at once
          fs::remove(tmp, ec);
        }
      }
    });
  }

  // Every record the user keeps, as it was at the start.
  std::vector<std::pair<fs::path, std::string>> records() {
    std::vector<std::pair<fs::path, std::string>> r;
    for (const char* name : {"A.DAT", "B.DAT", "C.DAT", "GAUGES.TXT", "notes.txt"}) {
      r.emplace_back(folder_ / name, slurp(folder_ / name));
    }
    return r;
  }

  fs::path folder_;
};

// The names an export writes, and those its temporaries once had.
std::vector<std::string> export_names() {
  std::vector<std::string> names;
  for (const char* n : {"index.html", "gauges.csv", "completeness.csv", "completeness.svg",
                        "patched.csv", "patch_gauges.csv", "patch_passes.csv", "patch.svg"}) {
    names.emplace_back(n);
    std::string temporary = ".";
    temporary.append(n).append(".tmp");
    names.push_back(temporary);
  }
  return names;
}

TEST_F(Races, LinksPlantedInTheExportFolderNeverReachTheRecords) {
  fs::create_directory(folder_ / "out");
  const auto before = records();
  std::atomic<bool> stop{false};
  std::thread planting = attacker(
      folder_ / "out", export_names(),
      {folder_ / "A.DAT", folder_ / "GAUGES.TXT", folder_ / "notes.txt"}, stop);
  const auto end = Clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (Clock::now() < end) {
    std::vector<pid_t> children;
    for (int k = 0; k < 2; ++k) {
      const std::string report = report_name(static_cast<std::size_t>(k));
      children.push_back(start(TOVRIN_PROGRAM, folder_,
                               {"--names", "GAUGES.TXT", "--report", report, "--do", "1,2",
                                "--label", "race", "--quiet", "--export", "out"}));
    }
    for (pid_t c : children) {
      const int status = finish(c);
      // A file the attacker's link stood in for may fail to be replaced;
      // that is said and ends with the report's status, never another.
      EXPECT_TRUE(status == 0 || status == 3) << status;
      ++runs;
    }
  }
  stop = true;
  planting.join();
  for (const auto& [path, text] : before) EXPECT_EQ(slurp(path), text) << path;
  EXPECT_GT(runs, 2);
}

TEST_F(Races, LinksPlantedInTheImportFolderNeverReachTheRecords) {
  put(folder_ / "rain.csv",
      "station,year,month,value\nHill,1990,1,12\nHill,1990,2,7\nVale,1990,1,3\nVale,1990,2,4\n");
  fs::create_directory(folder_ / "net");
  const auto before = records();
  const std::string csv = slurp(folder_ / "rain.csv");
  std::atomic<bool> stop{false};
  std::thread planting =
      attacker(folder_ / "net", {"STATIONS.CSV", "GAUGES.LST", "Hill.DAT", "Vale.DAT"},
               {folder_ / "notes.txt", folder_ / "rain.csv", folder_ / "A.DAT"}, stop);
  const auto end = Clock::now() + std::chrono::seconds(2);
  int runs = 0;
  while (Clock::now() < end) {
    const int status = run(TOVRIN_IMPORT_PROGRAM, folder_, {"--force", "rain.csv", "net"});
    EXPECT_TRUE(status == 0 || status == 1) << status;
    ++runs;
  }
  stop = true;
  planting.join();
  for (const auto& [path, text] : before) EXPECT_EQ(slurp(path), text) << path;
  EXPECT_EQ(slurp(folder_ / "rain.csv"), csv);
  EXPECT_GT(runs, 2);
}

// Two sessions export into one folder, again and again, while a reader reads
// the files: every file read is whole (one session's or the other's), both
// sessions end well, and at the end each file is whole.
TEST_F(Races, TwoSessionsExportingToOneFolderLeaveEveryFileWhole) {
  // What each session writes alone.
  const std::vector<std::string> labels = {"first session", "second session"};
  std::vector<std::string> alone;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    fs::remove_all(folder_ / "out");
    ASSERT_EQ(run(TOVRIN_PROGRAM, folder_,
                  {"--names", "GAUGES.TXT", "--report", report_name(k), "--do", "1,2", "--label",
                   labels[k], "--quiet", "--export", "out"}),
              0);
    alone.push_back(slurp(folder_ / "out" / "index.html"));
  }
  ASSERT_NE(alone[0], alone[1]);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, seen{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const fs::path page = folder_ / "out" / "index.html";
      if (!fs::exists(page)) continue;
      const std::string text = slurp(page);
      if (text.empty()) continue;  // between a removal by another test and now
      ++seen;
      // A page is rewritten after every task, so a reader may see an earlier
      // one; whole, it is one session's from its first line to its last.
      const bool whole = text.starts_with(alone[0].substr(0, 15)) && text.ends_with("</html>\n") &&
                         (text.find(labels[0]) != std::string::npos) !=
                             (text.find(labels[1]) != std::string::npos);
      if (!whole) ++torn;
    }
  });
  for (int pair = 0; pair < 10; ++pair) {
    std::vector<pid_t> children;
    for (std::size_t k = 0; k < labels.size(); ++k) {
      children.push_back(start(TOVRIN_PROGRAM, folder_,
                               {"--names", "GAUGES.TXT", "--report", report_name(k), "--do",
                                "1,2", "--label", labels[k], "--quiet", "--export", "out"}));
    }
    for (pid_t c : children) EXPECT_EQ(finish(c), 0);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << seen.load() << " reads";
  const std::string last = slurp(folder_ / "out" / "index.html");
  EXPECT_TRUE(last == alone[0] || last == alone[1]);
  // No temporary is left behind.
  for (const auto& entry : fs::directory_iterator(folder_ / "out")) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

}  // namespace
}  // namespace tovrin
