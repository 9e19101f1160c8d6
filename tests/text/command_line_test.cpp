// Command lines read from one declaration: two programs declared here, one
// with modes and shortened names (as tovrin), one with operands among its
// options, a letter, a repeatable option, whole names only and modes that
// it chooses itself by a value (as an importer); what each line gives, the
// one message of each refused line and what it is about, the mode it
// chooses and the help made from the declaration.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "text/command_line.h"

namespace tovrin::cli {
namespace {

enum Id : int {
  kNames = 1,
  kReport,
  kDo,
  kDouble,
  kQuiet,
  kExport,
  kHelp,
  kCheckPatch,
  kShare,
  kRepeats,
  kNetwork,
  kNeighbours,
  kBreaks,
  kMissing,
  kForce,
  kStations,
};

enum ModeIndex : int { kDialogue, kBatch, kCheck, kNet, kNetCheck, kNetBreaks };
constexpr ModeSet kAll = mode_bit(kDialogue) | mode_bit(kBatch) | mode_bit(kCheck) |
                         mode_bit(kNet) | mode_bit(kNetCheck) | mode_bit(kNetBreaks);
constexpr ModeSet kNets = mode_bit(kNet) | mode_bit(kNetCheck) | mode_bit(kNetBreaks);
constexpr ModeSet kChecks = mode_bit(kCheck) | mode_bit(kNetCheck);

// A program with modes: a batch run of three options that go together,
// flag modes, and a mode of two flags.
const Program& moded() {
  static const Program p = [] {
    Program d;
    d.name = "demo";
    d.options = {
        {kNames, "names", Takes::kValue, "FILE", "the names", 0,
         mode_bit(kBatch) | kChecks | kNets},
        {kReport, "report", Takes::kValue, "FILE", "the report", 0, mode_bit(kBatch)},
        {kDo, "do", Takes::kValue, "LIST", "what to do:\n  1 this\n  2 that", 0, mode_bit(kBatch)},
        {kDouble, "double", Takes::kNothing, "", "twice", 0, mode_bit(kBatch)},
        {kQuiet, "quiet", Takes::kNothing, "", "", 0, mode_bit(kBatch) | kNets},
        {kExport, "export", Takes::kValue, "DIR", "also into DIR", 1, kAll},
        {kHelp, "help", Takes::kAnswer, "", "this help", 1},
        {kCheckPatch, "check-patch", Takes::kNothing, "", "measure", 2, kChecks},
        {kShare, "share", Takes::kValue, "FRACTION", "hidden", 2, kChecks},
        {kRepeats, "repeats", Takes::kValue, "N", "sets", 2, kChecks},
        {kNetwork, "network", Takes::kNothing, "", "any size", 2, kNets},
        {kNeighbours, "neighbours", Takes::kValue, "K", "at most K", 2, kNets},
        {kBreaks, "breaks", Takes::kNothing, "", "find breaks", 2, mode_bit(kNetBreaks)},
    };
    d.modes.resize(6);
    d.modes[kDialogue] = {"the dialogue", {}, {}, {}};
    d.modes[kBatch] = {"a batch run", {}, {kNames, kReport, kDo}, {}};
    d.modes[kCheck] = {"--check-patch", {kCheckPatch}, {}, {kNames}};
    d.modes[kNet] = {"--network", {kNetwork}, {}, {kNames, kExport}};
    d.modes[kNetCheck] = {"--network --check-patch", {kNetwork, kCheckPatch}, {}, {kNames}};
    d.modes[kNetBreaks] = {"--network --breaks", {kNetwork, kBreaks}, {}, {kNames}};
    d.sections = {"Usage: demo [OPTION]...\n\n", "\nAlways:\n", "\nMeasuring:\n"};
    d.help_end = "\nThe end.\n";
    return d;
  }();
  return p;
}

// An importer's formats, which it chooses itself by the value of an option.
enum FormatIndex : int { kTable, kListing };

// A program that takes operands anywhere and whole names only, with modes
// that no option given chooses.
const Program& importer() {
  static const Program p = [] {
    Program d;
    d.name = "imp";
    const ModeSet both = mode_bit(kTable) | mode_bit(kListing);
    d.options = {
        {kForce, "force", Takes::kNothing, "", "overwrite", 0, both},
        {kNames, "names", Takes::kValue, "FILE", "the names file; a plain\nfile name", 0, both},
        {kReport, "columns", Takes::kValue, "ROLE=COLUMN,...", "which column holds what", 0,
         mode_bit(kTable)},
        {kMissing, "missing", Takes::kValue, "CODE", "a missing value", 0, mode_bit(kTable), true},
        {kStations, "stations", Takes::kValue, "IDS", "the stations", 0, mode_bit(kListing)},
        {kHelp, "help", Takes::kAnswer, "", "show this text", 0, 0, false, 'h'},
    };
    d.modes = {{"a table", {}, {}, {}}, {"a listing", {}, {}, {kStations}}};
    d.sections = {"usage: imp [options] CSV OUTDIR\n\n"};
    d.help_end = "\nExit status: 0 done.\n";
    d.help_column = 19;
    d.abbreviations = false;
    d.operands_among_options = true;
    d.dashed_value_is_missing = false;
    return d;
  }();
  return p;
}

using Args = std::vector<std::string>;
using Taken = std::vector<std::pair<int, std::string>>;

struct Read {
  Arguments args;
  Taken taken;
  std::string refused;  // the message, when refused
};

Read read(const Program& program, const Args& args) {
  std::vector<const char*> argv = {"prog"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  Read r;
  try {
    r.args = read_arguments(program, static_cast<int>(args.size()) + 1, argv.data(),
                            [&](int id, const std::string& value) {
                              if (value == "bad") refuse("the value 'bad' is refused");
                              r.taken.emplace_back(id, value);
                            });
  } catch (const UsageError& e) {
    r.refused = e.message;
  }
  return r;
}

std::string shown(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += " [" + a + "]";
  return text;
}

TEST(CommandLine, ReadsEachOptionAsGivenWholeShortenedOrWithEquals) {
  struct Case {
    const Program& program;
    Args args;
    Taken taken;
    Args operands;
  };
  const std::vector<Case> cases = {
      {moded(), {}, {}, {}},
      {moded(),
       {"--names", "a", "--report=b", "--do", "1"},
       {{kNames, "a"}, {kReport, "b"}, {kDo, "1"}},
       {}},
      {moded(),
       {"--nam", "a", "--repo=b", "--net"},
       {{kNames, "a"}, {kReport, "b"}, {kNetwork, ""}},
       {}},
      {moded(), {"--do", "1"}, {{kDo, "1"}}, {}},     // whole beats --double
      {moded(), {"--dou"}, {{kDouble, ""}}, {}},      // a shortening of one
      {moded(), {"--names=--x", "--export="}, {{kNames, "--x"}, {kExport, ""}}, {}},
      {moded(), {"--names", "-"}, {{kNames, "-"}}, {}},
      {moded(), {"--names", "-1"}, {{kNames, "-1"}}, {}},
      {moded(), {"--quiet", "--", "--names", "a"}, {{kQuiet, ""}}, {"--names", "a"}},
      {moded(), {"--quiet", "file", "--names", "a"}, {{kQuiet, ""}}, {"file", "--names", "a"}},
      {moded(), {"-", "--quiet"}, {}, {"-", "--quiet"}},
      {importer(), {"a.csv", "--missing", "-999", "out", "--missing=NA", "--force"},
       {{kMissing, "-999"}, {kMissing, "NA"}, {kForce, ""}}, {"a.csv", "out"}},
      {importer(), {"--force", "--", "--names"}, {{kForce, ""}}, {"--names"}},
      {importer(),
       {"--missing", "---", "--names", "--x"},
       {{kMissing, "---"}, {kNames, "--x"}},
       {}},
  };
  for (const Case& c : cases) {
    const Read r = read(c.program, c.args);
    EXPECT_EQ(r.refused, "") << shown(c.args);
    EXPECT_EQ(r.taken, c.taken) << shown(c.args);
    EXPECT_EQ(r.args.operands, c.operands) << shown(c.args);
    EXPECT_FALSE(r.args.answer.has_value()) << shown(c.args);
  }
  // Each option given is listed once, in the order first given.
  EXPECT_EQ(read(importer(), {"--missing", "1", "--force", "--missing", "2"}).args.given,
            (std::vector<int>{kMissing, kForce}));
}

TEST(CommandLine, AnAnswerStopsTheReading) {
  const std::vector<std::pair<const Program&, Args>> cases = {
      {moded(), {"--help"}},
      {moded(), {"--he", "--frob", "extra"}},
      {moded(), {"--names", "a", "--help", "--names", "b"}},
      {importer(), {"-h"}},
      {importer(), {"out", "--help"}},
  };
  for (const auto& [program, args] : cases) {
    const Read r = read(program, args);
    EXPECT_EQ(r.refused, "") << shown(args);
    EXPECT_EQ(r.args.answer, kHelp) << shown(args);
    EXPECT_LE(r.taken.size(), 1u) << shown(args);
  }
}

TEST(CommandLine, RefusedArgumentsSayWhyNamingTheArgument) {
  const std::vector<std::tuple<const Program&, Args, std::string>> cases = {
      {moded(), {"--frob"}, "unknown option '--frob'"},
      {moded(), {"--frob=1"}, "unknown option '--frob'"},
      {moded(), {"--=1"}, "unknown option '--'"},
      {moded(), {"--x\x1b[2J"}, "unknown option '--x\\x1B[2J'"},
      {moded(), {"-q"}, "unknown option '-q'"},
      {moded(), {"-qv"}, "unknown option '-q'"},
      {moded(), {"--frob", "--help"}, "unknown option '--frob'"},
      {moded(), {"--re"}, "option '--re' is ambiguous: --report, --repeats"},
      {moded(), {"--rep=1"}, "option '--rep' is ambiguous: --report, --repeats"},
      {moded(), {"--n", "a"}, "option '--n' is ambiguous: --names, --network, --neighbours"},
      {moded(), {"--ne"}, "option '--ne' is ambiguous: --network, --neighbours"},
      {moded(), {"--d"}, "option '--d' is ambiguous: --do, --double"},
      {moded(), {"--names"}, "option --names needs a value"},
      {moded(), {"--nam", "--quiet"}, "option --names needs a value"},
      {moded(), {"--names", "--"}, "option --names needs a value"},
      {moded(), {"--quiet=yes"}, "option --quiet takes no value"},
      {moded(), {"--qu="}, "option --quiet takes no value"},
      {moded(), {"--help=1"}, "option --help takes no value"},
      {moded(), {"--names", "a", "--nam=b"}, "--names is given twice"},
      {moded(), {"--quiet", "--quiet"}, "--quiet is given twice"},
      {moded(), {"--names", "bad", "--frob"}, "the value 'bad' is refused"},
      {moded(), {"--names", "a", "--names"}, "option --names needs a value"},
      {importer(), {"--nam", "x"}, "unknown option '--nam'"},
      {importer(), {"-hx"}, "unknown option '-hx'"},
      {importer(), {"-x"}, "unknown option '-x'"},
      {importer(), {"a", "b", "--missing"}, "option --missing needs a value"},
      {importer(), {"--names", "a", "--names", "b"}, "--names is given twice"},
  };
  for (const auto& [program, args, why] : cases) {
    EXPECT_EQ(read(program, args).refused, why) << shown(args);
  }
  EXPECT_EQ(refusal_line(moded(), "unknown option '--frob'"),
            "demo: unknown option '--frob' (see demo --help)");
}

TEST(CommandLine, TheOptionsGivenChooseOneModeOrSayWhatIsAmiss) {
  const std::vector<std::pair<Args, int>> chosen = {
      {{}, kDialogue},
      {{"--export", "e"}, kDialogue},
      {{"--do", "1", "--names", "a", "--report", "r", "--quiet"}, kBatch},
      {{"--check-patch", "--names", "a", "--share", "0.1"}, kCheck},
      {{"--names", "a", "--network", "--export", "e", "--neighbours", "3"}, kNet},
      {{"--check-patch", "--network", "--names", "a", "--share", "0.1"}, kNetCheck},
      {{"--breaks", "--network", "--names", "a"}, kNetBreaks},
  };
  for (const auto& [args, mode] : chosen) {
    const Read r = read(moded(), args);
    ASSERT_EQ(r.refused, "") << shown(args);
    try {
      EXPECT_EQ(choose_mode(moded(), r.args), static_cast<std::size_t>(mode)) << shown(args);
    } catch (const UsageError& e) {
      ADD_FAILURE() << shown(args) << ": " << e.message;
    }
  }

  const std::string together = "--names, --report and --do go together: ";
  const std::vector<std::pair<Args, std::string>> refused = {
      {{"--quiet"}, "--quiet needs a batch run"},
      {{"--share", "1"}, "--share needs --check-patch"},
      {{"--names", "a", "--report", "r", "--do", "1", "--share", "1"},
       "--share needs --check-patch"},
      {{"--neighbours", "3"}, "--neighbours needs --network"},
      {{"--check-patch", "--names", "a", "--neighbours", "3"}, "--neighbours needs --network"},
      {{"--network", "--names", "a", "--export", "e", "--share", "1"},
       "--share needs --check-patch"},
      {{"--network", "--names", "a", "--export", "e", "--report", "r"},
       "--report is not for --network"},
      {{"--check-patch", "--names", "a", "--do", "1", "--report", "r"},
       "--report is not for --check-patch"},  // the first in the declaration
      {{"--check-patch", "--names", "a", "--quiet"}, "--quiet needs --network"},
      {{"--quiet", "--share", "1"}, "--share needs --check-patch"},  // flags named first
      {{"--double", "--quiet"}, "--double needs a batch run"},
      {{"--check-patch"}, "--check-patch needs --names"},
      {{"--network", "--names", "a"}, "--network needs --export"},
      {{"--network", "--export", "e"}, "--network needs --names"},
      {{"--breaks"}, "--breaks needs --network"},
      {{"--breaks", "--check-patch"}, "--check-patch is not for --breaks"},
      {{"--names", "a"}, together + "--report and --do are missing"},
      {{"--do", "1", "--report", "r"}, together + "--names is missing"},
      {{"--names", "a", "--quiet"}, together + "--report and --do are missing"},
  };
  for (const auto& [args, why] : refused) {
    const Read r = read(moded(), args);
    ASSERT_EQ(r.refused, "") << shown(args);
    std::string message;
    try {
      choose_mode(moded(), r.args);
    } catch (const UsageError& e) {
      message = e.message;
    }
    EXPECT_EQ(message, why) << shown(args);
  }
}

// A program that chooses its mode itself (by the value of an option) has it
// checked as choose_mode checks the mode it chooses.
TEST(CommandLine, AModeTheProgramChoosesIsCheckedAlike) {
  const std::vector<std::tuple<Args, int, std::string>> cases = {
      {{"a", "--missing", "x", "--columns", "c", "b"}, kTable, ""},
      {{"--stations", "1", "--force"}, kListing, ""},
      {{"--missing", "x"}, kListing, "--missing needs a table"},
      {{"--stations", "1", "--columns", "c"}, kListing, "--columns needs a table"},
      {{"--stations", "1"}, kTable, "--stations needs a listing"},
      {{"--force"}, kListing, "a listing needs --stations"},
  };
  for (const auto& [args, mode, why] : cases) {
    const Read r = read(importer(), args);
    ASSERT_EQ(r.refused, "") << shown(args);
    std::string message;
    try {
      check_mode(importer(), r.args, static_cast<std::size_t>(mode));
    } catch (const UsageError& e) {
      message = e.message;
    }
    EXPECT_EQ(message, why) << shown(args);
  }
  EXPECT_THROW(check_mode(importer(), Arguments{}, 2), std::logic_error);
}

// Each refusal says what it is about, so that a program may word it its own
// way: the argument as given, or the option and the mode.
TEST(CommandLine, ARefusalSaysWhatItIsAbout) {
  struct Case {
    const Program& program;
    Args args;
    std::optional<int> mode;  // given: checked in this mode; else chosen
    Fault fault;
    std::string argument;
    int option;
    std::size_t of_mode;
  };
  const std::vector<Case> cases = {
      {moded(), {"--frob=1"}, {}, Fault::kUnknownOption, "--frob", 0, kNoMode},
      {moded(), {"-qv"}, {}, Fault::kUnknownOption, "-q", 0, kNoMode},
      {importer(), {"-hx"}, {}, Fault::kUnknownOption, "-hx", 0, kNoMode},
      {moded(), {"--re"}, {}, Fault::kAmbiguous, "--re", 0, kNoMode},
      {moded(), {"--qu=1"}, {}, Fault::kValueNotTaken, "", kQuiet, kNoMode},
      {moded(), {"--nam"}, {}, Fault::kMissingValue, "", kNames, kNoMode},
      {moded(), {"--quiet", "--quiet"}, {}, Fault::kGivenTwice, "", kQuiet, kNoMode},
      {moded(), {"--names", "bad"}, {}, Fault::kOther, "", 0, kNoMode},
      {moded(), {"--quiet"}, {}, Fault::kMisplaced, "", kQuiet, kBatch},
      {moded(), {"--check-patch", "--names", "a", "--neighbours", "3"}, {}, Fault::kMisplaced, "",
       kNeighbours, kNetCheck},
      {moded(), {"--network", "--names", "a", "--export", "e", "--report", "r"}, {},
       Fault::kMisplaced, "", kReport, kNoMode},
      {moded(), {"--check-patch"}, {}, Fault::kModeNeeds, "", kNames, kCheck},
      {moded(), {"--names", "a"}, {}, Fault::kOther, "", 0, kNoMode},
      {moded(), {"--breaks", "--check-patch"}, {}, Fault::kOther, "", 0, kNoMode},
      {importer(), {"--missing", "x"}, kListing, Fault::kMisplaced, "", kMissing, kTable},
      {importer(), {}, kListing, Fault::kModeNeeds, "", kStations, kListing},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"prog"};
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    try {
      const Arguments args =
          read_arguments(c.program, static_cast<int>(c.args.size()) + 1, argv.data(),
                         [](int, const std::string& value) {
                           if (value == "bad") refuse("the value 'bad' is refused");
                         });
      if (c.mode) {
        check_mode(c.program, args, static_cast<std::size_t>(*c.mode));
      } else {
        choose_mode(c.program, args);
      }
      ADD_FAILURE() << shown(c.args) << " is taken";
    } catch (const UsageError& e) {
      EXPECT_EQ(e.fault, c.fault) << shown(c.args) << ": " << e.message;
      EXPECT_EQ(e.argument, c.argument) << shown(c.args);
      EXPECT_EQ(e.option, c.option) << shown(c.args);
      EXPECT_EQ(e.mode, c.of_mode) << shown(c.args);
    }
  }
}

TEST(CommandLine, TheHelpIsMadeFromTheDeclaration) {
  EXPECT_EQ(help(moded()), R"(Usage: demo [OPTION]...

  --names FILE        the names
  --report FILE       the report
  --do LIST           what to do:
                        1 this
                        2 that
  --double            twice
  --quiet

Always:
  --export DIR        also into DIR
  --help              this help

Measuring:
  --check-patch       measure
  --share FRACTION    hidden
  --repeats N         sets
  --network           any size
  --neighbours K      at most K
  --breaks            find breaks

The end.
)");
  EXPECT_EQ(help(importer()), R"(usage: imp [options] CSV OUTDIR

  --force          overwrite
  --names FILE     the names file; a plain
                   file name
  --columns ROLE=COLUMN,...
                   which column holds what
  --missing CODE   a missing value
  --stations IDS   the stations
  --help           show this text

Exit status: 0 done.
)");
}

TEST(CommandLine, QuotedTextStaysOnItsLineAndActsOnNoTerminal) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "''"},
      {"plain text", "'plain text'"},
      {"two\nlines\r", "'two\\nlines\\r'"},
      {"a\tb", "'a\\tb'"},
      {"\x1b[31mred", "'\\x1B[31mred'"},
      {"del\x7f", "'del\\x7F'"},
      {"csi\xc2\x9b" "2J", "'csi\\xC2\\x9B2J'"},
      {"\xc2\xa0nbsp \xe2\x80\x93 dash", "'\xc2\xa0nbsp \xe2\x80\x93 dash'"},
      {"caf\xe9", "'caf\xe9'"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(in_quotes(text), want) << text;
}

}  // namespace
}  // namespace tovrin::cli
