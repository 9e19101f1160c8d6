// tovrin-import's command line, read from its declaration: what accepted
// lines choose, the words of refused lines (tovrin-import's own where its
// users have always read them), the help's option lines, and that the man
// page and the guide name every option declared.
#include "import/arguments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import_fixture.h"

namespace tovrin {
namespace {

using namespace import_test;
using import::InputFormat;

using Args = std::vector<std::string>;

std::string shown(const Args& args) {
  std::string text;
  for (const std::string& a : args) text += " [" + a + "]";
  return text;
}

import::Arguments parse(Args args) {
  args.insert(args.begin(), "tovrin-import");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return import::parse_arguments(static_cast<int>(args.size()), argv.data());
}

TEST(ImportCommandLine, AcceptedLinesGiveTheirChoices) {
  struct Case {
    Args args;
    InputFormat format;
    bool force;
    Args missing;
    Args paths;
  };
  const std::vector<Case> cases = {
      // Options among and after the paths; --missing again, its value may begin with "--".
      {{"a.csv", "--missing", "---", "out", "--missing=-999", "--force"}, InputFormat::kCsv,
       true, {"---", "-999"}, {"a.csv", "out"}},
      {{"--format", "csv", "--missing", "--", "a.csv", "out"}, InputFormat::kCsv, false, {"--"},
       {"a.csv", "out"}},
      {{"--format=ghcnm4", "x", "y", "out"}, InputFormat::kGhcnm4, false, {}, {"x", "y", "out"}},
      {{"v2", "--stations", "42500050848", "--format", "ghcnm2", "out"}, InputFormat::kGhcnm2,
       false, {}, {"v2", "out"}},
      // "--" ends the options; "-" is a path.
      {{"--", "--force", "out"}, InputFormat::kCsv, false, {}, {"--force", "out"}},
      {{"-", "out"}, InputFormat::kCsv, false, {}, {"-", "out"}},
  };
  for (const Case& c : cases) {
    try {
      const import::Arguments line = parse(c.args);
      EXPECT_FALSE(line.help) << shown(c.args);
      EXPECT_EQ(line.options.format, c.format) << shown(c.args);
      EXPECT_EQ(line.force, c.force) << shown(c.args);
      EXPECT_EQ(line.options.csv.missing_codes, c.missing) << shown(c.args);
      EXPECT_EQ(line.paths, c.paths) << shown(c.args);
    } catch (const import::ImportError& e) {
      ADD_FAILURE() << shown(c.args) << ": " << e.problems.front().message;
    }
  }
  const import::Arguments stations = parse({"--format", "ghcnm2", "--stations",
                                            "42500050848,425000508491", "v2", "out"});
  EXPECT_EQ(stations.options.stations, (Args{"42500050848", "425000508491"}));
  const import::Arguments unit = parse({"--unit", "in", "--names=RAIN.LST", "a.csv", "out"});
  EXPECT_EQ(unit.options.unit, import::Unit::kInch);
  EXPECT_TRUE(unit.options.unit_given);
  EXPECT_EQ(unit.options.names_file, "RAIN.LST");

  // --help and -h are answered as soon as read: nothing after them is looked at.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"a.csv", "--help", "--frob"},
                           Args{"--format", "ghcnm2", "-h"}}) {
    EXPECT_TRUE(parse(args).help) << shown(args);
  }
}

