#include "console/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "input/gauge_data.h"
#include "text/lines.h"
#include "text/stop.h"

#ifndef TOVRIN_VERSION
#error "the build defines TOVRIN_VERSION (the project's version)"
#endif

namespace tovrin {

namespace {

// getopt_long's values of the options, beyond every character.
enum Option : int {
  kNames = 256,
  kReport,
  kLabel,
  kShift,
  kYears,
  kDo,
  kQuiet,
  kExport,
  kHelp,
  kVersion,
  kCheckPatch,
  kShare,
  kRepeats,
  kSeed,
};

constexpr int kMostRepeats = 100;  // --repeats: each repeat is a patch

constexpr option kOptions[] = {
    {"names", required_argument, nullptr, kNames},
    {"report", required_argument, nullptr, kReport},
    {"label", required_argument, nullptr, kLabel},
    {"shift", no_argument, nullptr, kShift},
    {"years", required_argument, nullptr, kYears},
    {"do", required_argument, nullptr, kDo},
    {"quiet", no_argument, nullptr, kQuiet},
    {"export", required_argument, nullptr, kExport},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"check-patch", no_argument, nullptr, kCheckPatch},
    {"share", required_argument, nullptr, kShare},
    {"repeats", required_argument, nullptr, kRepeats},
    {"seed", required_argument, nullptr, kSeed},
    {nullptr, 0, nullptr, 0},
};

// A command line that cannot run, with its usage line.
struct Refused {
  std::string line;
};

[[noreturn]] void refuse(const std::string& what) {
  throw Refused{"tovrin: " + what + " (see tovrin --help)"};
}

// `text` in quotes, its line ends shown as \n and \r so that it stays on the line.
std::string quoted(const std::string& text) {
  std::string q = "'";
  for (const char c : text) {
    if (c == '\n') {
      q += "\\n";
    } else if (c == '\r') {
      q += "\\r";
    } else {
      q += c;
    }
  }
  return q + "'";
}

std::string dashed(int id) {
  for (const option& o : kOptions) {
    if (o.name != nullptr && o.val == id) return std::string("--") + o.name;
  }
  return "--?";
}

bool has_line_end(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string file_name(int id, const std::string& value) {
  if (all_blank(value) || value.size() > static_cast<std::size_t>(kFileNameWidth) ||
      has_line_end(value)) {
    refuse(dashed(id) + " wants a file name of 1 to " + std::to_string(kFileNameWidth) +
           " characters, not " + quoted(value));
  }
  return value;
}

// A year of four digits at most, inside the years TOVRIN stores.
bool read_year(const std::string& digits, int* year) {
  if (digits.empty() || digits.size() > 4) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  *year = std::stoi(digits);
  return *year >= kFirstYear && *year <= kLastYear;
}

YearRange year_range(const std::string& value) {
  const std::size_t colon = value.find(':');
  YearRange r;
  if (colon == std::string::npos || !read_year(value.substr(0, colon), &r.first) ||
      !read_year(value.substr(colon + 1), &r.last) || r.first > r.last) {
    refuse("--years wants FIRST:LAST, years from " + std::to_string(kFirstYear) + " to " +
           std::to_string(kLastYear) + " and FIRST not after LAST, not " + quoted(value));
  }
  return r;
}

std::vector<int> menu_choices(const std::string& value) {
  // One digit from 0 to 5, then a comma and the next, to the end.
  std::vector<int> choices;
  for (std::size_t at = 0;; at += 2) {
    const bool choice = at < value.size() && value[at] >= '0' && value[at] <= '5';
    const bool then = at + 1 == value.size() || (at + 1 < value.size() && value[at + 1] == ',');
    if (!choice || !then) {
      refuse("--do wants menu choices from 0 to 5 separated by commas, such as 1,2,5, not " +
             quoted(value));
    }
    choices.push_back(value[at] - '0');
    if (at + 1 == value.size()) return choices;
  }
}

float share(const std::string& value) {
  float f = 0.0f;
  if (!parse_list_real(value, &f) || !(f > 0.0f && f < 1.0f)) {
    refuse("--share wants a fraction above 0 and below 1, such as 0.05, not " + quoted(value));
  }
  return f;
}

int repeats(const std::string& value) {
  int n = 0;
  if (!parse_list_int(value, &n) || n < 1 || n > kMostRepeats) {
    refuse("--repeats wants a whole number from 1 to " + std::to_string(kMostRepeats) + ", not " +
           quoted(value));
  }
  return n;
}

std::uint64_t seed(const std::string& value) {
  const bool digits = !value.empty() && value.size() <= 19 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) refuse("--seed wants a whole number from 0, not " + quoted(value));
  return std::stoull(value);
}

// Takes the value of option `id` into `c` (the options of --check-patch).
void take_check(int id, const std::string& value, CheckOptions& c) {
  switch (id) {
    case kShare: c.skill.share = share(value); break;
    case kRepeats: c.skill.repeats = repeats(value); break;
    case kSeed: c.skill.seed = seed(value); break;
  }
}

// Takes the value of option `id` into `o`.
void take(int id, const std::string& value, RunOptions& o) {
  switch (id) {
    case kNames: o.names = file_name(id, value); break;
    case kReport: o.report = file_name(id, value); break;
    case kLabel:
      if (has_line_end(value)) refuse("--label wants one line of text");
      o.label = value;
      break;
    case kShift: o.shift = true; break;
    case kYears: o.years = year_range(value); break;
    case kDo: o.choices = menu_choices(value); break;
    case kQuiet: o.quiet = true; break;
    case kExport:
      if (value.empty() || has_line_end(value)) refuse("--export wants a folder name");
      o.export_dir = value;
      break;
  }
}

// Refuses what getopt_long could not take: `id` is '?' or ':'.
[[noreturn]] void refuse_option(int id, char* argv[]) {
  if (id == ':') refuse("option " + dashed(optopt) + " needs a value");
  if (optopt >= kNames) refuse("option " + dashed(optopt) + " takes no value");
  if (optopt != 0) refuse("unknown option " + quoted(std::string("-") + static_cast<char>(optopt)));
  const std::string given = argv[optind - 1];
  refuse("unknown option " + quoted(given.substr(0, given.find('='))));
}

// What --check-patch takes, and what only it takes.
void check_patch_mode(const std::set<int>& seen) {
  if (seen.count(kCheckPatch) == 0) {
    for (const int id : {kShare, kRepeats, kSeed}) {
      if (seen.count(id) > 0) refuse(dashed(id) + " needs --check-patch");
    }
    return;
  }
  for (const int id : {kReport, kDo, kLabel, kShift, kQuiet}) {
    if (seen.count(id) > 0) refuse(dashed(id) + " is not for --check-patch");
  }
  if (seen.count(kNames) == 0) refuse("--check-patch needs --names");
}

// The options that only a batch run takes, and those that make one.
void check_modes(const RunOptions& o, const std::set<int>& seen) {
  std::vector<std::string> missing;
  for (const int id : {kNames, kReport, kDo}) {
    if (seen.count(id) == 0) missing.push_back(dashed(id));
  }
  if (missing.size() == 3) {
    for (const int id : {kLabel, kShift, kYears, kQuiet}) {
      if (seen.count(id) > 0) refuse(dashed(id) + " needs a batch run (--names, --report and --do)");
    }
    return;
  }
  if (missing.size() == 1) refuse("--names, --report and --do go together: " + missing[0] + " is missing");
  if (missing.size() == 2) {
    refuse("--names, --report and --do go together: " + missing[0] + " and " + missing[1] +
           " are missing");
  }
  bool narrows = false;
  for (const int c : o.choices) narrows = narrows || c >= 2;
  if (o.years && !narrows) refuse("--years is for choices 2 to 5, and --do has none of them");
}

// __DATE__ ("Mmm dd yyyy") as YYYY-MM-DD.
std::string build_date() {
  constexpr const char* kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;
  const char* month = std::strstr(kMonthNames, std::string(date, 3).c_str());
  char text[40];  // room for any int, to keep the compiler's check quiet
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", std::atoi(date + 7),
                month == nullptr ? 0 : static_cast<int>(month - kMonthNames) / 3 + 1,
                std::atoi(date + 4));
  return text;
}

