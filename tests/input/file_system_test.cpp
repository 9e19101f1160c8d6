// The file-system seam: the disk and the in-memory fake behave alike for
// the operations the program relies on.
#include "input/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// A scratch folder on disk, removed at the end of the test.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tovrin-fs-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string operator/(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
};

std::string read_all(FileSystem& files, const std::string& name) {
  auto in = files.open_read(name);
  if (!in) return "<none>";
  return std::string(std::istreambuf_iterator<char>(*in), {});
}

bool write(FileSystem& files, const std::string& name, const std::string& text) {
  auto out = files.create(name);
  if (!out) return false;
  *out << text;
  out->flush();
  return static_cast<bool>(*out);
}

// The same checks on both file systems; `at` turns a name into one inside
// the file system's scratch area.
void check_folders_and_renames(FileSystem& files, const std::function<std::string(std::string)>& at) {
  EXPECT_FALSE(files.is_directory(at("out")));
  EXPECT_TRUE(files.make_directory(at("out")));
  EXPECT_TRUE(files.is_directory(at("out")));
  EXPECT_FALSE(files.exists(at("out")));        // a folder is not a file
  EXPECT_TRUE(files.make_directory(at("out")));  // already there
  EXPECT_FALSE(files.make_directory(at("none/out")));  // one level only
  EXPECT_EQ(files.create(at("none/a.csv")), nullptr);
  EXPECT_EQ(files.create(at("out")), nullptr);

  ASSERT_TRUE(write(files, at("out/a.csv"), "new"));
  ASSERT_TRUE(write(files, at("out/b.csv"), "old"));
  EXPECT_FALSE(files.make_directory(at("out/a.csv")));  // a file stands there
  EXPECT_TRUE(files.rename(at("out/a.csv"), at("out/b.csv")));
  EXPECT_FALSE(files.exists(at("out/a.csv")));
  EXPECT_EQ(read_all(files, at("out/b.csv")), "new");
  EXPECT_FALSE(files.rename(at("out/a.csv"), at("out/c.csv")));  // nothing to rename
  EXPECT_FALSE(files.rename(at("out/b.csv"), at("out")));        // onto a folder
  EXPECT_EQ(read_all(files, at("out/b.csv")), "new");

  EXPECT_TRUE(files.remove(at("out/b.csv")));
  EXPECT_FALSE(files.exists(at("out/b.csv")));
  EXPECT_FALSE(files.remove(at("out/b.csv")));

  // A file that does not exist yet resolves like one that does.
  EXPECT_NE(files.resolve(at("out/x.csv")), "");
  EXPECT_EQ(files.resolve(at("out/./x.csv")), files.resolve(at("out/x.csv")));
  EXPECT_EQ(files.resolve(at("out/../out/x.csv")), files.resolve(at("out/x.csv")));
  EXPECT_EQ(files.resolve(at("out/")), files.resolve(at("out")));
  EXPECT_NE(files.resolve(at("out/x.csv")), files.resolve(at("out/y.csv")));
  EXPECT_EQ(files.resolve(""), "");
}

TEST(FileSystem, FoldersRenamesAndResolvedNamesInMemory) {
  MemoryFileSystem files;
  check_folders_and_renames(files, [](std::string name) { return name; });
  EXPECT_EQ(files.resolve("./a/../b"), "b");
}

TEST(FileSystem, FoldersRenamesAndResolvedNamesOnDisk) {
  Scratch scratch;
  DiskFileSystem files;
  check_folders_and_renames(files, [&](std::string name) { return scratch / name; });
}

TEST(FileSystem, ANameThroughALinkResolvesToItsTarget) {
  Scratch scratch;
  DiskFileSystem files;
  ASSERT_TRUE(files.make_directory(scratch / "real"));
  fs::create_directory_symlink(scratch / "real", scratch / "link");
  EXPECT_EQ(files.resolve(scratch / "link/new.csv"), files.resolve(scratch / "real/new.csv"));
  ASSERT_TRUE(write(files, scratch / "real/old.csv", "x"));
  EXPECT_EQ(files.resolve(scratch / "link/old.csv"), files.resolve(scratch / "real/old.csv"));
  // A relative name resolves to a full path.
  EXPECT_EQ(files.resolve("x.csv").front(), '/');
}

TEST(FileSystem, AFakeFullDiskFailsTheWritesItIsToldOf) {
  MemoryFileSystem files;
  files.fail_writes_to("b.csv");
  EXPECT_TRUE(write(files, "a.csv", "fine"));
  EXPECT_FALSE(write(files, "xb.csv.tmp", "lost"));
  EXPECT_EQ(files.contents("a.csv"), "fine");
  EXPECT_EQ(files.contents("xb.csv.tmp"), "");
}

}  // namespace
}  // namespace tovrin
