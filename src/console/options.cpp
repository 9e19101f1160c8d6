/*
 * Turns the program's arguments into a CommandLine and runs what it asks for. One declaration,
 * built once, lists every option with its id, value form, help text, help section and the modes
 * that allow it; the same declaration drives argument reading, the help text and the usage
 * messages. cli::read_arguments hands each option given to take, which checks the value and stores
 * it in the batch, patch-check or network settings. parse_command_line then picks the mode, runs
 * the checks that need several options at once, and copies shared settings into the chosen run.
 * Every refusal arrives as cli::UsageError and becomes a single kRefuse usage line.
 */
#include "console/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "input/gauge_data.h"
#include "network/neighbours.h"
#include "skill/patch_skill.h"
#include "text/calendar.h"
#include "text/lines.h"
#include "text/stop.h"

#ifndef TOVRIN_VERSION
#error "the build defines TOVRIN_VERSION (the project's version)"
#endif

namespace tovrin {

namespace {

// The options, numbered for the one switch that takes their values.
enum Option : int {
  // These ids are what take switches on and what args.answer holds; kHelp and kVersion are
  // compared against that answer.
  kNames = 1,
  kReport,
  kDo,
  kLabel,
  kShift,
  kYears,
  kQuiet,
  kExport,
  kHelp,
  kVersion,
  kCheckPatch,
  kShare,
  kRepeats,
  kSeed,
  kNetwork,
  kNeighbours,
  kMinOverlap,
  kRadius,
  kStations,
  kThreads,
  kUnscaled,
  kCheckBreaks,
};

// The modes, in the order of the declaration's modes.
enum Mode : int {
  // These values index p.modes and are what cli::choose_mode returns, so make_declaration must
  // fill one entry for each of them.
  kDialogueMode,
  kBatchMode,
  kCheckPatchMode,
  kNetworkMode,
  kNetworkCheckMode,
  kNetworkBreaksMode,
};
// An option lists the modes that allow it as an OR of these bits; kNetworks stands for all three
// --network modes.
constexpr cli::ModeSet kDialogue = cli::mode_bit(kDialogueMode);
constexpr cli::ModeSet kBatch = cli::mode_bit(kBatchMode);
constexpr cli::ModeSet kCheck = cli::mode_bit(kCheckPatchMode);
constexpr cli::ModeSet kNet = cli::mode_bit(kNetworkMode);
constexpr cli::ModeSet kNetCheck = cli::mode_bit(kNetworkCheckMode);
constexpr cli::ModeSet kNetBreaks = cli::mode_bit(kNetworkBreaksMode);
constexpr cli::ModeSet kNetworks = kNet | kNetCheck | kNetBreaks;

// The help's sections: the batch run's options, those of both modes, those
// of --check-patch, those of --network.
enum Section : int { kBatchSection, kBothSection, kCheckSection, kNetworkSection };

// Opens the help, before the batch section's options.
constexpr std::string_view kHelpStart = R"(Usage: tovrin [--export DIR]
       tovrin --names FILE --report FILE --do LIST [OPTION]...
       tovrin --check-patch --names FILE [OPTION]...
       tovrin --network --names FILE --export DIR [OPTION]...
       tovrin --network --check-patch --names FILE [OPTION]...
       tovrin --network --check-breaks --names FILE [OPTION]...

Screens and classifies monthly rain-gauge records (up to 20 gauges, years
1899-2098): completeness tables, a rough patch of the gaps, an outlier
prescreen, biplots and k-means groupings, in a fixed-layout report file.

Without options TOVRIN asks its questions and reads the answers from
standard input, typed or from a file (tovrin < answers.txt).  With --names,
--report and --do it runs the whole session without asking anything:

)";

constexpr std::string_view kHelpBoth = R"(
In both modes:
)";

