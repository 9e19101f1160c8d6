// The file-system seam: the disk and the in-memory fake behave alike for
// the operations the program relies on.
#include "input/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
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

// ---------------------------------------------------------------------------
// Whole files and sets of files

std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same checks on both file systems; `names` lists every file of the
// scratch area's folder "out" (and of its sub-folder "out/sub").
void check_whole_files(FileSystem& files, const std::function<std::string(std::string)>& at,
                       const std::function<std::vector<std::string>()>& names) {
  ASSERT_TRUE(files.make_directory(at("out")));
  ASSERT_TRUE(files.make_directory(at("out/sub")));
  std::string why;
  EXPECT_TRUE(files.write_whole_file(at("out"), "a.csv", "first", &why)) << why;
  EXPECT_TRUE(files.write_whole_file(at("out/"), "a.csv", "second", &why)) << why;
  EXPECT_TRUE(files.write_whole_file(at("out"), "sub/p.html", "page", &why)) << why;
  EXPECT_EQ(read_all(files, at("out/a.csv")), "second");
  EXPECT_EQ(read_all(files, at("out/sub/p.html")), "page");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.csv", "sub", "sub/p.html"}));

  // What cannot be written leaves everything as it was and no temporary.
  static const struct {
    const char* folder;
    const char* name;
  } refused[] = {
      {"none", "a.csv"}, {"out", "none/a.csv"}, {"out", "../a.csv"}, {"out", "sub"},
      {"out", ""},       {"out", "sub/../a.csv"}, {"out", "/a.csv"},
  };
  for (const auto& r : refused) {
    why.clear();
    EXPECT_FALSE(files.write_whole_file(at(r.folder), r.name, "x", &why)) << r.folder << " " << r.name;
    EXPECT_NE(why, "") << r.folder << " " << r.name;
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"a.csv", "sub", "sub/p.html"}));

  // A set: all renamed, in order, or none.
  const std::string b = "bb", c = "cc";
  EXPECT_TRUE(files.write_file_set(at("out"), {{"b.csv", b}, {"sub/c.csv", c}, {"a.csv", "list"}},
                                   &why))
      << why;
  EXPECT_EQ(read_all(files, at("out/b.csv")), "bb");
  EXPECT_EQ(read_all(files, at("out/sub/c.csv")), "cc");
  EXPECT_EQ(read_all(files, at("out/a.csv")), "list");
  EXPECT_FALSE(files.write_file_set(at("out"), {{"b.csv", "new"}, {"sub", "x"}, {"a.csv", "new"}},
                                    &why));
  EXPECT_EQ(why, at("out") + "/sub: is a folder");
  EXPECT_EQ(read_all(files, at("out/b.csv")), "bb");
  EXPECT_EQ(read_all(files, at("out/a.csv")), "list");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.csv", "b.csv", "sub", "sub/c.csv", "sub/p.html"}));
}

TEST(WholeFiles, WrittenWholeOrNotAtAllInMemory) {
  MemoryFileSystem files;
  check_whole_files(
      files, [](std::string name) { return name; },
      [&] {
        std::vector<std::string> names;
        for (const std::string& n : files.file_names()) names.push_back(n.substr(4));  // "out/"
        names.push_back("sub");
        std::sort(names.begin(), names.end());
        return names;
      });
}

TEST(WholeFiles, WrittenWholeOrNotAtAllOnDisk) {
  Scratch scratch;
  DiskFileSystem files;
  check_whole_files(
      files, [&](std::string name) { return scratch / name; },
      [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(scratch / "out")) {
          names.push_back(fs::relative(e.path(), scratch / "out").string());
        }
        std::sort(names.begin(), names.end());
        return names;
      });
}

TEST(WholeFiles, AFailingSetLeavesThePreviousFilesInMemory) {
  MemoryFileSystem files;
  files.add_directory("out");
  ASSERT_TRUE(files.write_file_set("out", {{"A.DAT", "old a"}, {"B.DAT", "old b"}, {"L", "A B"}}));
  files.fail_writes_to("B.DAT");
  std::string why;
  EXPECT_FALSE(files.write_file_set("out", {{"A.DAT", "new a"}, {"B.DAT", "new b"}, {"L", "new"}},
                                    &why));
  EXPECT_EQ(why, "out/B.DAT: No space left on device");
  EXPECT_EQ(files.file_names(), (std::vector<std::string>{"out/A.DAT", "out/B.DAT", "out/L"}));
  EXPECT_EQ(files.contents("out/A.DAT"), "old a");
  EXPECT_EQ(files.contents("out/B.DAT"), "old b");
  EXPECT_EQ(files.contents("out/L"), "A B");
}

