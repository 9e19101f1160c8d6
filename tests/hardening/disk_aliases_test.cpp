// The report name guard on the real file system: another spelling of an
// input file's path is still that file, and the report must never be
// written over it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/tovrin.h"
#include "support/rainfall_text.h"
#include "text/stop.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A scratch folder that is the current directory while the test runs.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    std::string name = (fs::temp_directory_path() / "tovrin-aliases-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  fs::path home_, dir_;
};

TEST_F(InScratchFolder, ReportNamedAsAnotherPathToAnInputFileIsRefused) {
  const std::string gauge = testing::rainfall_text("B", 1950, 1952, false, [](int y, int k) {
    return testing::MonthValue{y % 100 + k};
  });
  write_file("B.DAT", gauge);
  write_file("NAMES", "B.DAT\n");
  fs::create_directory("sub");
  fs::create_symlink("B.DAT", "LINK.DAT");
  fs::create_symlink("NAMES", "LINKNAMES");
  for (const char* alias : {"./B.DAT", "sub/../B.DAT", "LINK.DAT", "./NAMES", "LINKNAMES"}) {
    std::istringstream in(std::string("0\nNAMES\nlabel\n") + alias + "\nREPORT.TXT\n6\n");
    std::ostringstream out;
    EXPECT_EQ(run(in, out), kExitOk) << alias;
    EXPECT_NE(out.str().find(" THAT FILE IS AN INPUT FILE OF TOVRIN - ENTER ANOTHER NAME"),
              std::string::npos)
        << alias;
    EXPECT_EQ(read_file("B.DAT"), gauge) << alias;
    EXPECT_EQ(read_file("NAMES"), "B.DAT\n") << alias;
    EXPECT_NE(read_file("REPORT.TXT").find("     B.DAT"), std::string::npos) << alias;
  }
}

}  // namespace
}  // namespace tovrin