constexpr std::string_view kHelpCheck = R"(
How far can the filled values be trusted?  With --check-patch and --names
TOVRIN hides a share of every gauge's observed values, patches the year
window as choice 2 does, and shows how far the estimates are from the hidden
values, beside two simple fills (the gauge's month mean, and the best-
correlated other gauge scaled by the ratio of the means), and how many fall
inside the 90 % interval the other repeats give them; no report:
)";

constexpr std::string_view kHelpNetwork = R"(
Networks of any size: with --network, --names and --export TOVRIN reads
every gauge the file-names file lists (the rainfall files and STATIONS.CSV
beside it), counts each gauge's intact months, finds each gauge's
neighbours (the gauges whose monthly anomalies follow it best), patches
each gauge from its neighbours as choice 2 patches, judges each value
against its neighbours' by choice 4's outlier rule, groups the gauges as
choice 3 does after choice 2, tests each gauge for breaks against its
neighbours (SNHT on the ratio to a reference built from them), and writes
the results as CSV and HTML into DIR; with --check-patch as well, it
measures that patch as --check-patch does; with --check-breaks, it puts
breaks of 10, 20 and 30 % into copies of a share of the gauges (--share,
default 0.25) and shows how many the test finds.
--label titles the page, and --years, --quiet and the options of
--check-patch work as above; --report and --shift do not apply:
)";

// Closes the help, after the last section.
constexpr std::string_view kHelpEnd = R"(
File names are relative to the current folder, at most 40 characters;
with --network the rainfall files are found beside the file-names file.
Exit status: 0 done; 1 a data file cannot be used; 2 a usage error, the end
of the console input, an answer that is not a number, or --years outside
the data; 3 the report file or an export file cannot be written; 4 an
internal error.  With --network, problems with single gauges are named on
standard error and the run goes on (status 0).

Examples: tovrin --names GAUGES.TXT --report REPORT.TXT --do 1,2,5
          tovrin --check-patch --names GAUGES.TXT
          tovrin --network --names net/GAUGES.LST --export results
          tovrin --network --check-breaks --names net/GAUGES.LST
)";

