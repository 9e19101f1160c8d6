// Special files on the real disk: nothing TOVRIN is given to read makes it
// wait or spin (a FIFO without a writer, a device behind a link), and a
// report that cannot be written ends the run with the report's status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>

#include "console/tovrin.h"
#include "hardening/scratch_folder.h"
#include "input/file_system.h"
#include "support/rainfall_text.h"
#include "text/stop.h"

namespace tovrin {
namespace {

using testing::fs::create_symlink;
using testing::run_on_disk;
using testing::write_file;
using InScratchFolder = testing::InScratchFolder;

std::string gauge_text(int first, int last) {
  return testing::rainfall_text("G", first, last, false,
                                [](int y, int k) { return testing::MonthValue{y % 90 + k}; });
}

void make_fifo(const char* name) { ASSERT_EQ(mkfifo(name, 0600), 0) << name; }

TEST_F(InScratchFolder, SpecialFilesAreRefusedAsRainfallFilesWithoutWaiting) {
  const std::string not_regular = " RAINFALL FILE B.DAT IS NOT A REGULAR FILE\n";
  struct Case {
    const char* what;
    void (*make)();
    std::string shown;
    std::string last_line;
  };
  const Case cases[] = {
      {"a FIFO without a writer", [] { make_fifo("B.DAT"); }, not_regular,
       " ERROR OPENING THE INPUT FILE"},
      {"a link to a device that never ends", [] { create_symlink("/dev/zero", "B.DAT"); },
       not_regular, " ERROR OPENING THE INPUT FILE"},
      {"a folder behind a link",
       [] {
         testing::fs::create_directory("folder");
         create_symlink("folder", "B.DAT");
       },
       "B.DAT", "CANNOT FIND THAT DATA FILE - TRY AGAIN"},
  };
  for (const Case& c : cases) {
    testing::fs::remove("B.DAT");
    write_file("A.DAT", gauge_text(1950, 1955));
    write_file("NAMES", "A.DAT\nB.DAT\n");
    c.make();
    const auto r = run_on_disk("0\nNAMES\nlabel\nREPORT.TXT\n6\n");
    EXPECT_EQ(r.status, kExitDataError) << c.what;
    EXPECT_TRUE(r.shows(c.shown)) << c.what;
    EXPECT_EQ(r.last_line(), c.last_line) << c.what;
  }
}

TEST_F(InScratchFolder, ASpecialFileNamedAsTheFileNamesFileIsRefusedAndAskedAgain) {
  write_file("A.DAT", gauge_text(1950, 1955));
  write_file("NAMES", "A.DAT\n");
  make_fifo("PIPE");
  create_symlink("/dev/zero", "ZERO");
  const auto r = run_on_disk("0\nPIPE\nZERO\nNAMES\nlabel\nREPORT.TXT\n6\n");
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_TRUE(r.shows("  PIPE IS NOT A REGULAR FILE - TRY AGAIN OR ENTER ^C\n"));
  EXPECT_TRUE(r.shows("  ZERO IS NOT A REGULAR FILE - TRY AGAIN OR ENTER ^C\n"));
}

// A device that is always full: the report cannot be written, and the run
// says so with the report's exit status instead of carrying on silently.
TEST_F(InScratchFolder, AReportOnAFullDeviceEndsWithTheReportStatus) {
  if (!testing::fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  write_file("A.DAT", gauge_text(1950, 1955));
  write_file("NAMES", "A.DAT\n");
  const auto r = run_on_disk("0\nNAMES\nlabel\n/dev/full\n3\n0\n6\n");
  EXPECT_EQ(r.status, kExitReportError);
  EXPECT_EQ(r.last_line(), " WRITING THE REPORT FILE FAILED");
}

// A FIFO named as the report would wait for a reader: it is refused.
TEST_F(InScratchFolder, AFifoNamedAsTheReportIsRefusedWithoutWaiting) {
  write_file("A.DAT", gauge_text(1950, 1955));
  write_file("NAMES", "A.DAT\n");
  make_fifo("REPORT.TXT");
  const auto r = run_on_disk("0\nNAMES\nlabel\nREPORT.TXT\n6\n");
  EXPECT_EQ(r.status, kExitReportError);
  EXPECT_EQ(r.last_line(), " THE REPORT FILE REPORT.TXT CANNOT BE CREATED - TOVRIN STOPS");
}

// The file-names file rewritten in place while the program runs (its open
// descriptor then sees the new list): a refresh says so and reads the
// gauges of the start-up again, never a mix of the two lists.
TEST_F(InScratchFolder, ARefreshAfterTheFileNamesFileWasEditedKeepsTheStartUpList) {
  write_file("A.DAT", gauge_text(1950, 1955));
  write_file("B.DAT", gauge_text(1960, 1965));
  write_file("C.DAT", gauge_text(1900, 1990));
  write_file("NAMES", "A.DAT\nB.DAT\n");
  testing::HookedAnswers answers({"0", "NAMES", "label", "REPORT.TXT", "0", "3", "0", "6"},
                                 [](std::size_t k) {
                                   if (k == 4) write_file("NAMES", "C.DAT\nA.DAT\nB.DAT\n");
                                 });
  std::istream in(&answers);
  std::ostringstream out;
  EXPECT_EQ(run(in, out), kExitOk);
  const std::string console = out.str();
  EXPECT_NE(console.find(
                "  THE FILE-NAMES FILE HAS CHANGED SINCE START-UP - ITS FIRST LIST IS KEPT\n"),
            std::string::npos);
  EXPECT_NE(console.find(" The current limits for start and end years are 1950 and 1965"),
            std::string::npos)
      << "the window of A and B, not of C";
}

// Files the user may not read (not testable as root, who reads everything).
TEST_F(InScratchFolder, UnreadableFilesAreNamedAsUnreadable) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write_file("A.DAT", gauge_text(1950, 1955));
  write_file("B.DAT", gauge_text(1950, 1955));
  write_file("NAMES", "A.DAT\nB.DAT\n");
  write_file("SECRET", "A.DAT\n");
  chmod("SECRET", 0);
  chmod("B.DAT", 0);
  const auto r = run_on_disk("0\nSECRET\nNAMES\nlabel\nREPORT.TXT\n6\n");
  EXPECT_TRUE(r.shows("  SECRET CANNOT BE READ - TRY AGAIN OR ENTER ^C\n"));
  EXPECT_TRUE(r.shows(" RAINFALL FILE B.DAT CANNOT BE READ\n"));
  EXPECT_EQ(r.last_line(), " ERROR OPENING THE INPUT FILE");
  EXPECT_EQ(r.status, kExitDataError);
}

// The same two messages on any machine: a file system that cannot read
// the files it says exist.
class UnreadableFiles : public MemoryFileSystem {
 public:
  std::unique_ptr<std::istream> open_read(const std::string& name, OpenFailure* why) override {
    if (name == "SECRET" || name == "B.DAT") {
      if (why) *why = OpenFailure::kUnreadable;
      return nullptr;
    }
    return MemoryFileSystem::open_read(name, why);
  }
};

TEST(UnreadableFiles, AreNamedOnTheConsole) {
  UnreadableFiles files;
  files.add("A.DAT", gauge_text(1950, 1955));
  files.add("B.DAT", gauge_text(1950, 1955));
  files.add("SECRET", "A.DAT\n");
  files.add("NAMES", "A.DAT\nB.DAT\n");
  std::istringstream in("0\nSECRET\nNAMES\nlabel\nOUT\n6\n");
  std::ostringstream out;
  EXPECT_EQ(run(in, out, files), kExitDataError);
  const std::string console = out.str();
  EXPECT_NE(console.find("  SECRET CANNOT BE READ - TRY AGAIN OR ENTER ^C\n"), std::string::npos);
  EXPECT_NE(console.find(" RAINFALL FILE B.DAT CANNOT BE READ\n ERROR OPENING THE INPUT FILE\n"),
            std::string::npos);
  EXPECT_NE(files.contents("OUT").find("     B.DAT"), std::string::npos) << "listed before";
}

}  // namespace
}  // namespace tovrin
