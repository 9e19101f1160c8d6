// Whole dialogues run in-process on files held in memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/tovrin.h"
#include "input/file_system.h"
#include "support/rainfall_text.h"
#include "text/answers.h"

namespace tovrin {
namespace {

std::string rain_file(int first, int last) {
  return testing::rainfall_text("G7", first, last, false, [](int y, int k) {
    return testing::MonthValue{10 + k + y % 7};
  });
}

struct Dialogue {
  MemoryFileSystem files;
  std::string console;
  int status = -1;

  Dialogue() {
    files.add("A.DAT", rain_file(1950, 1954));
    files.add("B.DAT", rain_file(1951, 1955));
    files.add("C.DAT", rain_file(1950, 1955));
    files.add("NAMES", "A.DAT\nB.DAT\nC.DAT\n");
  }

  // Runs the program with the start-up answers followed by `answers`.
  void run(const std::string& answers) {
    std::istringstream in("0\nNAMES\nlabel\nOUT\n" + answers);
    std::ostringstream out;
    status = tovrin::run(in, out, files);
    console = out.str();
  }

  int count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = console.find(text); at != std::string::npos;
         at = console.find(text, at + 1)) {
      ++n;
    }
    return n;
  }
};

const char* kMenuPrompt = "6 - QUIT";
const char* kLimits = " The current limits for start and end years are ";
const char* kComputing = "  Computing and writing to output file  ....";