TEST(ImportCommandLine, RefusedLinesSayWhyInTheirOwnWords) {
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"--froce=1", "a.csv", "out"}, "unknown option --froce"},
      {{"--nam", "x", "a.csv", "out"}, "unknown option --nam"},  // whole names only
      {{"-x", "a.csv", "out"}, "unknown option -x"},
      {{"-hx"}, "unknown option -hx"},
      {{"--x\x1b[2J", "a.csv", "out"}, "unknown option \"--x\\x1B[2J\""},
      {{"--frob", "--help"}, "unknown option --frob"},
      {{"--force=yes", "a.csv", "out"}, "option --force takes no value"},
      {{"--help=1"}, "option --help takes no value"},
      {{"a.csv", "out", "--missing"}, "--missing needs a value"},
      {{"--unit", "mm", "--unit=cm", "a.csv", "out"}, "--unit is given twice"},
      {{"--format", "ghcnm4", "--delimiter", ",", "--unit", "in", "v4", "out"},
       "--delimiter is for CSV input only"},
      {{"--format", "ghcnm2", "--stations", "42500050848", "--columns", "station=1", "v2", "out"},
       "--columns is for CSV input only"},
      {{"--format", "ghcnm2", "--scale", "10", "v2", "out"},
       "--scale is for CSV input only"},  // before --stations is missed
      {{"--format", "ghcnm4", "--date-format", "DMY", "v4", "out"},
       "--date-format is for CSV input only"},
      {{"--format", "ghcnm4", "--stations", "42500050848", "v4", "out"},
       "--stations is for --format ghcnm2 only"},
      {{"--format=csv", "--stations", "42500050848", "a.csv", "out"},
       "--stations is for --format ghcnm2 only"},
      {{"--format", "ghcnm2", "v2", "out", "--force"}, "--format ghcnm2 needs --stations ID,..."},
      {{"--format", "ghcnm2", "--stations", "42500050848", "out"},
       "give the GHCN-M file and the output folder"},  // the paths first
  };
  for (const auto& [args, why] : cases) {
    MemoryFileSystem files;
    const Outcome run = run_import(files, args);
    EXPECT_EQ(run.status, import::kImportUsage) << shown(args);
    EXPECT_EQ(run.err, "tovrin-import: " + why + "\n" + std::string(import::kUsageLine) + "\n")
        << shown(args);
    EXPECT_EQ(run.out, "") << shown(args);
    EXPECT_TRUE(files.file_names().empty()) << shown(args);
  }
}

// The help keeps its description of the formats around option lines made
// from the declaration, each within 80 columns.
TEST(ImportCommandLine, TheHelpShowsEveryDeclaredOption) {
  const std::string help = import::usage();
  EXPECT_TRUE(help.starts_with("usage: tovrin-import [options] CSV OUTDIR\n")) << help;
  EXPECT_TRUE(help.ends_with("\nExit status: 0 done; 1 input refused (nothing written) or output "
                             "not\nwritten; 2 wrong command line.\n"))
      << help;
  for (const cli::Option& o : import::command_line_declaration().options) {
    std::string line = "\n  --";
    line.append(o.name);
    if (o.takes == cli::Takes::kValue) line.append(" ").append(o.value);
    EXPECT_TRUE(help.find(line + " ") != std::string::npos ||
                help.find(line + "\n") != std::string::npos)
        << o.name;
  }
  for (const char* lines :
       {"\n  --force          replace files that already exist in OUTDIR\n",
        "\n  --columns ROLE=COLUMN,...\n                   which CSV column holds what,",
        "\n  --date-format O  DMY or MDY: how to read dates such as 01/02/1990 when no\n"
        "                   date of the file",
        "\n  --help           show this text\n"
        "Each option may be given once, except --missing.\n"}) {
    EXPECT_NE(help.find(lines), std::string::npos) << lines;
  }
  std::istringstream text(help);
  for (std::string line; std::getline(text, line);) EXPECT_LE(line.size(), 79u) << line;
}

// The man page's OPTIONS and the table of options in the importer's guide
// name every option that tovrin-import declares, and its one-letter alias.
TEST(ImportCommandLine, EveryOptionIsInTheManPageAndTheGuide) {
  auto text_of = [](const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.is_open()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string page = text_of("../docs/tovrin-import.1");
  const std::size_t options_at = page.find(".SH OPTIONS");
  ASSERT_NE(options_at, std::string::npos);
  const std::string man = page.substr(options_at, page.find(".SH", options_at + 1) - options_at);
  const std::string guide = text_of("../docs/importer.md");
  for (const cli::Option& o : import::command_line_declaration().options) {
    std::string roff = "\\-\\-";  // --date-format is \-\-date\-format
    for (const char c : o.name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(roff), std::string::npos) << o.name;
    EXPECT_NE(guide.find("| `--" + std::string(o.name)), std::string::npos) << o.name;
    if (o.letter != 0) {
      EXPECT_NE(man.find(std::string("\\-") + o.letter), std::string::npos) << o.letter;
      EXPECT_NE(guide.find(std::string("`-") + o.letter + "`"), std::string::npos) << o.letter;
    }
  }
}

}  // namespace
}  // namespace tovrin
