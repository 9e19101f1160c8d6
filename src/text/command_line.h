// A program's command line, declared once: each option with its name, its
// value, its help and the modes it belongs to.  From that one declaration
// come the reading of the arguments, the option lines of --help and the
// checks between the options and the modes.  Knows nothing of what the
// options mean: the program takes each value as it is read.
//
// An option is given as --name, --name VALUE or --name=VALUE, and may be
// shortened to a prefix that no other option shares (a name given whole
// always wins over the names it begins).  A value that follows as the next
// argument must not begin with "--" (that counts as a missing value) unless
// the program says otherwise; after "=" anything is a value.  "--" ends the
// options; an argument that is "-" or does not begin with "-" is an
// operand.  Reading keeps no global state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::cli {

// The modes an option belongs to, as a set of bits: bit k is the program's
// mode k (Program::modes).
using ModeSet = std::uint32_t;
inline constexpr ModeSet mode_bit(int mode) { return ModeSet{1} << mode; }

enum class Takes {
  kNothing,  // --name alone
  kValue,    // --name VALUE or --name=VALUE
  kAnswer,   // --help, --version: answered as soon as read; nothing after it is read
};

struct Option {
  int id;                   // the program's own number for it
  std::string_view name;    // without the leading "--"
  Takes takes = Takes::kNothing;
  std::string_view value;   // kValue: the value's name in the help ("FILE")
  std::string_view help;    // its help; each "\n" begins a line under the first
  int section = 0;          // of the help (Program::sections)
  ModeSet modes = 0;        // where it may be given (kAnswer: everywhere)
  bool repeatable = false;  // may be given more than once (else refused)
  char letter = 0;          // a one-letter alias ("-h"), given alone; 0: none
};

// A way the program runs.  The mode of a command line is the one whose
// `flags` are exactly the flag options given (the options in any mode's
// `flags`); among those, a mode with `together` is chosen when any of its
// `together` options is given, else a mode without.
struct Mode {
  std::string_view name;     // in messages: "--check-patch", "a batch run (...)"
  std::vector<int> flags;    // the options that choose it, all of them given
  std::vector<int> together; // options that choose it and must all be given
  std::vector<int> needs;    // options it needs besides
};

struct Program {
  std::string_view name;             // begins every refusal: "tovrin"
  std::vector<Option> options;       // in the order of the help
  std::vector<Mode> modes;           // none: no mode to choose (choose_mode)
  // The help: section k's text, then the lines of the options of section
  // k; after the last section, `help_end`.
  std::vector<std::string_view> sections;
  std::string_view help_end;
  std::size_t help_column = 22;      // where an option's help begins
  bool abbreviations = true;         // --nam for --names while unambiguous
  bool operands_among_options = false;  // else the first operand ends the options
  bool dashed_value_is_missing = true;  // "--a --b": --a has no value (else "--b" is it)
};

// What a refusal is about, so that a program may word some refusals its
// own way; `message` is this module's wording.
enum class Fault {
  kOther,          // refused by the program (take, its own checks), flags that choose no
                   // mode, options that go together
  kUnknownOption,  // argument: the option as given, without its value ("--frob", "-x")
  kAmbiguous,      // argument: the shortening as given ("--re")
  kValueNotTaken,  // option: given a value after "=" that it does not take
  kMissingValue,   // option: given without its value
  kGivenTwice,     // option: given again, not repeatable
  kMisplaced,      // option: given where the mode does not take it; mode: the mode that
                   // would take it (kNoMode: none)
  kModeNeeds,      // mode: the mode chosen; option: the option it needs and misses
};
inline constexpr std::size_t kNoMode = static_cast<std::size_t>(-1);

// A command line that cannot run: the reason, without the program's name.
struct UsageError {
  std::string message;
  Fault fault = Fault::kOther;
  std::string argument;       // kUnknownOption, kAmbiguous
  int option = 0;             // the option's id, for the faults about one option
  std::size_t mode = kNoMode; // kMisplaced, kModeNeeds
};
[[noreturn]] void refuse(std::string message);

// What was read.
struct Arguments {
  std::vector<int> given;             // the options, in the order first given
  std::vector<std::string> operands;  // in order
  std::optional<int> answer;          // a kAnswer option met: nothing after it was read
};

// Reads argv[1] .. argv[argc - 1] and calls take(id, value) for each
// option as it is read, in order (value "" for an option without one).
// Throws UsageError, naming the argument, for an unknown option, an
// abbreviation that several options share (listing them in the order of
// `program.options`), a missing value, a value given to an option that
// takes none, and an option given twice that is not repeatable; `take` may
// throw UsageError for a value it refuses.  Stops at a kAnswer option
// without calling `take` for it.
Arguments read_arguments(const Program& program, int argc, const char* const* argv,
                         const std::function<void(int id, const std::string& value)>& take);

// The index of the mode that the options given choose.  Throws UsageError
// when no mode has the flags given ("--F needs --G", "--F is not for --G"),
// when an option given is not for that mode, or when the mode misses an
// option ("M needs --X"; "--A, --B and --C go together: --C is missing").
// An option given where it does not belong "needs" the mode that takes it
// with the fewest flags beyond the chosen mode's (named by those flags, or
// by its name when it has none beyond), else "is not for" the chosen mode;
// of several, the first in the declaration that needs flags is named, else
// the first.  Requires a mode without flags.
std::size_t choose_mode(const Program& program, const Arguments& args);

// The checks of choose_mode between the options given and mode `mode`,
// which the program chose itself (by an option's value, say): an option
// given that the mode does not take, then an option the mode needs that is
// missing, then options that go together.
void check_mode(const Program& program, const Arguments& args, std::size_t mode);

// The help: the sections with their option lines, then help_end.  An
// option's line is "  --name VALUE", its help from help_column (on the next
// line when the name does not leave two blanks), each further line of its
// help indented to help_column.
std::string help(const Program& program);

// The option with this id; throws std::logic_error when there is none.
const Option& option(const Program& program, int id);

// "--name" of the option with this id.
std::string dashed(const Program& program, int id);

// "program: message (see program --help)": the one line of a refusal.
std::string refusal_line(const Program& program, const std::string& message);

// `text` in single quotes, on one line and without a byte that a terminal
// would act on: a line end shown as \n or \r, a tab as \t, any other
// control byte (below 32, or 127) as \xHH, and so both bytes of a UTF-8
// control character (U+0080 to U+009F).
std::string in_quotes(std::string_view text);

}  // namespace tovrin::cli