TEST(Dialogue, ChoicesDispatchAsTheirValueSays) {
  struct Case {
    const char* answers;
    int menus;        // menus shown
    int dialogues;    // year dialogues shown
    int computing;    // stations-versus-months runs
    bool ugo;
  };
  const std::vector<Case> cases = {
      {"6\n", 1, 0, 0, true},
      {"6.0\n", 1, 0, 0, true},
      {"  +6e0, more\n", 1, 0, 0, true},
      {"\n\n6\n", 1, 0, 0, true},  // empty lines are skipped
      {"1\n\n\n6\n", 2, 0, 0, true},
      {"2.5\n0\n6\n", 2, 1, 1, true},  // a value between 2 and 3 classifies
      {"3.999\n0\n6\n", 2, 1, 1, true},
      {"0.5\n0\n", 1, 1, 0, false},  // values that end after the year dialogue
      {"1.5\n0\n", 1, 1, 0, false},
      {"6.5\n0\n", 1, 1, 0, false},
      {"7\n0\n", 1, 1, 0, false},
      {"-1\n0\n", 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    Dialogue d;
    d.run(c.answers);
    EXPECT_EQ(d.status, kExitOk) << c.answers;
    EXPECT_EQ(d.count(kMenuPrompt), c.menus) << c.answers;
    EXPECT_EQ(d.count(kLimits), c.dialogues) << c.answers;
    EXPECT_EQ(d.count(kComputing), c.computing) << c.answers;
    EXPECT_EQ(d.count(" There UGO !\n"), c.ugo ? 1 : 0) << c.answers;
  }
}

TEST(Dialogue, PatchMarksTheMenuUntilRefresh) {
  Dialogue d;
  d.run("2\n0\n0\n6\n");
  const char* patched = "IT HAS BEEN PATCHED";
  EXPECT_EQ(d.count(patched), 1);
  EXPECT_EQ(d.count(" The PATCHing will take a while so please be patient. \n"
                    " There will be up to 5 iterations.\n"
                    " The figures following are the iteration and convergence.\n\n \n\n"),
            1);
  std::size_t patched_at = d.console.find(patched);
  EXPECT_NE(d.console.find("Refresh the data                                |", patched_at),
            std::string::npos);
}

TEST(Dialogue, RefreshWidensANarrowedWindow) {
  Dialogue d;
  d.run("2\n1\n1951\n1953\n2\n0\n0\n7\n0\n");
  EXPECT_EQ(d.count(" The current limits for start and end years are 1950 and 1955\n"), 2);
  EXPECT_EQ(d.count(" The current limits for start and end years are 1951 and 1953\n"), 1);
}

TEST(Dialogue, EveryPromptStopsCleanlyWhenInputEnds) {
  const std::vector<std::string> inputs = {
      "", "0\n", "0\nNAMES\n", "0\nNAMES\nlabel\n", "0\nNAMES\nlabel\nOUT\n",
      "0\nNAMES\nlabel\nOUT\n1\n", "0\nNAMES\nlabel\nOUT\n1\n\n",
      "0\nNAMES\nlabel\nOUT\n3\n", "0\nNAMES\nlabel\nOUT\n3\n1\n",
      "0\nNAMES\nlabel\nOUT\n3\n1\n1950\n",
  };
  for (const std::string& input : inputs) {
    Dialogue d;
    std::istringstream in(input);
    std::ostringstream out;
    EXPECT_EQ(tovrin::run(in, out, d.files), kExitConsoleError) << input;
    EXPECT_NE(out.str().find("\n CONSOLE INPUT ENDED - TOVRIN STOPS\n"), std::string::npos)
        << input;
  }
}

TEST(Dialogue, UnreadableAnswersStop) {
  for (const char* answer : {"three\n", "x6\n", "1.2.3\n", "e5\n", "inf\n", "nan\n", "1e99\n"}) {
    Dialogue d;
    d.run(answer);
    EXPECT_EQ(d.status, kExitConsoleError) << answer;
    EXPECT_NE(d.console.find("IS NOT A NUMBER - TOVRIN STOPS\n"), std::string::npos) << answer;
  }
  Dialogue d;  // an integer answer must be an integer
  std::istringstream in("1.5\n");
  std::ostringstream out;
  EXPECT_EQ(tovrin::run(in, out, d.files), kExitConsoleError);
}

TEST(Dialogue, ATerminalAsksAgainAfterASlipAndGoesOnAsIfItWereNotTyped) {
  const std::string start = "0\nNAMES\nlabel\nOUT\n";
  Dialogue clean;
  clean.run("3\n1\n1951\n1953\n6\n");
  ASSERT_EQ(clean.status, kExitOk);

  Dialogue slips;
  std::istringstream in("x\n" + start + "q\n3\n1\n1951-1953\n1951\n1953\n6\n");
  std::ostringstream out;
  Console console(in, out, AnswerInput::kTerminal);
  slips.status = tovrin::run(console, out, slips.files);
  slips.console = out.str();
  EXPECT_EQ(slips.status, kExitOk);
  EXPECT_EQ(slips.files.contents("OUT"), clean.files.contents("OUT"));
  const std::string again = "\" IS NOT A NUMBER - PLEASE TYPE IT AGAIN\n";
  for (const std::string& shown :
       {" ? \n THE ANSWER \"x" + again, " ?\n THE ANSWER \"q" + again,
        " Enter new START year \n THE ANSWER \"1951-1953" + again}) {
    EXPECT_EQ(slips.count(shown), 1) << shown;
  }
  EXPECT_EQ(slips.count(again), 3);
}

TEST(Dialogue, ReportHeadingAndGaugeList) {
  Dialogue d;
  d.run("6\n");
  EXPECT_EQ(d.files.contents("OUT"),
            " \n \n \n \n \n \n"
            " THE CONTENTS OF THE FILE NAMES                                   \n"
            " AT DATE & TIME label                                                            \n"
            "\n THE GAUGE CODES ARE:\n\n\n"
            "     A.DAT                                   \n"
            "     B.DAT                                   \n"
            "     C.DAT                                   \n");
}

TEST(Dialogue, EmptyFileNamesFileStops) {
  Dialogue d;
  d.files.add("NAMES", "");
  d.run("6\n");
  EXPECT_EQ(d.status, kExitDataError);
  EXPECT_NE(d.console.find(" THE FILE-NAMES FILE LISTS NO RAINFALL FILE - NOTHING TO DO\n"),
            std::string::npos);
}

// A fault inside TOVRIN (here a file system that throws) ends the session
// with one line and the internal-error status.
TEST(Dialogue, AnInternalErrorEndsTheSessionWithItsStatus) {
  struct ThrowingFiles : MemoryFileSystem {
    std::unique_ptr<std::istream> open_read(const std::string& name, OpenFailure* why) override {
      if (name == "B.DAT") throw std::runtime_error("cannot open B.DAT");
      return MemoryFileSystem::open_read(name, why);
    }
  } files;
  files.add("A.DAT", rain_file(1950, 1954));
  files.add("B.DAT", rain_file(1951, 1955));
  files.add("NAMES", "A.DAT\nB.DAT\n");
  std::istringstream in("0\nNAMES\nlabel\nOUT\n6\n");
  std::ostringstream out;
  EXPECT_EQ(tovrin::run(in, out, files), kExitInternalError);
  const std::string line = " TOVRIN STOPPED ON AN INTERNAL ERROR: cannot open B.DAT\n";
  ASSERT_GE(out.str().size(), line.size());
  EXPECT_EQ(out.str().substr(out.str().size() - line.size()), line);
  EXPECT_TRUE(files.exists("OUT"));
}

// Console input that hands out one answer line at a time and, before each,
// notes what the report file holds at that moment: what a user would find
// on disk while TOVRIN waits for the answer.
class WatchedAnswers : public std::streambuf {
 public:
  WatchedAnswers(std::vector<std::string> lines, const MemoryFileSystem& files)
      : lines_(std::move(lines)), files_(files) {}
  std::vector<std::string> report_seen;  // before answer k
  std::function<void(std::size_t)> before;  // runs before answer k is given

 protected:
  int_type underflow() override {
    if (next_ >= lines_.size()) return traits_type::eof();
    report_seen.push_back(files_.contents("OUT"));
    if (before) before(next_);
    line_ = lines_[next_++] + "\n";
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }

 private:
  std::vector<std::string> lines_;
  const MemoryFileSystem& files_;
  std::size_t next_ = 0;
  std::string line_;
};

// Each finished task is in the report file before the next menu choice is
// asked, so a session interrupted at the menu keeps all it has done.
TEST(Dialogue, TheReportHoldsEveryFinishedTaskWhileTheMenuWaits) {
  Dialogue d;
  WatchedAnswers answers({"0", "NAMES", "label", "OUT", "3", "0", "4", "0", "6"}, d.files);
  std::istream in(&answers);
  std::ostringstream out;
  ASSERT_EQ(tovrin::run(in, out, d.files), kExitOk);
  const std::string final_report = d.files.contents("OUT");
  const std::vector<std::string>& seen = answers.report_seen;
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[3], "") << "the report is created after the label is given";
  EXPECT_NE(seen[4].find("     C.DAT"), std::string::npos) << "the heading before the first menu";
  const std::size_t after_choice_3 = seen[6].size();
  EXPECT_GT(after_choice_3, seen[4].size());
  EXPECT_EQ(seen[6], final_report.substr(0, after_choice_3));
  EXPECT_NE(seen[6].find("STATIONS CLASSIFIED VERSUS MONTHS"), std::string::npos);
  EXPECT_EQ(seen[8], final_report) << "choice 4 complete, with its totals, before the quit";
  EXPECT_NE(seen[8].find(" The total number of outliers found in the prescreening"),
            std::string::npos);
}

