// Batch runs in-process: the same session as the dialogue given the plan's
// answers, the same report byte for byte; what the dialogue would ask again
// stops a batch run instead.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/plan.h"
#include "console/tovrin.h"
#include "hardening/run_fixture.h"
#include "input/file_system.h"
#include "text/answers.h"

namespace tovrin {
namespace {

using testing::Gauge;

int rain(int y, int k) { return (y * 37 + k * 53) % 200 + 5; }

// Four gauges over 1950-1957 with gaps and estimates, one in 5 digits.
MemoryFileSystem network() {
  MemoryFileSystem files;
  files.add("A.DAT", Gauge(1950, 1956).values(rain).flag(1951, 4, '@').flag(1953, 7, 'E').text());
  files.add("B.DAT", Gauge(1951, 1957)
                         .values([](int y, int k) { return rain(y + 3, k) * 2; })
                         .flag(1955, 1, '+')
                         .text());
  files.add("C.DAT",
            Gauge(1950, 1957).values([](int y, int k) { return rain(y, k + 5); }).five_digits().text());
  files.add("D.DAT", Gauge(1950, 1957).values([](int y, int k) { return rain(y + k, 2 * k); }).text());
  files.add("NAMES", "A.DAT\nB.DAT\nC.DAT\nD.DAT\n");
  return files;
}

RunOptions batch(std::vector<int> choices) {
  RunOptions o;
  o.batch = true;
  o.names = "NAMES";
  o.report = "OUT";
  o.label = "batch label";
  o.choices = std::move(choices);
  return o;
}

RunOptions with_years(RunOptions o, int first, int last) {
  o.years = YearRange{first, last};
  return o;
}

RunOptions shifted(RunOptions o) {
  o.shift = true;
  return o;
}

RunOptions quiet(RunOptions o) {
  o.quiet = true;
  return o;
}

struct Outcome {
  MemoryFileSystem files = network();
  std::string out, err;
  int status = -1;
  std::string report() const { return files.contents("OUT"); }
};

Outcome run_batch(const RunOptions& options, const std::string& typed = "") {
  Outcome r;
  std::istringstream in(typed);
  std::ostringstream out, err;
  Console console(in, out, AnswerInput::kScript);
  r.status = tovrin::run(console, err, r.files, options);
  r.out = out.str();
  r.err = err.str();
  return r;
}

Outcome run_dialogue(const std::string& typed) {
  Outcome r;
  std::istringstream in(typed);
  std::ostringstream out;
  r.status = tovrin::run(in, out, r.files);
  r.out = out.str();
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// True when every line of `part` is in `whole`, in the same order.
bool shown_in_order(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& line : part) {
    while (at < whole.size() && whole[at] != line) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

TEST(Plan, AnswersTheYearDialogueAsTheRuleSays) {
  struct Case {
    RunOptions options;
    std::string typed;  // after the start-up answers
  };
  const std::vector<Case> cases = {
      {batch({1}), "1\n\n\n6\n"},
      {batch({2, 5}), "2\n0\n5\n0\n6\n"},
      {batch({0, 1, 0}), "0\n1\n\n\n0\n6\n"},
      // The first of choices 2 to 5 narrows; later ones keep the window.
      {with_years(batch({1, 2, 3, 4}), 1951, 1955),
       "1\n\n\n2\n1\n1951\n1955\n3\n0\n4\n0\n6\n"},
      // A refresh widens the window; the next of choices 2 to 5 narrows again.
      {with_years(batch({2, 0, 0, 1, 5, 0, 3}), 1952, 1954),
       "2\n1\n1952\n1954\n0\n0\n1\n\n\n5\n1\n1952\n1954\n0\n3\n1\n1952\n1954\n6\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_answers(make_plan(c.options, "batch label")),
              "0\nNAMES\nbatch label\nOUT\n" + c.typed);
  }
  EXPECT_TRUE(typed_answers(make_plan(shifted(batch({3})), "")).starts_with("1\nNAMES\n\nOUT\n3\n"));
}

// The batch console shows nothing the dialogue does not: its lines are the
// dialogue's tasks' lines, in order.
TEST(BatchRun, WritesTheReportOfTheDialogueGivenTheSameAnswers) {
  const std::vector<RunOptions> cases = {
      batch({1, 3}),
      batch({2, 4}),
      batch({3}),
      batch({4}),
      batch({5}),
      batch({1, 2, 5}),
      shifted(batch({5})),
      shifted(with_years(batch({2, 3}), 1951, 1956)),
      with_years(batch({4, 4}), 1952, 1957),
      with_years(batch({2, 0, 3, 0, 4}), 1950, 1953),
      with_years(batch({0, 2, 1, 5}), 1957, 1957),
      batch({2, 3, 0, 3}),
      quiet(with_years(batch({2, 5}), 1951, 1956)),
  };
  for (const RunOptions& options : cases) {
    const std::string typed = typed_answers(make_plan(options, *options.label));
    const Outcome b = run_batch(options);
    const Outcome d = run_dialogue(typed);
    EXPECT_EQ(b.status, kExitOk) << typed << b.err;
    EXPECT_EQ(d.status, kExitOk) << typed;
    EXPECT_EQ(b.report(), d.report()) << typed;
    EXPECT_GT(b.report().size(), 1000u) << typed;
    EXPECT_EQ(b.err, "") << typed;
    if (!options.quiet) {
      EXPECT_TRUE(shown_in_order(lines(b.out), lines(d.out))) << typed;
    }
  }
}

TEST(BatchRun, ShowsTheTasksButNeitherTheDialogueNorThePauses) {
  const Outcome b = run_batch(with_years(batch({1, 2, 5}), 1951, 1956), "6\n");
  EXPECT_EQ(b.status, kExitOk);
  for (const char* task :
       {" Now reading data from Rainfall files .... \n", " The Number of Years with Intact Data is",
        "  Computing ...\n", " There will be up to 5 iterations.\n",
        " Computing and writing to output file  ....\n", " Classifying data for month 12\n"}) {
    EXPECT_NE(b.out.find(task), std::string::npos) << task;
  }
  for (const char* dialogue : {"T O V R I N", "6 - QUIT", " ? ", "Enter", "Strike the ENTER key",
                               "Press Enter to Continue.", "current limits", "There UGO"}) {
    EXPECT_EQ(b.out.find(dialogue), std::string::npos) << dialogue;
  }
  const Outcome q = run_batch(quiet(with_years(batch({1, 2, 5}), 1951, 1956)));
  EXPECT_EQ(q.status, kExitOk);
  EXPECT_EQ(q.out, "");
  EXPECT_EQ(q.err, "");
  EXPECT_EQ(q.report(), b.report());
}

TEST(BatchRun, StopsWhereTheDialogueWouldAskAgain) {
  struct Case {
    const char* what;
    RunOptions options;
    int status;
    std::string err;     // everything on the error stream
    bool report_exists;  // the report was created
  };
  RunOptions no_names = batch({1});
  no_names.names = "NOSUCH";
  RunOptions report_is_names = batch({1});
  report_is_names.report = "NAMES";
  RunOptions report_is_rainfall = batch({1});
  report_is_rainfall.report = "C.DAT";
  const std::string years = " --years 1949:1955 LIES OUTSIDE THE YEARS OF THE DATA, 1950 TO 1957";
  const std::vector<Case> cases = {
      {"no file-names file", no_names, kExitDataError,
       " THE FILE-NAMES FILE NOSUCH DOES NOT EXIST OR CANNOT BE READ - TOVRIN STOPS\n", false},
      {"the report is the file-names file", report_is_names, kExitReportError,
       " THE REPORT FILE NAMES IS AN INPUT FILE OF TOVRIN - TOVRIN STOPS\n", false},
      {"the report is a rainfall file", report_is_rainfall, kExitReportError,
       " THE REPORT FILE C.DAT IS AN INPUT FILE OF TOVRIN - TOVRIN STOPS\n", false},
      {"years before the data", with_years(batch({1, 2}), 1949, 1955), kExitConsoleError,
       years + " - TOVRIN STOPS\n", true},
      {"years after the data", with_years(batch({2}), 1956, 1958), kExitConsoleError,
       " --years 1956:1958 LIES OUTSIDE THE YEARS OF THE DATA, 1950 TO 1957 - TOVRIN STOPS\n",
       true},
  };
  for (const Case& c : cases) {
    for (const bool q : {false, true}) {
      Outcome r = run_batch(q ? quiet(c.options) : c.options);
      EXPECT_EQ(r.status, c.status) << c.what;
      EXPECT_EQ(r.err, c.err) << c.what;
      EXPECT_EQ(r.files.exists("OUT"), c.report_exists) << c.what;
      EXPECT_EQ(r.out.find("Computing"), std::string::npos) << c.what << ": no task ran";
      if (q) {
        EXPECT_EQ(r.out, "") << c.what;
      }
    }
  }
  // The years are checked before any task: the report holds the start-up only.
  const Outcome r = run_batch(with_years(batch({1, 3, 2}), 1949, 1955));
  const Outcome d = run_dialogue("0\nNAMES\nbatch label\nOUT\n6\n");
  EXPECT_EQ(r.report(), d.report());
}

TEST(BatchRun, ADataFileThatCannotBeUsedStopsAsInTheDialogue) {
  Outcome b, d;
  for (Outcome* r : {&b, &d}) r->files.add("NAMES", "A.DAT\nMISSING.DAT\nB.DAT\n");
  {
    std::istringstream in("0\nNAMES\nbatch label\nOUT\n6\n");
    std::ostringstream out;
    d.status = tovrin::run(in, out, d.files);
  }
  std::istringstream in;
  std::ostringstream out, err;
  Console console(in, out, AnswerInput::kScript);
  b.status = tovrin::run(console, err, b.files, quiet(batch({1})));
  EXPECT_EQ(b.status, kExitDataError);
  EXPECT_EQ(d.status, kExitDataError);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "MISSING.DAT" + std::string(29, ' ') +
                           "\nCANNOT FIND THAT DATA FILE - TRY AGAIN\n");
  EXPECT_EQ(b.report(), d.report());
}

TEST(BatchRun, ReadsNothingFromTheConsole) {
  const std::string typed = "6\n";
  std::istringstream in(typed);
  std::ostringstream out, err;
  Console console(in, out, AnswerInput::kTerminal);
  MemoryFileSystem files = network();
  EXPECT_EQ(tovrin::run(console, err, files, batch({1, 3})), kExitOk);
  std::string left;
  std::getline(in, left);
  EXPECT_EQ(left, "6");
}

// The cut itself is the text module's (cut_text); here the label's.
TEST(BatchLabel, IsCutBeforeACharacterThatWouldNotFit) {
  const std::string en_dash = "\xe2\x80\x93";  // 3 bytes
  RunOptions o = batch({3});
  o.label = std::string(63, 'x') + en_dash + " more";
  const Outcome r = run_batch(o);
  EXPECT_NE(r.report().find(" AT DATE & TIME " + std::string(63, 'x') + "  \n"),
            std::string::npos);
}

TEST(BatchLabel, IsTheLocalDateAndTimeWhenNoneIsGiven) {
  EXPECT_TRUE(std::regex_match(local_date_time(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")));
  RunOptions o = batch({3});
  o.label.reset();
  const std::string before = local_date_time();
  const Outcome r = run_batch(o);
  const std::string after = local_date_time();
  const std::string heading = " AT DATE & TIME ";
  const std::size_t at = r.report().find(heading);
  ASSERT_NE(at, std::string::npos);
  const std::string label = r.report().substr(at + heading.size(), 16);
  EXPECT_TRUE(label == before || label == after) << label;
  EXPECT_EQ(r.report().substr(at + heading.size() + 16, 50), std::string(49, ' ') + "\n");
}

}  // namespace
}  // namespace tovrin
