// The report name guard on the real file system: another spelling of an
// input file's path is still that file, and the report must never be
// written over it, nor become a rainfall file that does not exist yet.
#include <gtest/gtest.h>

#include <string>

#include "hardening/scratch_folder.h"
#include "support/rainfall_text.h"
#include "text/stop.h"

namespace tovrin {
namespace {

using testing::fs::create_symlink;
using testing::read_file;
using testing::run_on_disk;
using testing::write_file;
using InScratchFolder = testing::InScratchFolder;

const char* kInputFile = " THAT FILE IS AN INPUT FILE OF TOVRIN - ENTER ANOTHER NAME";

std::string gauge_text() {
  return testing::rainfall_text("B", 1950, 1952, false,
                                [](int y, int k) { return testing::MonthValue{y % 100 + k}; });
}

TEST_F(InScratchFolder, ReportNamedAsAnotherPathToAnInputFileIsRefused) {
  write_file("B.DAT", gauge_text());
  write_file("NAMES", "B.DAT\n");
  testing::fs::create_directory("sub");
  create_symlink("B.DAT", "LINK.DAT");
  create_symlink("NAMES", "LINKNAMES");
  for (const char* alias : {"./B.DAT", "sub/../B.DAT", "LINK.DAT", "./NAMES", "LINKNAMES"}) {
    const auto r = run_on_disk(std::string("0\nNAMES\nlabel\n") + alias + "\nREPORT.TXT\n6\n");
    EXPECT_EQ(r.status, kExitOk) << alias;
    EXPECT_TRUE(r.shows(kInputFile)) << alias;
    EXPECT_EQ(read_file("B.DAT"), gauge_text()) << alias;
    EXPECT_EQ(read_file("NAMES"), "B.DAT\n") << alias;
    EXPECT_NE(read_file("REPORT.TXT").find("     B.DAT"), std::string::npos) << alias;
  }
}

// A listed rainfall file that does not exist yet: the report must not be
// created under another name for it (and then be read as that gauge).
TEST_F(InScratchFolder, ReportNamedAsAMissingInputFileByAnotherPathIsRefused) {
  write_file("B.DAT", gauge_text());
  create_symlink("TARGET.DAT", "DANGLING.DAT");  // its target does not exist
  write_file("NAMES", "B.DAT\nX.DAT\nDANGLING.DAT\n");
  for (const char* alias : {"./X.DAT", "sub/../X.DAT", "TARGET.DAT", "./DANGLING.DAT"}) {
    const auto r = run_on_disk(std::string("0\nNAMES\nlabel\n") + alias + "\nREPORT.TXT\n6\n");
    EXPECT_TRUE(r.shows(kInputFile)) << alias;
    EXPECT_EQ(r.last_line(), "CANNOT FIND THAT DATA FILE - TRY AGAIN") << alias;
    EXPECT_FALSE(testing::fs::exists("X.DAT")) << alias;
    EXPECT_FALSE(testing::fs::exists("TARGET.DAT")) << alias;
  }
}

}  // namespace
}  // namespace tovrin