// The file-names file edited while TOVRIN runs: a refresh says so and reads
// the gauges of the start-up again, never a mix of old and new.
TEST(Dialogue, ARefreshKeepsTheStartUpListWhenTheFileNamesFileChanged) {
  for (bool edited : {false, true}) {
    Dialogue d;
    WatchedAnswers answers({"0", "NAMES", "label", "OUT", "0", "3", "0", "6"}, d.files);
    answers.before = [&](std::size_t k) {
      if (k != 4 || !edited) return;
      d.files.add("NAMES", "C.DAT\nD.DAT\n");  // B and A gone, D new
      d.files.add("D.DAT", rain_file(1940, 1960));
      d.files.add("A.DAT", testing::rainfall_text("A", 1950, 1954, false, [](int, int) {
        return testing::MonthValue{77};
      }));
    };
    std::istream in(&answers);
    std::ostringstream out;
    ASSERT_EQ(tovrin::run(in, out, d.files), kExitOk);
    const std::string console = out.str();
    const std::string said =
        "  THE FILE-NAMES FILE HAS CHANGED SINCE START-UP - ITS FIRST LIST IS KEPT\n";
    EXPECT_EQ(console.find(said) != std::string::npos, edited);
    // Three gauges over the start-up window, A as its file now says.
    const std::string report = d.files.contents("OUT");
    EXPECT_NE(report.find(" DATA FOR YEAR 1950"), std::string::npos);
    EXPECT_EQ(report.find(" DATA FOR YEAR 1949"), std::string::npos) << "D.DAT was not read";
    const bool new_a = report.find("\n    77    77    77    77") != std::string::npos;
    EXPECT_EQ(new_a, edited) << "A.DAT read again";
    EXPECT_NE(console.find(" The current limits for start and end years are 1950 and 1955"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tovrin