// kHelp and kVersion are the only options taken as an answer and the only ones listed without any
// mode. The batch mode is listed by its three options --names, --report and --do, while the check
// and network modes are listed by the switches that mark them and the options they need.
cli::Program make_declaration() {
  using cli::Takes;
  cli::Program p;
  p.name = "tovrin";
  p.options = {
      {kNames, "names", Takes::kValue, "FILE",
       "the file-names file, which lists the rainfall files", kBatchSection,
       kBatch | kCheck | kNetworks},
      {kReport, "report", Takes::kValue, "FILE",
       "the report file (never one of the input files)", kBatchSection, kBatch},
      {kDo, "do", Takes::kValue, "LIST",
       "the menu choices to run in order, comma separated:\n"
       "  0 refresh the data      3 stations versus months\n"
       "  1 completeness tables   4 stations versus years\n"
       "  2 rough patch           5 both 3 and 4\n"
       "then QUIT; with --network the tasks to run:\n"
       "completeness, patch, outliers, groups, breaks\n"
       "(default: every task)",
       kBatchSection, kBatch | kNet},
      {kLabel, "label", Takes::kValue, "TEXT",
       "the report's header label, up to 65 characters\n"
       "(default: the local date and time, YYYY-MM-DD HH:MM)",
       kBatchSection, kBatch | kNetworks},
      {kShift, "shift", Takes::kNothing, "", "shift the data about the mean (default: not)",
       kBatchSection, kBatch},
      {kYears, "years", Takes::kValue, "FIRST:LAST",
       "the year window of choices 2 to 5: the first of them,\n"
       "and the first after each refresh, narrows the window\n"
       "to these years (default: the years of the data)",
       kBatchSection, kBatch | kCheck | kNetworks},
      {kQuiet, "quiet", Takes::kNothing, "",
       "nothing on standard output; errors on standard error", kBatchSection,
       kBatch | kNetworks},
      {kExport, "export", Takes::kValue, "DIR",
       "also write the results as CSV, SVG and HTML into DIR", kBothSection,
       kDialogue | kBatch | kCheck | kNetworks},
      {kHelp, "help", Takes::kAnswer, "", "show this help and exit", kBothSection},
      {kVersion, "version", Takes::kAnswer, "", "show the version and exit", kBothSection},
      {kCheckPatch, "check-patch", Takes::kNothing, "",
       "measure the patch (with --names, --years, --export)", kCheckSection,
       kCheck | kNetCheck},
      {kShare, "share", Takes::kValue, "FRACTION",
       "the share hidden, above 0 and below 1 (default 0.05;\n"
       "with --check-breaks the share of the gauges given a\n"
       "break in each repeat, default 0.25)",
       kCheckSection, kCheck | kNetCheck | kNetBreaks},
      {kRepeats, "repeats", Takes::kValue, "N",
       "hidden sets, none hiding a value twice, pooled, 1 to 100\n(default 3)", kCheckSection,
       kCheck | kNetCheck | kNetBreaks},
      {kSeed, "seed", Takes::kValue, "N",
       "of the random sequence (default 1): the same options\n"
       "give the same table on every machine",
       kCheckSection, kCheck | kNetCheck | kNetBreaks},
      {kNetwork, "network", Takes::kNothing, "", "work on a network of any size", kNetworkSection,
       kNetworks},
      {kNeighbours, "neighbours", Takes::kValue, "K",
       "the neighbours of a gauge, 1 to 19 (default 10)", kNetworkSection, kNetworks},
      {kMinOverlap, "min-overlap", Takes::kValue, "YEARS",
       "a neighbour shares at least YEARS x 12 months\n"
       "that both gauges observed, 1 to 200 (default 10)",
       kNetworkSection, kNetworks},
      {kRadius, "radius", Takes::kValue, "KM",
       "with coordinates, neighbours lie within KM\n"
       "kilometres (default: at any distance)",
       kNetworkSection, kNetworks},
      {kStations, "stations", Takes::kValue, "CSV",
       "names and coordinates of the stations\n"
       "(default: STATIONS.CSV beside the file-names file)",
       kNetworkSection, kNetworks},
      {kThreads, "threads", Takes::kValue, "N",
       "threads to work on, 1 to 1024 (default: one per\n"
       "processor); the results are the same for any N",
       kNetworkSection, kNetworks},
      {kUnscaled, "unscaled", Takes::kNothing, "",
       "judge outliers against the neighbours' values as\n"
       "they are (default: each scaled by the ratio of the\n"
       "gauge's month mean to the neighbour's)",
       kNetworkSection, kNet},
      {kCheckBreaks, "check-breaks", Takes::kNothing, "",
       "measure the breaks test: insert breaks into copies\n"
       "of the gauges and count those found (with --names,\n"
       "--share, --repeats, --seed; --export optional)",
       kNetworkSection, kNetBreaks},
  };
  // Six entries, one for each Mode value; each is then assigned by its enum rather than by
  // position.
  p.modes.resize(6);
  p.modes[kDialogueMode] = {"the dialogue", {}, {}, {}};
  p.modes[kBatchMode] = {
      "a batch run (--names, --report and --do)", {}, {kNames, kReport, kDo}, {}};
  p.modes[kCheckPatchMode] = {"--check-patch", {kCheckPatch}, {}, {kNames}};
  p.modes[kNetworkMode] = {"--network", {kNetwork}, {}, {kNames, kExport}};
  p.modes[kNetworkCheckMode] = {"--network --check-patch", {kNetwork, kCheckPatch}, {}, {kNames}};
  p.modes[kNetworkBreaksMode] = {"--network --check-breaks", {kNetwork, kCheckBreaks}, {}, {kNames}};
  p.sections = {kHelpStart, kHelpBoth, kHelpCheck, kHelpNetwork};
  p.help_end = kHelpEnd;
  return p;
}