TEST(WholeFiles, NeverThroughALink) {
  Scratch scratch;
  DiskFileSystem files;
  ASSERT_TRUE(files.make_directory(scratch / "out"));
  ASSERT_TRUE(files.make_directory(scratch / "elsewhere"));
  ASSERT_TRUE(write(files, scratch / "victim", "precious"));
  // A link at the file's name is replaced by the file.
  fs::create_symlink(scratch / "victim", scratch / "out/a.csv");
  EXPECT_TRUE(files.write_whole_file(scratch / "out", "a.csv", "new"));
  EXPECT_EQ(files.entry_kind(scratch / "out/a.csv"), EntryKind::kFile);
  EXPECT_EQ(slurp(scratch / "out/a.csv"), "new");
  EXPECT_EQ(slurp(scratch / "victim"), "precious");
  // A link at the folder or a sub-folder is refused.
  fs::create_directory_symlink(scratch / "elsewhere", scratch / "linked");
  fs::create_directory_symlink(scratch / "elsewhere", scratch / "out/sub");
  std::string why;
  EXPECT_FALSE(files.write_whole_file(scratch / "linked", "a.csv", "x", &why));
  EXPECT_EQ(why, scratch / "linked" + ": is a link; nothing is written through a link");
  EXPECT_FALSE(files.write_whole_file(scratch / "out", "sub/a.csv", "x", &why));
  EXPECT_EQ(why, scratch / "out/sub" + ": is a link; nothing is written through a link");
  EXPECT_EQ(listing(scratch / "elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(files.entry_kind(scratch / "linked"), EntryKind::kOther);
  EXPECT_EQ(files.entry_kind(scratch / "nothing"), EntryKind::kNone);
  EXPECT_EQ(files.entry_kind(scratch / "out"), EntryKind::kFolder);
}

// Another user keeps planting a link at the target's name while the file
// is written over and over: the link's target is never written.
TEST(WholeFiles, ALinkPlantedDuringTheWritesIsNeverFollowed) {
  constexpr int kRounds = 300;
  Scratch scratch;
  DiskFileSystem files;
  ASSERT_TRUE(files.make_directory(scratch / "out"));
  ASSERT_TRUE(write(files, scratch / "victim", "precious"));
  const std::string target = scratch / "out/index.html";
  std::atomic<bool> done{false};
  std::thread planter([&] {
    while (!done) {
      std::error_code ec;
      fs::remove(target, ec);
      fs::create_symlink(scratch / "victim", target, ec);
    }
  });
  int written = 0;
  for (int k = 0; k < kRounds; ++k) written += files.write_whole_file(scratch / "out", "index.html", "page");
  done = true;
  planter.join();
  EXPECT_EQ(written, kRounds);
  EXPECT_EQ(slurp(scratch / "victim"), "precious");
  for (const std::string& name : listing(scratch / "out")) EXPECT_EQ(name, "index.html");
}

// Two writers replace one file while a reader reads it: the reader sees one
// writer's whole text every time, and the file ends as one of them.
TEST(WholeFiles, TwoWritersAndAReaderSeeOnlyWholeFiles) {
  constexpr int kRounds = 200;
  Scratch scratch;
  DiskFileSystem files;
  ASSERT_TRUE(files.make_directory(scratch / "out"));
  const std::string first(100000, 'a');
  const std::string second(150000, 'b');
  ASSERT_TRUE(files.write_whole_file(scratch / "out", "patched.csv", first));
  std::atomic<int> failures{0};
  const auto writer = [&](const std::string& text) {
    for (int k = 0; k < kRounds; ++k) failures += !files.write_whole_file(scratch / "out", "patched.csv", text);
  };
  std::atomic<bool> done{false};
  int torn = 0;
  std::thread one(writer, first), two(writer, second);
  std::thread reader([&] {
    while (!done) {
      const std::string seen = slurp(scratch / "out/patched.csv");
      torn += seen != first && seen != second;
    }
  });
  one.join();
  two.join();
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(listing(scratch / "out"), std::vector<std::string>{"patched.csv"});
}

}  // namespace
}  // namespace tovrin
