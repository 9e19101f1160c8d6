// The writing step of tovrin-import: an import that fails leaves the
// previous one exactly as it was, and no output ever replaces an input.
#include "import/output_folder.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/mount.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "import_fixture.h"

namespace tovrin {
namespace {

using namespace import_test;
namespace fs = std::filesystem;

// `stations` stations of `years` years each, values all `value`.
std::string rain_csv(int stations, int years, int value) {
  std::string text = "station,year,month,value\n";
  for (int s = 0; s < stations; ++s) {
    for (int y = 0; y < years; ++y) {
      for (int m = 1; m <= kMonths; ++m) {
        text += 'S';
        text += std::to_string(s) + "," + std::to_string(1950 + y) + "," + std::to_string(m) +
                "," + std::to_string(value) + "\n";
      }
    }
  }
  return text;
}

std::map<std::string, std::string> memory_snapshot(const MemoryFileSystem& files) {
  std::map<std::string, std::string> all;
  for (const std::string& name : files.file_names()) all[name] = files.contents(name);
  return all;
}

TEST(OutputFolder, AFailingReimportLeavesThePreviousImportInMemory) {
  MemoryFileSystem files;
  files.add("rain.csv", rain_csv(2, 1, 12));
  ASSERT_EQ(run_import(files, {"rain.csv", "out"}).status, 0);
  const auto before = memory_snapshot(files);
  ASSERT_EQ(before.size(), 5u);  // the CSV, 2 rainfall files, STATIONS.CSV, GAUGES.LST
  // The new import has one decimal, so every file would change.
  files.add("more.csv", rain_csv(3, 2, 12) + "S0,1960,1,0.5\n");
  for (const char* full : {"S0.DAT", "S2.DAT", "STATIONS.CSV", "GAUGES.LST"}) {
    MemoryFileSystem disk = files;
    disk.fail_writes_to(full);
    const Outcome run = run_import(disk, {"--force", "more.csv", "out"});
    EXPECT_EQ(run.status, import::kImportRefused) << full;
    EXPECT_EQ(run.out, "") << full;
    EXPECT_EQ(run.err, "tovrin-import: cannot write out/" + std::string(full) +
                           ": No space left on device; nothing in out was changed\n");
    auto after = memory_snapshot(disk);
    after.erase("more.csv");
    EXPECT_EQ(after, before) << full;
  }
}

// A tmpfs of 64 KiB holds a small import, not a larger one: the larger
// import, forced over the small one, runs out of room while writing its
// temporaries, and the small one stays as it was.  Needs the right to mount
// (root, outside a container that forbids it); skipped otherwise.
TEST_F(ImportFolder, AFailingReimportLeavesThePreviousImportOnAFullDisk) {
#ifdef __linux__
  const fs::path disk = root_ / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the in-memory test covers a failing re-import";
  }
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  spit(csv_, rain_csv(2, 1, 12));
  ASSERT_EQ(run_import({csv_, disk.string()}).status, 0);
  const auto before = folder_files(disk);
  ASSERT_EQ(before.size(), 4u);
  spit(csv_, rain_csv(20, 60, 7));
  const Outcome run = run_import({"--force", csv_, disk.string()});
  EXPECT_EQ(run.status, import::kImportRefused);
  EXPECT_NE(run.err.find(": No space left on device; nothing in " + disk.string() +
                         " was changed\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(folder_files(disk), before);  // every file, and no temporary left
#else
  GTEST_SKIP() << "mounting a small file system is tried on Linux only";
#endif
}

TEST(OutputFolder, NeverWritesOverAnInputEvenWithForce) {
  const std::string csv = rain_csv(1, 1, 5);
  const struct {
    std::vector<std::string> args;
    const char* input;
    const char* message;
  } cases[] = {
      {{"--force", "--names", "rain.csv", "rain.csv", "."}, "rain.csv",
       "./rain.csv is the input rain.csv"},
      {{"--force", "out/S0.DAT", "out"}, "out/S0.DAT", "out/S0.DAT is the input out/S0.DAT"},
      {{"--force", "--names", "in.txt", "out/in.txt", "out/"}, "out/in.txt",
       "out/in.txt is the input out/in.txt"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.add_directory("out");
    files.add(c.input, csv);
    const Outcome run = run_import(files, c.args);
    EXPECT_EQ(run.status, import::kImportRefused) << c.message;
    EXPECT_EQ(run.err, "tovrin-import: " + std::string(c.message) +
                           "; an import never writes over its input (choose another folder or "
                           "--names)\n");
    EXPECT_EQ(files.file_names(), std::vector<std::string>{c.input}) << c.message;
    EXPECT_EQ(files.contents(c.input), csv);
  }
}

TEST_F(ImportFolder, NeverWritesOverAnInputReachedThroughALink) {
  spit(csv_, rain_csv(1, 1, 5));
  fs::create_directories(outdir_);
  fs::create_symlink(csv_, fs::path(outdir_) / "rain.csv");
  fs::create_directory_symlink(root_, root_ / "again");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--force", "--names", "in.csv", csv_, root_.string()},
        std::vector<std::string>{"--force", "--names", "in.csv", (root_ / "again/in.csv").string(),
                                 root_.string()},
        std::vector<std::string>{"--force", "--names", "in.csv", (root_ / "out/../in.csv").string(),
                                 (root_ / "again").string() + "/."},
        std::vector<std::string>{"--force", "--names", "rain.csv", csv_, outdir_}}) {
    const Outcome run = run_import(args);
    EXPECT_EQ(run.status, import::kImportRefused) << run.err;
    EXPECT_NE(run.err.find("; an import never writes over its input"), std::string::npos)
        << run.err;
  }
  EXPECT_EQ(slurp(csv_), rain_csv(1, 1, 5));
  EXPECT_EQ(listing(), std::vector<std::string>{"rain.csv"});
}

// Another user keeps planting a link from an output's name to a file of
// the user's while imports run: each import is refused or writes its own
// file in the link's place; the linked file is never written.
TEST_F(ImportFolder, ALinkPlantedDuringImportsIsNeverWrittenThrough) {
  constexpr int kImports = 40;
  spit(csv_, rain_csv(3, 2, 5));
  const fs::path victim = root_ / "notes.txt";
  spit(victim, "the only copy");
  ASSERT_EQ(run_import({csv_, outdir_}).status, 0);
  std::atomic<bool> done{false};
  std::thread planter([&] {
    const fs::path target = fs::path(outdir_) / "STATIONS.CSV";
    while (!done) {
      std::error_code ec;
      fs::remove(target, ec);
      fs::create_symlink(victim, target, ec);
    }
  });
  for (int k = 0; k < kImports; ++k) {
    const int status = run_import({"--force", csv_, outdir_}).status;
    EXPECT_TRUE(status == import::kImportOk || status == import::kImportRefused) << status;
  }
  done = true;
  planter.join();
  EXPECT_EQ(slurp(victim), "the only copy");
  for (const std::string& name : listing()) EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST_F(ImportFolder, ALinkToAFolderIsNoOutputFolder) {
  spit(csv_, rain_csv(1, 1, 5));
  fs::create_directories(root_ / "real");
  fs::create_directory_symlink(root_ / "real", outdir_);
  const Outcome run = run_import({csv_, outdir_});
  EXPECT_EQ(run.status, import::kImportRefused);
  EXPECT_EQ(run.err, "tovrin-import: " + outdir_ +
                         " is a link to a folder; give the folder itself (nothing is written "
                         "through a link)\n");
  EXPECT_TRUE(fs::is_empty(root_ / "real"));
}

}  // namespace
}  // namespace tovrin