std::string compiler() {
#if defined(__clang__)
  return "clang " __clang_version__;
#elif defined(__GNUC__)
  return "GCC " __VERSION__;
#else
  return "an unknown compiler";
#endif
}

}  // namespace

std::string usage() {
  return R"(Usage: tovrin [--export DIR]
       tovrin --names FILE --report FILE --do LIST [OPTION]...
       tovrin --check-patch --names FILE [OPTION]...

Screens and classifies monthly rain-gauge records (up to 20 gauges, years
1899-2098): completeness tables, a rough patch of the gaps, an outlier
prescreen, biplots and k-means groupings, in a fixed-layout report file.

Without options TOVRIN asks its questions and reads the answers from
standard input, typed or from a file (tovrin < answers.txt).  With --names,
--report and --do it runs the whole session without asking anything:

  --names FILE        the file-names file, which lists the rainfall files
  --report FILE       the report file (never one of the input files)
  --do LIST           the menu choices to run in order, comma separated:
                        0 refresh the data      3 stations versus months
                        1 completeness tables   4 stations versus years
                        2 rough patch           5 both 3 and 4
                      then QUIT
  --label TEXT        the report's header label, up to 65 characters
                      (default: the local date and time, YYYY-MM-DD HH:MM)
  --shift             shift the data about the mean (default: not)
  --years FIRST:LAST  the year window of choices 2 to 5: the first of them,
                      and the first after each refresh, narrows the window
                      to these years (default: the years of the data)
  --quiet             nothing on standard output; errors on standard error

In both modes:
  --export DIR        also write the results as CSV, SVG and HTML into DIR
  --help              show this help and exit
  --version           show the version and exit

How far can the filled values be trusted?  With --check-patch and --names
TOVRIN hides a share of every gauge's observed values, patches the year
window as choice 2 does, and shows how far the estimates are from the hidden
values, beside two simple fills (the gauge's month mean, and the best-
correlated other gauge scaled by the ratio of the means); no report:
  --check-patch       measure the patch (with --names, --years, --export)
  --share FRACTION    the share hidden, above 0 and below 1 (default 0.05)
  --repeats N         hidden sets, pooled, 1 to 100 (default 3)
  --seed N            of the random sequence (default 1): the same options
                      give the same table on every machine

File names are relative to the current folder, at most 40 characters.
Exit status: 0 done; 1 a data file cannot be used; 2 a usage error, the end
of the console input, an answer that is not a number, or --years outside
the data; 3 the report file cannot be written; 4 an internal error.

Examples: tovrin --names GAUGES.TXT --report REPORT.TXT --do 1,2,5
          tovrin --check-patch --names GAUGES.TXT
)";
}