// Each repeat runs a full patch, so this bound also limits the running time.
constexpr int kMostRepeats = 100;  // --repeats: each repeat is a patch
constexpr int kMostThreads = 1024;
// The most months a gauge can hold in the years TOVRIN stores: a share hides
// at least one of them, or nothing at all.
constexpr int kMostMonths = kYearSlots * kMonths;

using cli::in_quotes;
using cli::refuse;

// The option's name as the messages write it, taken from the same declaration that the reading
// uses.
std::string dashed(int id) { return cli::dashed(command_line_declaration(), id); }

// A CR or LF anywhere in the text counts, so a value split over lines is refused.
bool has_line_end(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// True when `text` holds a control character: a byte below 32, DEL, or a
// UTF-8 character from U+0080 to U+009F.
bool has_control(const std::string& text) {
  // In UTF-8, U+0080 to U+009F are 0xC2 followed by 0x80 to 0x9F, which the pair test matches; for
  // example "\xC2\x85" counts. A lone 0xC2 as the last byte does not count.
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c == 0xc2 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) < 0xa0 &&
        static_cast<unsigned char>(text[k + 1]) >= 0x80) {
      return true;
    }
  }
  return false;
}

// The value is returned unchanged if it is accepted, so any leading or trailing spaces stay in the
// file name. The message states the allowed length as 1 to kFileNameWidth.
std::string file_name(int id, const std::string& value) {
  if (all_blank(value) || value.size() > static_cast<std::size_t>(kFileNameWidth) ||
      has_line_end(value)) {
    refuse(dashed(id) + " wants a file name of 1 to " + std::to_string(kFileNameWidth) +
           " characters, not " + in_quotes(value));
  }
  return value;
}

// Line ends are tested first so that they get their own message. The 65-character limit named in
// the help is not checked here.
std::string label(const std::string& value) {
  if (has_line_end(value)) refuse("--label wants one line of text");
  if (has_control(value)) {
    refuse("--label wants text without control characters, not " + in_quotes(value));
  }
  return value;
}

// A year of four digits at most, inside the years TOVRIN stores.
bool read_year(const std::string& digits, int* year) {
  // The limit of four digits keeps std::stoi far from overflow. Signs and spaces fail the digit
  // test, and a year with leading zeros, such as "0999", is read as 999 and then falls outside the
  // range.
  if (digits.empty() || digits.size() > 4) return false;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  *year = std::stoi(digits);
  return *year >= kFirstYear && *year <= kLastYear;
}

// The text is split at its first colon. "1950:1960" and "1950:1950" pass; "1960:1950" is refused
// because FIRST comes after LAST, and "1950:1960:1970" is refused because "1960:1970" is not four
// digits.
YearRange year_range(const std::string& value) {
  const std::size_t colon = value.find(':');
  YearRange r;
  if (colon == std::string::npos || !read_year(value.substr(0, colon), &r.first) ||
      !read_year(value.substr(colon + 1), &r.last) || r.first > r.last) {
    refuse("--years wants FIRST:LAST, years from " + std::to_string(kFirstYear) + " to " +
           std::to_string(kLastYear) + " and FIRST not after LAST, not " + in_quotes(value));
  }
  return r;
}

