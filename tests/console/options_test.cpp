// The command line, as tables: what each accepted line asks for, and the
// exact usage line of each refused one.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/options.h"
#include "input/file_system.h"
#include "text/answers.h"

namespace tovrin {
namespace {

using Args = std::vector<std::string>;

// argv as the program gets it: the program name, the arguments, a null.
class Argv {
 public:
  // Puts the program name first, so argv[0] is "tovrin", and only then takes the pointers. After
  // this, args_ must not grow or shrink: a reallocation would move short strings and leave
  // pointers_ dangling.
  explicit Argv(Args args) : args_(std::move(args)) {
    args_.insert(args_.begin(), "tovrin");
    for (std::string& a : args_) pointers_.push_back(a.data());
    pointers_.push_back(nullptr);
  }
  // Counts the program name but not the closing null. For example, {"--quiet"} gives argc 2 while
  // pointers_ holds 3 entries.
  int argc() const { return static_cast<int>(args_.size()); }
  // Returns a non-const char** because parse_command_line and run_program take argv in the form
  // main receives it.
  char** argv() { return pointers_.data(); }

 private:
  Args args_;
  std::vector<char*> pointers_;
};

// The Argv is destroyed when this returns, yet the tests go on to read strings such as
// options.names. The result must therefore hold its own text and not point into argv.
CommandLine parse(const Args& args) {
  Argv a(args);
  return parse_command_line(a.argc(), a.argv());
}

// Brackets each argument so that empty arguments and arguments with spaces show up in failure
// messages. For example, {"--label", ""} prints " [--label] []".
std::string shown(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += " [" + a + "]";
  return text;
}

// The expected options of a batch run with the file names G.TXT and R.TXT, which most cases give.
// Every other field keeps its RunOptions default, so each case states only what it changes.
RunOptions batch(std::vector<int> choices) {
  RunOptions o;
  o.batch = true;
  o.names = "G.TXT";
  o.report = "R.TXT";
  o.choices = std::move(choices);
  return o;
}

// Compares field by field so a failure names the field that differs. A field added to RunOptions
// goes unchecked until a line is added here.
void expect_same(const RunOptions& got, const RunOptions& want, const Args& args) {
  EXPECT_EQ(got.batch, want.batch) << shown(args);
  EXPECT_EQ(got.names, want.names) << shown(args);
  EXPECT_EQ(got.report, want.report) << shown(args);
  EXPECT_EQ(got.label, want.label) << shown(args);
  EXPECT_EQ(got.shift, want.shift) << shown(args);
  EXPECT_EQ(got.years, want.years) << shown(args);
  EXPECT_EQ(got.choices, want.choices) << shown(args);
  EXPECT_EQ(got.quiet, want.quiet) << shown(args);
  EXPECT_EQ(got.export_dir, want.export_dir) << shown(args);
}

TEST(CommandLine, AcceptedLinesAskForWhatTheySay) {
  // The two file options a batch run needs. with() appends the rest of a case after them.
  const Args base = {"--names", "G.TXT", "--report", "R.TXT"};
  auto with = [&](Args more) {
    Args args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Choices keep their order and any repeats: "0,1,2,3,4,5,5" is expected as {0,1,2,3,4,5,5}, not
  // as a set.
  RunOptions everything = batch({0, 1, 2, 3, 4, 5, 5});
  everything.label = "Front Range, \xe2\x80\x93 1931-1997";
  everything.shift = true;
  everything.years = YearRange{1931, 1997};
  everything.quiet = true;
  everything.export_dir = "out dir";
  // --export alone is accepted without a batch run, so batch stays false and the files stay empty.
  RunOptions exporting;
  exporting.export_dir = "exports";
  // An empty argument after --label is still taken as its value and gives an empty label, not a
  // missing value.
  RunOptions empty_label = batch({3});
  empty_label.label = "";
  // With the "=" form, a value that starts with dashes is taken as the value. The separate form
  // "--label --quiet" is refused in the next test.
  RunOptions dashes = batch({3});
  dashes.label = "--draft--";
  // Both ends of the accepted years are inclusive: 1899 and 2098 pass, while 1898 and 2099 are
  // refused below.
  RunOptions widest = batch({2});
  widest.years = YearRange{1899, 2098};
  // FIRST may equal LAST, which gives a range of one year.
  RunOptions one_year = batch({4});
  one_year.years = YearRange{1950, 1950};
  // "-" is an ordinary file name here. The report name has exactly 40 characters, the longest
  // accepted; 41 is refused below.
  RunOptions dash_names = batch({1});
  dash_names.names = "-";
  dash_names.report = std::string(40, 'r');

  // The empty line and a lone "--" both give default RunOptions. Options may come in any order,
  // may use the "=" form, and may be cut to any prefix that only one option shares.
  const std::vector<std::pair<Args, RunOptions>> cases = {
      {{}, RunOptions{}},
      {{"--"}, RunOptions{}},
      {{"--export", "exports"}, exporting},
      {{"--export=exports"}, exporting},
      {with({"--do", "1,2,5"}), batch({1, 2, 5})},
      {{"--do", "1,2,5", "--report", "R.TXT", "--names", "G.TXT"}, batch({1, 2, 5})},
      {{"--names=G.TXT", "--report=R.TXT", "--do=3"}, batch({3})},
      {{"--nam", "G.TXT", "--repo", "R.TXT", "--d", "3"}, batch({3})},  // shortened
      {with({"--do", "0,1,2,3,4,5,5", "--label", "Front Range, \xe2\x80\x93 1931-1997", "--shift",
             "--years", "1931:1997", "--quiet", "--export", "out dir"}),
       everything},
      {with({"--do", "3", "--label", ""}), empty_label},
      {with({"--do", "3", "--label=--draft--"}), dashes},
      {with({"--do", "2", "--years", "1899:2098"}), widest},
      {with({"--do", "4", "--years", "1950:1950"}), one_year},
      {{"--names", "-", "--report", std::string(40, 'r'), "--do", "1"}, dash_names},
  };
  // ASSERT stops at the first case that is not a run and prints its refusal text, since the field
  // checks would mean nothing after that.
  for (const auto& [args, want] : cases) {
    const CommandLine line = parse(args);
    ASSERT_EQ(line.action, CommandLine::Action::kRun) << shown(args) << "\n" << line.refusal;
    expect_same(line.options, want, args);
  }
}

// Every refused line: the usage line on the error stream, status 2, nothing
// shown, read or written.
TEST(CommandLine, RefusedLinesSayWhyInOneLine) {
  // The same base as above; cases that need a complete batch run add --do themselves.
  const Args base = {"--names", "G.TXT", "--report", "R.TXT"};
  auto with = [&](Args more) {
    Args args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Each message prefix is followed by the refused value in single quotes, as the cases append it.
  const std::string years = "--years wants FIRST:LAST, years from 1899 to 2098 and FIRST not "
                            "after LAST, not ";
  const std::string choices = "--do wants menu choices from 0 to 5 separated by commas, such as "
                              "1,2,5, not ";
  // Follows the option name when an option that only a batch run takes comes without --names,
  // --report and --do.
  const std::string batch_only = " needs a batch run (--names, --report and --do)";
  const std::string together = "--names, --report and --do go together: ";
  const std::string file = " wants a file name of 1 to 40 characters, not ";
  // Builds the shortest line that --network accepts, so each case tests only the options it adds.
  auto network = [](Args more) {
    Args args = {"--network", "--names", "G.TXT", "--export", "out"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // The five task names are the only words --do takes with --network. Numbers, empty items and
  // misspellings such as "outlier" are all refused.
  const std::string tasks =
      "--do with --network wants task names separated by commas (completeness, patch, outliers, "
      "groups, breaks), not ";
  const std::string radius = "--radius wants a number of kilometres above 0, such as 150, not ";
  // Only the first fault is reported, reading from the left. "--frob --help" is refused, while
  // "--help --frob extra" answers with help (see HelpAndVersionAnswerAtOnce). A line break in a
  // value is shown escaped, so 'G\nH' stays on one line.
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"--frob"}, "unknown option '--frob'"},
      {{"--frob=1"}, "unknown option '--frob'"},
      {{"-h"}, "unknown option '-h'"},
      {{"-qv"}, "unknown option '-q'"},
      {{"--names"}, "option --names needs a value"},
      {{"--names", "--report", "R.TXT", "--do", "1"}, "option --names needs a value"},
      {with({"--do"}), "option --do needs a value"},
      {with({"--do", "1", "--label", "--quiet"}), "option --label needs a value"},
      {with({"--do", "1", "--shift=1"}), "option --shift takes no value"},
      {{"--quiet=yes"}, "option --quiet takes no value"},
      {{"answers.txt"},
       "unexpected argument 'answers.txt': the dialogue reads its answers from standard input"},
      {with({"--do", "1", "more"}),
       "unexpected argument 'more': the dialogue reads its answers from standard input"},
      {{"--", "--names"},
       "unexpected argument '--names': the dialogue reads its answers from standard input"},
      {{"--names", "G.TXT"}, together + "--report and --do are missing"},
      {{"--report", "R.TXT", "--do", "1"}, together + "--names is missing"},
      {base, together + "--do is missing"},
      {{"--do", "1,2"}, together + "--names and --report are missing"},
      {{"--shift"}, "--shift" + batch_only},
      {{"--quiet"}, "--quiet" + batch_only},
      {{"--label", "x"}, "--label" + batch_only},
      {{"--years", "1950:1960"}, "--years" + batch_only},
      {{"--export", "out", "--quiet"}, "--quiet" + batch_only},
      {with({"--do", "1", "--years", "1997:1931"}), years + "'1997:1931'"},
      {with({"--do", "2", "--years", "1931-1997"}), years + "'1931-1997'"},
      {with({"--do", "2", "--years", "1931:"}), years + "'1931:'"},
      {with({"--do", "2", "--years", ":1997"}), years + "':1997'"},
      {with({"--do", "2", "--years", "1898:1950"}), years + "'1898:1950'"},
      {with({"--do", "2", "--years", "1950:2099"}), years + "'1950:2099'"},
      {with({"--do", "2", "--years", "01950:1960"}), years + "'01950:1960'"},
      {with({"--do", "2", "--years", "+1950:1960"}), years + "'+1950:1960'"},
      {with({"--do", "2", "--years", "1950:1960:1970"}), years + "'1950:1960:1970'"},
      {with({"--do", "2", "--years", " 1950:1960"}), years + "' 1950:1960'"},
      {with({"--do", "1", "--years", "1950:1960"}),
       "--years is for choices 2 to 5, and --do has none of them"},
      {with({"--do", ""}), choices + "''"},
      {with({"--do", "1,7"}), choices + "'1,7'"},
      {with({"--do", "1,2,6"}), choices + "'1,2,6'"},
      {with({"--do", "1,,2"}), choices + "'1,,2'"},
      {with({"--do", "1,"}), choices + "'1,'"},
      {with({"--do", ",1"}), choices + "',1'"},
      {with({"--do", "12"}), choices + "'12'"},
      {with({"--do", "1, 2"}), choices + "'1, 2'"},
      {with({"--do", "-1"}), choices + "'-1'"},
      {{"--names", "", "--report", "R.TXT", "--do", "1"}, "--names" + file + "''"},
      {{"--names", "   ", "--report", "R.TXT", "--do", "1"}, "--names" + file + "'   '"},
      {{"--names", "G.TXT", "--report", std::string(41, 'r'), "--do", "1"},
       "--report" + file + "'" + std::string(41, 'r') + "'"},
      {{"--names", "G\nH", "--report", "R.TXT", "--do", "1"}, "--names" + file + "'G\\nH'"},
      {with({"--do", "1", "--label", "two\nlines"}), "--label wants one line of text"},
      {with({"--do", "1", "--label", "cr\r"}), "--label wants one line of text"},
      {{"--export", ""}, "--export wants a folder name"},
      {with({"--do", "1", "--names", "H.TXT"}), "--names is given twice"},
      {with({"--do", "1", "--shift", "--shift"}), "--shift is given twice"},
      {{"--frob", "--help"}, "unknown option '--frob'"},
      // --check-patch
      {{"--check-patch"}, "--check-patch needs --names"},
      {{"--check-patch", "--names", "G.TXT", "--report", "R.TXT"},
       "--report is not for --check-patch"},
      {{"--check-patch", "--names", "G.TXT", "--do", "2"}, "--do is not for --check-patch"},
      {{"--check-patch", "--names", "G.TXT", "--quiet"}, "--quiet needs --network"},
      {{"--share", "0.1"}, "--share needs --check-patch"},
      {with({"--do", "2", "--seed", "4"}), "--seed needs --check-patch"},
      {{"--check-patch", "--names", "G.TXT", "--share", "1"},
       "--share wants a fraction above 0 and below 1, such as 0.05, not '1'"},
      {{"--check-patch", "--names", "G.TXT", "--share", "5%"},
       "--share wants a fraction above 0 and below 1, such as 0.05, not '5%'"},
      {{"--check-patch", "--names", "G.TXT", "--repeats", "0"},
       "--repeats wants a whole number from 1 to 100, not '0'"},
      {{"--check-patch", "--names", "G.TXT", "--seed", "-1"},
       "--seed wants a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--check-patch", "--names", "G.TXT", "--years", "1950-1960"}, years + "'1950-1960'"},
      // --network
      {{"--network"}, "--network needs --names"},
      {{"--network", "--names", "G.TXT"}, "--network needs --export"},
      {network({"--report", "R.TXT"}), "--report is not for --network"},
      {network({"--shift"}), "--shift is not for --network"},
      {network({"--share", "0.1"}), "--share needs --check-patch"},
      {network({"--do", "2"}), tasks + "'2'"},
      {network({"--do", "patch,1"}), tasks + "'patch,1'"},
      {network({"--do", "patch,"}), tasks + "'patch,'"},
      {network({"--do", ""}), tasks + "''"},
      {network({"--do", "patch,outlier"}), tasks + "'patch,outlier'"},
      {{"--unscaled"}, "--unscaled needs --network"},
      {{"--network", "--check-patch", "--names", "G.TXT", "--unscaled"},
       "--unscaled is not for --network --check-patch"},
      {network({"--neighbours", "0"}), "--neighbours wants a whole number from 1 to 19, not '0'"},
      {network({"--neighbours", "20"}), "--neighbours wants a whole number from 1 to 19, not '20'"},
      {network({"--neighbours", "+5"}), "--neighbours wants a whole number from 1 to 19, not '+5'"},
      {network({"--min-overlap", "0"}),
       "--min-overlap wants a whole number from 1 to 200, not '0'"},
      {network({"--min-overlap", "201"}),
       "--min-overlap wants a whole number from 1 to 200, not '201'"},
      {network({"--radius", "0"}), radius + "'0'"},
      {network({"--radius", "-5"}), radius + "'-5'"},
      {network({"--radius", "1e3"}), radius + "'1e3'"},
      {network({"--radius", "km"}), radius + "'km'"},
      {network({"--threads", "0"}), "--threads wants a whole number from 1 to 1024, not '0'"},
      {network({"--threads", "1025"}), "--threads wants a whole number from 1 to 1024, not '1025'"},
      {network({"--stations", std::string(41, 's')}),
       "--stations" + file + "'" + std::string(41, 's') + "'"},
      {{"--neighbours", "5"}, "--neighbours needs --network"},
      {with({"--do", "1", "--threads", "2"}), "--threads needs --network"},
      {{"--network", "--check-patch", "--names", "G.TXT", "--do", "patch"},
       "--do is not for --network --check-patch"},
      // --check-breaks
      {{"--check-breaks", "--names", "G.TXT"}, "--check-breaks needs --network"},
      {{"--network", "--check-breaks"}, "--network --check-breaks needs --names"},
      {{"--network", "--check-breaks", "--names", "G.TXT", "--do", "breaks"},
       "--do is not for --network --check-breaks"},
      {{"--network", "--check-breaks", "--check-patch", "--names", "G.TXT"},
       "--check-patch is not for --network and --check-breaks"},
  };
  // Each line goes through the whole program with everything a run would need. Any reading,
  // showing or writing that happens before the refusal therefore shows up in one of the checks
  // below.
  for (const auto& [args, why] : cases) {
    Argv a(args);
    // A script that would answer a full dialogue. If the program fell into the dialogue it would
    // read from here, which the tellg check catches.
    std::istringstream in("0\nG.TXT\nlabel\nR.TXT\n6\n");
    std::ostringstream out, err;
    Console console(in, out, AnswerInput::kScript);
    MemoryFileSystem files;
    files.add("G.TXT", "A.DAT\n");
    // G.TXT lists A.DAT and A.DAT holds records, so a run that went ahead could read input and
    // write R.TXT.
    files.add("A.DAT", "A         1950 1950    850.\nA        1950 " + std::string(60, ' ') + "\n");
    // Every refusal ends with the same exit status, whatever the fault.
    EXPECT_EQ(run_program(a.argc(), a.argv(), console, err, files), kExitConsoleError)
        << shown(args);
    // The exact form of a refusal: the program name, the reason, a pointer to --help, and one
    // newline, so it is a single line.
    EXPECT_EQ(err.str(), "tovrin: " + why + " (see tovrin --help)\n") << shown(args);
    EXPECT_EQ(out.str(), "") << shown(args);
    EXPECT_FALSE(files.exists("R.TXT")) << shown(args);
    // Position 0 means not one character of the scripted answers was read.
    EXPECT_EQ(in.tellg(), 0) << shown(args);
  }
}

// The lines a careless user or an attacker tried: each refused before
// anything is read or written, with one line that says why.
TEST(CommandLine, HardenedLinesAreRefusedWithTheReason) {
  // The shortest line that --check-patch accepts; checking() adds the option under test.
  const Args check = {"--check-patch", "--names", "G.TXT"};
  auto checking = [&](Args more) {
    Args args = check;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // A complete batch run, so each case fails only because of what with() adds.
  const Args base = {"--names", "G.TXT", "--report", "R.TXT", "--do", "1"};
  auto with = [&](Args more) {
    Args args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const std::string seed = "--seed wants a whole number from 0 to 18446744073709551615, not ";
  const std::string fraction = "--share wants a fraction above 0 and below 1, such as 0.05, not ";
  // Used for values that are below 1 as decimals but become 1 as a float. 0.99999998 lies 2e-8
  // below 1 and 4e-8 above 0.99999994, so it rounds to 1.
  const std::string close = "' is too close to 1 to be held apart from it; the largest share "
                            "below 1 is 0.99999994";
  // 2400 months is the 200 years from 1899 to 2098 times 12. 0.000416 × 2400 = 0.9984 hides no
  // month and is refused, while 0.000417 × 2400 = 1.0008 is accepted in
  // ValuesAtTheirLimitsAreTaken.
  const std::string none = "' hides no value: a gauge holds at most 2400 months (1899 to 2098), "
                           "so the share must be at least 0.000417";
  const std::string control = "--label wants text without control characters, not ";
  const std::string same = "' is the export folder; give the report a file name of its own";
  // A prefix that several options share is refused and lists every option it matches; "--s"
  // matches four. Control characters in an unknown option are shown as uppercase \x escapes, so
  // the message prints as plain text.
  const std::vector<std::pair<Args, std::string>> cases = {
      // shortenings that several options share
      {{"--rep", "R.TXT"}, "option '--rep' is ambiguous: --report, --repeats"},
      {{"--re=R.TXT"}, "option '--re' is ambiguous: --report, --repeats"},
      {{"--sh"}, "option '--sh' is ambiguous: --shift, --share"},
      {{"--s", "1"}, "option '--s' is ambiguous: --shift, --share, --seed, --stations"},
      {{"--x\x1b[2J"}, "unknown option '--x\\x1B[2J'"},
      // numbers beyond what TOVRIN holds
      {checking({"--seed", "18446744073709551616"}), seed + "'18446744073709551616'"},
      {checking({"--seed", "99999999999999999999999"}), seed + "'99999999999999999999999'"},
      {checking({"--seed", "1e3"}), seed + "'1e3'"},
      {checking({"--seed", ""}), seed + "''"},
      {checking({"--share", "0.9999999999"}), "--share '0.9999999999" + close},
      {checking({"--share", "0.99999999999999999999999"}),
       "--share '0.99999999999999999999999" + close},
      {checking({"--share", "0.99999998"}), "--share '0.99999998" + close},
      {checking({"--share", "1e-5"}), "--share '1e-5" + none},
      {checking({"--share", "0.000416"}), "--share '0.000416" + none},
      {checking({"--share", "1e-99999999999999"}), "--share '1e-99999999999999" + none},
      {checking({"--share", "1.0"}), fraction + "'1.0'"},
      {checking({"--share", "10e-1"}), fraction + "'10e-1'"},
      {checking({"--share", "0"}), fraction + "'0'"},
      {checking({"--share", "0.000e5"}), fraction + "'0.000e5'"},
      {checking({"--share", "-0.5"}), fraction + "'-0.5'"},
      {checking({"--share", "1e99"}), fraction + "'1e99'"},
      {checking({"--share", "0.5e1"}), fraction + "'0.5e1'"},
      {checking({"--share", "0.0001e4"}), fraction + "'0.0001e4'"},
      // a label that a terminal or a reader of the report would act on
      {with({"--label", "red\x1b[31m"}), control + "'red\\x1B[31m'"},
      {with({"--label", "tab\tstop"}), control + "'tab\\tstop'"},
      {with({"--label", "del\x7f"}), control + "'del\\x7F'"},
      {with({"--label", "csi\xc2\x9b" "2J"}), control + "'csi\\xC2\\x9B2J'"},
      {with({"--label", "bell\x07"}), control + "'bell\\x07'"},
      // a report that is the export folder
      {{"--names", "G.TXT", "--report", "outx", "--export", "outx", "--do", "1"},
       "--report 'outx" + same},
      {{"--names", "G.TXT", "--report", "./outx", "--export", "outx/", "--do", "1"},
       "--report './outx" + same},
  };
  // The same setup as the refused lines above, without the tellg check.
  for (const auto& [args, why] : cases) {
    Argv a(args);
    std::istringstream in("0\nG.TXT\nlabel\nR.TXT\n6\n");
    std::ostringstream out, err;
    Console console(in, out, AnswerInput::kScript);
    MemoryFileSystem files;
    files.add("G.TXT", "A.DAT\n");
    files.add("A.DAT", "A         1950 1950    850.\nA        1950 " + std::string(60, ' ') + "\n");
    EXPECT_EQ(run_program(a.argc(), a.argv(), console, err, files), kExitConsoleError)
        << shown(args);
    EXPECT_EQ(err.str(), "tovrin: " + why + " (see tovrin --help)\n") << shown(args);
    EXPECT_EQ(out.str(), "") << shown(args);
    // Neither the report nor a file or folder named outx may exist after a refusal.
    EXPECT_FALSE(files.exists("R.TXT") || files.exists("outx") || files.is_directory("outx"))
        << shown(args);
  }
}

// What the same lines may hold and still run.
TEST(CommandLine, ValuesAtTheirLimitsAreTaken) {
  // Leading "." and "+" are accepted, and "D" works as an exponent letter like "e". For example,
  // "0.0000000001e+9" is 1e-10 × 1e9 = 0.1 and "12.5e-2" is 0.125. The extremes 0.000417 and
  // 0.99999994 are the bounds that the refusal messages name.
  const std::vector<std::pair<std::string, float>> shares = {
      {"0.000417", 0.000417f}, {"4.17e-4", 0.000417f}, {"0.99999994", 0.99999994f},
      {".5", 0.5f},           {"+0.5", 0.5f},         {"5D-1", 0.5f},
      {"0.05", 0.05f},        {"12.5e-2", 0.125f},     {"0.0000000001e+9", 0.1f},
  };
  // The exact float comparison holds because the parsed text and the literal denote the same
  // decimal value, which rounds to the same float.
  for (const auto& [text, share] : shares) {
    const CommandLine line = parse({"--check-patch", "--names", "G.TXT", "--share", text});
    ASSERT_EQ(line.action, CommandLine::Action::kCheckPatch) << text << "\n" << line.refusal;
    EXPECT_EQ(line.check.skill.share, share) << text;
  }
  // 18446744073709551615 is the largest std::uint64_t; one more is refused above. Leading zeros
  // are taken for a seed, though "01950" is refused as a year.
  const std::vector<std::pair<std::string, std::uint64_t>> seeds = {
      {"0", 0u},
      {"18446744073709551615", 18446744073709551615u},
      {"0000000000000000000000042", 42u},
  };
  for (const auto& [text, seed] : seeds) {
    const CommandLine line = parse({"--check-patch", "--names", "G.TXT", "--seed", text});
    ASSERT_EQ(line.action, CommandLine::Action::kCheckPatch) << text << "\n" << line.refusal;
    EXPECT_EQ(line.check.skill.seed, seed) << text;
  }
  // Non-ASCII bytes outside the refused control characters pass the label check and are kept
  // unchanged.
  for (const std::string label :
       {"Z\xc3\xbcrich \xe2\x80\x93 1931", "\xc2\xa0no-break", "caf\xe9"}) {
    // Only parsed, so the short names G and R are never opened.
    const CommandLine line =
        parse({"--names", "G", "--report", "R", "--do", "3", "--label", label});
    ASSERT_EQ(line.action, CommandLine::Action::kRun) << label << "\n" << line.refusal;
    EXPECT_EQ(line.options.label, label);
  }
}

// A report inside a new export folder: the folder is made before the
// report is created, and the session runs as without it.
TEST(CommandLine, TheReportMayLieInTheExportFolder) {
  // The folder is written with and without a trailing slash; the report lies inside it either way.
  for (const std::string folder : {"results", "results/"}) {
    const std::string report = "results/R.TXT";
    Argv a({"--names", "G.TXT", "--report", report, "--export", folder, "--do", "1", "--quiet"});
    // Empty input, so a --quiet batch run must succeed without reading any answer.
    std::istringstream in;
    std::ostringstream out, err;
    Console console(in, out, AnswerInput::kScript);
    MemoryFileSystem files;
    files.add("G.TXT", "A.DAT\n");
    files.add("A.DAT", "A         1950 1950    850.\nA        1950 " + std::string(60, ' ') + "\n");
    // Prints the error text if the run does not end with the success status.
    EXPECT_EQ(run_program(a.argc(), a.argv(), console, err, files), kExitOk) << err.str();
    EXPECT_EQ(err.str(), "");
    // The report was written inside the new folder and holds its usual heading.
    EXPECT_NE(files.contents(report).find("THE CONTENTS OF THE FILE"), std::string::npos);
    // The export was written to the same folder as the report.
    EXPECT_TRUE(files.exists("results/index.html"));
  }
}

// Defaults when only --names is given: share 0.05, 3 repeats, seed 1, and no years.
TEST(CommandLine, CheckPatchTakesItsOwnOptions) {
  const CommandLine plain = parse({"--check-patch", "--names", "G.TXT"});
  ASSERT_EQ(plain.action, CommandLine::Action::kCheckPatch) << plain.refusal;
  EXPECT_EQ(plain.check.names, "G.TXT");
  EXPECT_FALSE(plain.check.years.has_value());
  EXPECT_EQ(plain.check.skill.share, 0.05f);
  EXPECT_EQ(plain.check.skill.repeats, 3);
  EXPECT_EQ(plain.check.skill.seed, 1u);

  // --names may come before --check-patch, and the seed may exceed 32 bits.
  const CommandLine all = parse({"--names=G.TXT", "--check-patch", "--share", "0.1", "--repeats",
                                 "7", "--seed", "12345678901234567", "--years", "1931:1997",
                                 "--export", "out"});
  ASSERT_EQ(all.action, CommandLine::Action::kCheckPatch) << all.refusal;
  EXPECT_EQ(all.check.skill.share, 0.1f);
  EXPECT_EQ(all.check.skill.repeats, 7);
  EXPECT_EQ(all.check.skill.seed, 12345678901234567u);
  EXPECT_EQ(all.check.years, (YearRange{1931, 1997}));
  EXPECT_EQ(all.check.export_dir, "out");
}

// Defaults: no tasks listed means every task in kNetworkTasks runs, and threads stays 0. No radius
// is set, 10 neighbours at most, and an overlap of 10 years.
TEST(CommandLine, NetworkTakesItsOwnOptions) {
  const CommandLine plain = parse({"--network", "--names", "net/GAUGES.LST", "--export", "out"});
  ASSERT_EQ(plain.action, CommandLine::Action::kNetwork) << plain.refusal;
  const NetworkOptions& p = plain.network;
  EXPECT_EQ(p.names, "net/GAUGES.LST");
  EXPECT_EQ(p.export_dir, "out");
  EXPECT_FALSE(p.check);
  EXPECT_EQ(p.neighbours.most, 10);
  EXPECT_EQ(p.neighbours.min_overlap_years, 10);
  EXPECT_FALSE(p.neighbours.radius_km.has_value());
  EXPECT_EQ(p.threads, 0);
  EXPECT_TRUE(p.tasks.empty());
  EXPECT_TRUE(p.stations.empty());
  EXPECT_TRUE(p.scaled_outliers);
  for (const std::string& task : kNetworkTasks) EXPECT_TRUE(runs_task(p, task)) << task;

  // "--net" is a prefix. A repeated task is kept once, in first-seen order: "groups,patch,groups"
  // becomes {groups, patch}. The values 19 and 1 are the upper and lower bounds of their ranges.
  const CommandLine all = parse({"--net", "--names=G.LST", "--export", "out", "--do",
                                 "groups,patch,groups", "--unscaled", "--neighbours", "19", "--min-overlap", "1", "--radius", "150.5",
                                 "--stations", "S.CSV", "--threads", "7", "--years", "1931:1997",
                                 "--label", "Argentina", "--quiet"});
  ASSERT_EQ(all.action, CommandLine::Action::kNetwork) << all.refusal;
  const NetworkOptions& a = all.network;
  EXPECT_EQ(a.tasks, (std::vector<std::string>{"groups", "patch"}));
  EXPECT_TRUE(runs_task(a, "patch"));
  EXPECT_FALSE(runs_task(a, "outliers"));
  EXPECT_FALSE(a.scaled_outliers);
  EXPECT_EQ(a.neighbours.most, 19);
  EXPECT_EQ(a.neighbours.min_overlap_years, 1);
  EXPECT_EQ(a.neighbours.radius_km, 150.5);
  EXPECT_EQ(a.stations, "S.CSV");
  EXPECT_EQ(a.threads, 7);
  EXPECT_EQ(a.years, (YearRange{1931, 1997}));
  EXPECT_EQ(a.label, "Argentina");
  EXPECT_TRUE(a.quiet);

  // With --check-patch, --network needs no --export, so export_dir stays empty.
  const CommandLine check = parse({"--network", "--check-patch", "--names", "G.LST", "--share",
                                   "0.1", "--repeats", "2", "--seed", "5", "--neighbours", "4"});
  ASSERT_EQ(check.action, CommandLine::Action::kNetwork) << check.refusal;
  EXPECT_TRUE(check.network.check);
  EXPECT_EQ(check.network.skill.share, 0.1f);
  EXPECT_EQ(check.network.skill.repeats, 2);
  EXPECT_EQ(check.network.skill.seed, 5u);
  EXPECT_EQ(check.network.neighbours.most, 4);
  EXPECT_TRUE(check.network.export_dir.empty());

  // --check-breaks: a share of the gauges, 0.25 unless given.
  const CommandLine breaks = parse({"--network", "--check-breaks", "--names", "G.LST"});
  // check_breaks and check are separate flags, and break_skill has its own defaults: share 0.25, 3
  // repeats, seed 1.
  ASSERT_EQ(breaks.action, CommandLine::Action::kNetwork) << breaks.refusal;
  EXPECT_TRUE(breaks.network.check_breaks);
  EXPECT_FALSE(breaks.network.check);
  EXPECT_EQ(breaks.network.break_skill.share, 0.25f);
  EXPECT_EQ(breaks.network.break_skill.repeats, 3);
  EXPECT_EQ(breaks.network.break_skill.seed, 1u);
  const CommandLine given =
      parse({"--network", "--check-breaks", "--names", "G.LST", "--share", "0.5", "--repeats", "4",
             "--seed", "9", "--export", "out", "--threads", "2", "--min-overlap", "5", "--quiet"});
  ASSERT_EQ(given.action, CommandLine::Action::kNetwork) << given.refusal;
  EXPECT_EQ(given.network.break_skill.share, 0.5f);
  // A share of the gauges needs to hide no month: one gauge at least is drawn.
  const CommandLine tiny =
      parse({"--network", "--check-breaks", "--names", "G.LST", "--share", "0.0001"});
  // 0.0001 is below the 0.000417 that --check-patch demands, yet --check-breaks accepts it.
  ASSERT_EQ(tiny.action, CommandLine::Action::kNetwork) << tiny.refusal;
  EXPECT_EQ(tiny.network.break_skill.share, 0.0001f);
  EXPECT_EQ(given.network.break_skill.repeats, 4);
  EXPECT_EQ(given.network.break_skill.seed, 9u);
  EXPECT_EQ(given.network.export_dir, "out");
  EXPECT_EQ(given.network.threads, 2);
  EXPECT_EQ(given.network.neighbours.min_overlap_years, 5);
  EXPECT_TRUE(given.network.quiet);
}

// --help answers even when later options are unknown or extra. Of --version and --help, the first
// given wins; "--he" is a prefix.
TEST(CommandLine, HelpAndVersionAnswerAtOnce) {
  const std::vector<std::pair<Args, CommandLine::Action>> cases = {
      {{"--help"}, CommandLine::Action::kHelp},
      {{"--he"}, CommandLine::Action::kHelp},
      {{"--names", "G.TXT", "--help"}, CommandLine::Action::kHelp},
      {{"--help", "--frob", "extra"}, CommandLine::Action::kHelp},
      {{"--version"}, CommandLine::Action::kVersion},
      {{"--version", "--help"}, CommandLine::Action::kVersion},
  };
  for (const auto& [args, action] : cases) EXPECT_EQ(parse(args).action, action) << shown(args);

  // Two lines: the name with a three-part version, then a build date and the tool it was built
  // with.
  EXPECT_TRUE(std::regex_match(version(), std::regex("tovrin [0-9]+\\.[0-9]+\\.[0-9]+\n"
                                                     "built [0-9]{4}-[0-9]{2}-[0-9]{2} with .+\n")))
      << version();
  // Help and version text go to the output stream with the success status; the error stream stays
  // empty.
  for (const auto& [args, text] :
       std::vector<std::pair<Args, std::string>>{{{"--help"}, usage()}, {{"--version"}, version()}}) {
    Argv a(args);
    std::istringstream in;
    std::ostringstream out, err;
    Console console(in, out, AnswerInput::kScript);
    MemoryFileSystem files;
    EXPECT_EQ(run_program(a.argc(), a.argv(), console, err, files), kExitOk);
    EXPECT_EQ(out.str(), text);
    EXPECT_EQ(err.str(), "");
  }
}

TEST(CommandLine, TheHelpNamesEveryOptionWithinEightyColumns) {
  const std::string help = usage();
  // Each option must appear with two spaces before it and one after, as in an indented column of
  // options.
  for (const char* option : {"--names FILE", "--report FILE", "--do LIST", "--label TEXT",
                             "--shift", "--years FIRST:LAST", "--quiet", "--export DIR", "--help",
                             "--version"}) {
    EXPECT_NE(help.find("  " + std::string(option) + " "), std::string::npos) << option;
  }
  std::istringstream lines(help);
  // getline drops the newline, so every line may hold at most 79 characters.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

// The man page and the user guide name every option that tovrin declares.
TEST(CommandLine, EveryOptionIsInTheManPageAndTheGuide) {
  // A missing file records a failure but returns empty text, so every option then fails as well.
  auto text_of = [](const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // The paths are relative to the working directory, so the test must run one level below the
  // folder that holds docs.
  const std::string man = text_of("../docs/tovrin.1");
  const std::string guide = text_of("../docs/user-guide.md");
  for (const cli::Option& o : command_line_declaration().options) {
    std::string roff = "\\-\\-";  // --check-patch is \-\-check\-patch
    for (const char c : o.name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(roff), std::string::npos) << o.name;
    // The guide must write each option as inline code that starts with a backtick.
    EXPECT_NE(guide.find("`--" + std::string(o.name)), std::string::npos) << o.name;
  }
}

}  // namespace
}  // namespace tovrin