std::string version() {
  return "tovrin " TOVRIN_VERSION "\nbuilt " + build_date() + " with " + compiler() + "\n";
}

int run_program(int argc, char* argv[], Console& console, std::ostream& err, FileSystem& files) {
  const CommandLine line = parse_command_line(argc, argv);
  switch (line.action) {
    case CommandLine::Action::kRun:
      return run(console, err, files, line.options);
    case CommandLine::Action::kCheckPatch:
      return check_patch_run(line.check, console.out(), err, files);
    case CommandLine::Action::kRefuse:
      err << line.refusal << '\n';
      err.flush();
      return kExitConsoleError;
    case CommandLine::Action::kHelp:
      console.out() << usage();
      break;
    case CommandLine::Action::kVersion:
      console.out() << version();
      break;
  }
  console.out().flush();
  return console.out() ? kExitOk : kExitConsoleError;
}

CommandLine parse_command_line(int argc, char* argv[]) {
  CommandLine line;
  try {
    optind = 0;  // start afresh (glibc)
    opterr = 0;  // the refusals are ours
    std::set<int> seen;
    for (int id; (id = getopt_long(argc, argv, "+:", kOptions, nullptr)) != -1;) {
      if (id == kHelp || id == kVersion) {
        line.action = id == kHelp ? CommandLine::Action::kHelp : CommandLine::Action::kVersion;
        return line;
      }
      if (id == '?' || id == ':') refuse_option(id, argv);
      // A value taken from the next argument that is itself an option.
      if (optarg != nullptr && optarg == argv[optind - 1] && std::strncmp(optarg, "--", 2) == 0) {
        refuse("option " + dashed(id) + " needs a value");
      }
      if (!seen.insert(id).second) refuse(dashed(id) + " is given twice");
      take(id, optarg != nullptr ? optarg : "", line.options);
      take_check(id, optarg != nullptr ? optarg : "", line.check);
    }
    if (optind < argc) {
      refuse("unexpected argument " + quoted(argv[optind]) +
             ": the dialogue reads its answers from standard input");
    }
    check_patch_mode(seen);
    if (seen.count(kCheckPatch) > 0) {
      line.action = CommandLine::Action::kCheckPatch;
      line.check.names = line.options.names;
      line.check.years = line.options.years;
      line.check.export_dir = line.options.export_dir;
      return line;
    }
    check_modes(line.options, seen);
    line.options.batch = !line.options.choices.empty();
  } catch (const Refused& r) {
    line = CommandLine{};
    line.action = CommandLine::Action::kRefuse;
    line.refusal = r.line;
  }
  return line;
}

}  // namespace tovrin