std::vector<int> menu_choices(const std::string& value) {
  // One digit from 0 to 5, then a comma and the next, to the end.
  std::vector<int> choices;
  // Each step moves two characters along. For "1,2,5" the steps look at 0, 2 and 4, and stop at 4
  // because 4 + 1 equals the size, returning {1, 2, 5}. An empty list, a trailing comma ("1,"), a
  // 6 or two digits in a row are refused. Repeats such as "2,2" are kept, in the order given.
  for (std::size_t at = 0;; at += 2) {
    const bool choice = at < value.size() && value[at] >= '0' && value[at] <= '5';
    const bool then = at + 1 == value.size() || (at + 1 < value.size() && value[at + 1] == ',');
    if (!choice || !then) {
      refuse("--do wants menu choices from 0 to 5 separated by commas, such as 1,2,5, not " +
             in_quotes(value));
    }
    choices.push_back(value[at] - '0');
    if (at + 1 == value.size()) return choices;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// True when the number `text`, in parse_list_real's form, is above 0 and
// below 1 as written, however many digits it has: its first digit that is
// not 0 stands after the decimal point once the exponent has moved it.
bool fraction_as_written(const std::string& text) {
  std::size_t k = 0;
  if (text[k] == '-') return false;
  if (text[k] == '+') ++k;
  const std::size_t whole = k;
  while (k < text.size() && is_digit(text[k])) ++k;
  const std::size_t point = k;
  std::optional<long> place;  // of the first digit that is not 0: 0 the units, -1 the tenths ...
  for (std::size_t d = whole; d < point && !place; ++d) {
    if (text[d] != '0') place = static_cast<long>(point - d) - 1;
  }
  if (k < text.size() && text[k] == '.') {
    for (++k; k < text.size() && is_digit(text[k]); ++k) {
      if (!place && text[k] != '0') place = -static_cast<long>(k - point);
    }
  }
  if (!place) return false;  // zero
  long exponent = 0;
  // k stands on the exponent's letter, and ++k moves to its sign or first digit. Characters that
  // are not digits, such as '+', are skipped. The cap of 100000 keeps the long from overflowing on
  // very long exponents. For example, "25e-3" has place 1 and exponent -3, so the sum is -2 and
  // the value, 0.025, is accepted.
  if (k < text.size()) {  // the exponent's letter, its sign and digits
    const bool negative = text[++k] == '-';
    for (; k < text.size(); ++k) {
      if (is_digit(text[k])) exponent = std::min(exponent * 10 + (text[k] - '0'), 100000L);
    }
    if (negative) exponent = -exponent;
  }
  return *place + exponent < 0;
}

// The least share of whole millionths that hides one of kMostMonths months,
// as text.
std::string least_share() {
  // The product is formed in float, as check_share_hides forms it, so the share printed is one
  // that the check accepts. With 2400 months, 416 millionths gives about 0.998, which is below 1,
  // and 417 gives about 1.0008, so the text is "0.000417".
  int millionths = 1;
  while (static_cast<float>(millionths * 1e-6) * static_cast<float>(kMostMonths) < 1.0f) {
    ++millionths;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", millionths * 1e-6);
  return text;
}

// The text must parse and be a fraction as written. A text below 1 whose float rounds up to 1,
// such as "0.999999999", then gets a message of its own that names the largest float below 1.
float share(const std::string& value) {
  float f = 0.0f;
  if (!parse_list_real(value, &f) || !fraction_as_written(value)) {
    refuse("--share wants a fraction above 0 and below 1, such as 0.05, not " + in_quotes(value));
  }
  if (f >= 1.0f) {
    char largest[32];
    std::snprintf(largest, sizeof largest, "%.8g", std::nextafter(1.0f, 0.0f));
    refuse("--share " + in_quotes(value) + " is too close to 1 to be held apart from it; the " +
           "largest share below 1 is " + largest);
  }
  return f;
}

// The patch checks hide a share of a gauge's months: one that hides none
// is refused (the breaks check takes a share of the gauges, at least one).
void check_share_hides(const std::string& value, float f) {
  if (f * static_cast<float>(kMostMonths) < 1.0f) {
    refuse("--share " + in_quotes(value) + " hides no value: a gauge holds at most " +
           std::to_string(kMostMonths) + " months (" + std::to_string(kFirstYear) + " to " +
           std::to_string(kLastYear) + "), so the share must be at least " + least_share());
  }
}

int repeats(const std::string& value) {
  int n = 0;
  if (!parse_list_int(value, &n) || n < 1 || n > kMostRepeats) {
    refuse("--repeats wants a whole number from 1 to " + std::to_string(kMostRepeats) + ", not " +
           in_quotes(value));
  }
  return n;
}

// The digit-only test rejects an empty value, signs and spaces. A value above 2^64 - 1 makes
// std::from_chars report an error, so it is refused rather than wrapped. A value of "0" is
// accepted.
std::uint64_t seed(const std::string& value) {
  std::uint64_t n = 0;
  const char* end = value.data() + value.size();
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  const auto [stop, error] = std::from_chars(value.data(), end, n);
  if (!digits || error != std::errc{} || stop != end) {
    refuse("--seed wants a whole number from 0 to " +
           std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " + in_quotes(value));
  }
  return n;
}

// The network's tasks, task names separated by commas.
std::vector<std::string> network_tasks(const std::string& value) {
  std::string names;
  // The list of allowed names is built only for the message.
  for (const std::string& task : kNetworkTasks) names += (names.empty() ? "" : ", ") + task;
  std::vector<std::string> tasks;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = value.find(',', at);
    // With no comma left, npos as the length takes the rest of the text. An empty item, as in
    // "patch,,breaks" or a trailing comma, is an empty name that the list does not hold, so it is
    // refused.
    const std::string task = value.substr(at, comma == std::string::npos ? comma : comma - at);
    if (std::find(kNetworkTasks.begin(), kNetworkTasks.end(), task) == kNetworkTasks.end()) {
      refuse("--do with --network wants task names separated by commas (" + names + "), not " +
             in_quotes(value));
    }
    // A name given twice is kept once, at its first place.
    if (std::find(tasks.begin(), tasks.end(), task) == tasks.end()) tasks.push_back(task);
    if (comma == std::string::npos) return tasks;
    at = comma + 1;
  }
}

// A whole number from `least` to `most`, digits only.
int whole_number(int id, const std::string& value, int least, int most) {
  // Nine digits at most keep std::stoi within int, since 999999999 is below 2^31. Leading zeros
  // pass, so "007" gives 7. A value that is not digits sets n to -1 without calling stoi.
  const bool digits = !value.empty() && value.size() <= 9 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
  const int n = digits ? std::stoi(value) : -1;
  if (!digits || n < least || n > most) {
    refuse(dashed(id) + " wants a whole number from " + std::to_string(least) + " to " +
           std::to_string(most) + ", not " + in_quotes(value));
  }
  return n;
}

// A number of kilometres above 0, written in decimal.
double kilometres(const std::string& value) {
  double x = 0.0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, x);
  // Allowing only digits and '.' excludes signs, exponents and the words inf and nan. "1.2.3"
  // stops early in from_chars and is refused, and "0" or "0.0" fail the test for above 0.
  const bool plain = !value.empty() && value.find_first_not_of("0123456789.") == std::string::npos;
  if (!plain || error != std::errc{} || stop != end || !(x > 0.0) || !std::isfinite(x)) {
    refuse("--radius wants a number of kilometres above 0, such as 150, not " + in_quotes(value));
  }
  return x;
}

// Takes the value of option `id` into `line`: the one place where an
// option's value becomes what the session or the check runs with.
void take(int id, const std::string& value, CommandLine& line) {
  RunOptions& o = line.options;
  SkillOptions& skill = line.check.skill;
  NetworkOptions& net = line.network;
  switch (id) {
    case kNames: o.names = file_name(id, value); break;
    case kReport: o.report = file_name(id, value); break;
    case kDo: line.tasks = value; break;  // menu choices or task names, as the mode says
    case kLabel: o.label = label(value); break;
    case kShift: o.shift = true; break;
    case kYears: o.years = year_range(value); break;
    case kQuiet: o.quiet = true; break;
    case kExport:
      if (value.empty() || has_line_end(value)) refuse("--export wants a folder name");
      o.export_dir = value;
      break;
    case kShare:
      // The text is kept as well, so that parse_command_line can tell whether --share was given
      // and can check it against the months once the mode is known.
      skill.share = share(value);
      line.share_text = value;
      break;
    case kRepeats: skill.repeats = repeats(value); break;
    case kSeed: skill.seed = seed(value); break;
    // For --min-overlap the upper bound is kYearSlots, because an overlap in years cannot exceed
    // the years stored.
    case kNeighbours: net.neighbours.most = whole_number(id, value, 1, kMostNeighbours); break;
    case kMinOverlap: net.neighbours.min_overlap_years = whole_number(id, value, 1, kYearSlots); break;
    case kRadius: net.neighbours.radius_km = kilometres(value); break;
    case kStations: net.stations = file_name(id, value); break;
    case kThreads: net.threads = whole_number(id, value, 1, kMostThreads); break;
    case kUnscaled: net.scaled_outliers = false; break;
  }
}

// --years narrows the window of choices 2 to 5 only.
void check_years(const RunOptions& o) {
  // A single choice from 2 to 5 anywhere in --do is enough; for example, "1,2" allows --years and
  // "0,1" does not.
  bool narrows = false;
  for (const int c : o.choices) narrows = narrows || c >= 2;
  if (o.years && !narrows) refuse("--years is for choices 2 to 5, and --do has none of them");
}

// `name` without the "/" that may end it.
std::string without_end_slash(std::string name) {
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

// A batch run's report and export folder: refused when they are one, and the
// folder made first when the report lies in it (the report is created before
// anything is exported).
void prepare_report_folder(const RunOptions& o, FileSystem& files) {
  // Nothing is done unless both --export and --report are given. For example, "--export out
  // --report out/R.TXT" makes "out" here when it is missing, so that the report can be created in
  // it. "--report out/" with "--export out" is refused, because both name the same folder.
  if (o.export_dir.empty() || o.report.empty()) return;
  const std::string folder = without_end_slash(o.export_dir);
  if (files.same_file(without_end_slash(o.report), folder)) {
    refuse("--report " + in_quotes(o.report) + " is the export folder; give the report a file " +
           "name of its own");
  }
  const std::string parent = std::filesystem::path(o.report).parent_path().string();
  if (!parent.empty() && !files.exists(folder) && !files.is_directory(folder) &&
      files.same_file(without_end_slash(parent), folder)) {
    files.make_directory(folder);
  }
}

// __DATE__ ("Mmm dd yyyy") as YYYY-MM-DD.
std::string build_date() {
  // __DATE__ pads a day below 10 with a space. std::atoi skips that space at date + 4 and reads
  // the year at date + 7. If no month abbreviation matches, the month stays 0.
  const char* date = __DATE__;
  int month = 0;
  for (int m = 1; m <= 12; ++m) {
    if (month_abbreviation(m) == std::string_view(date, 3)) month = m;
  }
  char text[40];  // room for any int, to keep the compiler's check quiet
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", std::atoi(date + 7), month,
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

const cli::Program& command_line_declaration() {
  // Built on the first call and shared after that by the reading, the help and every message; C++
  // makes this static's initialisation happen once, even with threads.
  static const cli::Program declaration = make_declaration();
  return declaration;
}

std::string usage() { return cli::help(command_line_declaration()); }

std::string version() {
  // Adjacent literals join, so TOVRIN_VERSION must be a string literal; the #error above stops the
  // build when it is not defined.
  return "tovrin " TOVRIN_VERSION "\nbuilt " + build_date() + " with " + compiler() + "\n";
}

int run_program(int argc, char* argv[], Console& console, std::ostream& err, FileSystem& files,
                ProgressLine progress) {
  // A batch run's report and export folder are checked here rather than during parsing, because
  // that needs the file system. A refusal here is shaped just as one from parsing is.
  CommandLine line = parse_command_line(argc, argv);
  if (line.action == CommandLine::Action::kRun && line.options.batch) {
    try {
      prepare_report_folder(line.options, files);
    } catch (const cli::UsageError& e) {
      line.action = CommandLine::Action::kRefuse;
      line.refusal = cli::refusal_line(command_line_declaration(), e.message);
    }
  }
  switch (line.action) {
    case CommandLine::Action::kRun:
      return run(console, err, files, line.options);
    case CommandLine::Action::kCheckPatch:
      return check_patch_run(line.check, console.out(), err, files);
    case CommandLine::Action::kNetwork:
      return network_run(line.network, console.out(), err, files, progress);
    case CommandLine::Action::kRefuse:
      // This is the only path that writes to err, and kExitConsoleError is the status 2 that the
      // header gives for a refused command line.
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
  // Help and version fall through to here, so a failed write, such as to a closed standard output,
  // turns into an error status.
  return console.out() ? kExitOk : kExitConsoleError;
}

CommandLine parse_command_line(int argc, char* argv[]) {
  const cli::Program& declaration = command_line_declaration();
  CommandLine line;
  try {
    const cli::Arguments args = cli::read_arguments(
        declaration, argc, argv, [&](int id, const std::string& value) { take(id, value, line); });
    // --help or --version returns before any mode or operand check, so nothing else is checked.
    if (args.answer) {
      line.action =
          *args.answer == kHelp ? CommandLine::Action::kHelp : CommandLine::Action::kVersion;
      return line;
    }
    if (!args.operands.empty()) {
      refuse("unexpected argument " + in_quotes(args.operands.front()) +
             ": the dialogue reads its answers from standard input");
    }
    const int mode = static_cast<int>(cli::choose_mode(declaration, args));
    // share_text is empty only when --share was not given.
    if (!line.share_text.empty() && mode != kNetworkBreaksMode) {
      check_share_hides(line.share_text, line.check.skill.share);
    }
    // --do is read as menu choices in every mode except plain --network, where network_tasks reads
    // it as task names.
    if (line.tasks && mode != kNetworkMode) line.options.choices = menu_choices(*line.tasks);
    switch (mode) {
      // take stores --names, --years and --export in RunOptions, so the check copies them from
      // there.
      case kCheckPatchMode:
        line.action = CommandLine::Action::kCheckPatch;
        line.check.names = line.options.names;
        line.check.years = line.options.years;
        line.check.export_dir = line.options.export_dir;
        break;
      case kBatchMode:
        check_years(line.options);
        // The dialogue has no case in this switch and keeps action kRun with batch false.
        line.options.batch = true;
        break;
      case kNetworkMode:
      case kNetworkCheckMode:
      case kNetworkBreaksMode: {
        NetworkOptions& net = line.network;
        line.action = CommandLine::Action::kNetwork;
        net.check = mode == kNetworkCheckMode;
        net.check_breaks = mode == kNetworkBreaksMode;
        // The breaks check shares --repeats and --seed. It takes --share only when one was given,
        // so otherwise break_skill keeps its own default (0.25 in the help) instead of the patch
        // check's 0.05.
        net.break_skill.repeats = line.check.skill.repeats;
        net.break_skill.seed = line.check.skill.seed;
        if (!line.share_text.empty()) net.break_skill.share = line.check.skill.share;
        if (line.tasks) net.tasks = network_tasks(*line.tasks);
        net.names = line.options.names;
        net.export_dir = line.options.export_dir;
        net.label = line.options.label;
        net.years = line.options.years;
        net.quiet = line.options.quiet;
        net.skill = line.check.skill;
        break;
      }
    }
  } catch (const cli::UsageError& e) {
    // The line is reset so that values stored by options before the refusal do not reach the
    // caller; only the action and the usage line are set.
    line = CommandLine{};
    line.action = CommandLine::Action::kRefuse;
    line.refusal = cli::refusal_line(declaration, e.message);
  }
  return line;
}

}  // namespace tovrin
