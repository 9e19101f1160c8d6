#include "text/command_line.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tovrin::cli {

namespace {

[[noreturn]] void refuse_argument(Fault fault, std::string message, std::string_view argument) {
  throw UsageError{std::move(message), fault, std::string(argument), 0, kNoMode};
}

[[noreturn]] void refuse_option(Fault fault, std::string message, int id,
                                std::size_t mode = kNoMode) {
  throw UsageError{std::move(message), fault, "", id, mode};
}

bool contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// "--a", "--a and --b", "--a, --b and --c".
std::string listed(const Program& program, const std::vector<int>& ids) {
  std::string text;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    if (k > 0) text += k + 1 == ids.size() ? " and " : ", ";
    text += dashed(program, ids[k]);
  }
  return text;
}

// The option a long name given on the command line stands for: the option
// of that name, or the one option whose name begins with it.
const Option& named(const Program& program, std::string_view name) {
  const std::string given = "--" + std::string(name);
  if (!name.empty()) {
    for (const Option& o : program.options) {
      if (o.name == name) return o;
    }
  }
  std::vector<const Option*> candidates;
  if (program.abbreviations && !name.empty()) {
    for (const Option& o : program.options) {
      if (o.name.starts_with(name)) candidates.push_back(&o);
    }
  }
  if (candidates.empty()) {
    refuse_argument(Fault::kUnknownOption, "unknown option " + in_quotes(given), given);
  }
  if (candidates.size() > 1) {
    std::string names;
    for (const Option* o : candidates) {
      names += (names.empty() ? "--" : ", --") + std::string(o->name);
    }
    refuse_argument(Fault::kAmbiguous, "option " + in_quotes(given) + " is ambiguous: " + names,
                    given);
  }
  return *candidates.front();
}

// The option of a one-letter argument ("-h"), given alone.
const Option& lettered(const Program& program, std::string_view arg) {
  for (const Option& o : program.options) {
    if (o.letter != 0 && o.letter == arg[1]) {
      if (arg.size() == 2) return o;
      refuse_argument(Fault::kUnknownOption, "unknown option " + in_quotes(arg), arg);
    }
  }
  refuse_argument(Fault::kUnknownOption, "unknown option " + in_quotes(arg.substr(0, 2)),
                  arg.substr(0, 2));
}

bool is_option(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-'; }

// The ids of `ids` that `within` does not hold.
std::vector<int> beyond(const std::vector<int>& ids, const std::vector<int>& within) {
  std::vector<int> extra;
  for (const int id : ids) {
    if (!contains(within, id)) extra.push_back(id);
  }
  return extra;
}

bool holds_all(const std::vector<int>& ids, const std::vector<int>& of) {
  return std::all_of(of.begin(), of.end(), [&](int id) { return contains(ids, id); });
}

bool any_given(const std::vector<int>& ids, const Arguments& args) {
  return std::any_of(ids.begin(), ids.end(), [&](int id) { return contains(args.given, id); });
}

bool takes(const Option& o, std::size_t mode) {
  return (o.modes & mode_bit(static_cast<int>(mode))) != 0;
}

// The mode with the fewest flags beyond those of mode `m` that takes `o`;
// null when no mode with all of m's flags takes it.
const Mode* home_of(const Program& program, const Option& o, std::size_t m) {
  const Mode* home = nullptr;
  for (std::size_t k = 0; k < program.modes.size(); ++k) {
    const Mode& h = program.modes[k];
    if (!takes(o, k) || !holds_all(h.flags, program.modes[m].flags)) continue;
    if (home == nullptr || h.flags.size() < home->flags.size()) home = &h;
  }
  return home;
}

// Refuses the options given that mode `m` does not take, in the order of
// the declaration: first those that need more flags, then the others.
void refuse_strangers(const Program& program, const Arguments& args, std::size_t m) {
  const Mode& mode = program.modes[m];
  for (const bool wanting_flags : {true, false}) {
    for (const Option& o : program.options) {
      if (!contains(args.given, o.id) || takes(o, m)) continue;
      const Mode* home = home_of(program, o, m);
      const std::vector<int> extra =
          home == nullptr ? std::vector<int>{} : beyond(home->flags, mode.flags);
      if (wanting_flags != !extra.empty()) continue;
      const std::string name = dashed(program, o.id);
      if (home == nullptr) {
        refuse_option(Fault::kMisplaced, name + " is not for " + std::string(mode.name), o.id);
      }
      refuse_option(Fault::kMisplaced,
                    name + " needs " +
                        (extra.empty() ? std::string(home->name) : listed(program, extra)),
                    o.id, static_cast<std::size_t>(home - program.modes.data()));
    }
  }
}

// The modes whose flags are exactly those given; refuses when there is none.
std::vector<std::size_t> modes_of_flags(const Program& program, const Arguments& args) {
  std::vector<int> flags;  // the flag options given, in the order given
  for (const int id : args.given) {
    for (const Mode& m : program.modes) {
      if (contains(m.flags, id) && !contains(flags, id)) flags.push_back(id);
    }
  }
  std::vector<std::size_t> modes;
  for (std::size_t k = 0; k < program.modes.size(); ++k) {
    const Mode& m = program.modes[k];
    if (m.flags.size() == flags.size() && holds_all(m.flags, flags)) modes.push_back(k);
  }
  if (!modes.empty()) return modes;
  if (flags.empty()) {
    throw std::logic_error(std::string(program.name) + " has no mode without flags");
  }
  // The last flag given needs more flags, or does not go with the others.
  const int last = flags.back();
  for (const Mode& m : program.modes) {
    if (holds_all(m.flags, flags)) {
      refuse(dashed(program, last) + " needs " + listed(program, beyond(m.flags, flags)));
    }
  }
  flags.pop_back();
  refuse(dashed(program, last) + " is not for " + listed(program, flags));
}

}  // namespace

void refuse(std::string message) {
  throw UsageError{std::move(message), Fault::kOther, "", 0, kNoMode};
}

Arguments read_arguments(const Program& program, int argc, const char* const* argv,
                         const std::function<void(int id, const std::string& value)>& take) {
  Arguments args;
  int at = 1;
  for (; at < argc; ++at) {
    const std::string_view arg = argv[at];
    if (arg == "--") {
      ++at;
      break;
    }
    if (!is_option(arg)) {
      if (!program.operands_among_options) break;
      args.operands.emplace_back(arg);
      continue;
    }
    const bool is_long = arg.starts_with("--");
    const std::size_t equals = is_long ? arg.find('=') : std::string_view::npos;
    // equals - 2: the name's length, or what is left when there is no "=".
    const Option& o = is_long ? named(program, arg.substr(2, equals - 2)) : lettered(program, arg);
    const std::string name = dashed(program, o.id);
    if (o.takes != Takes::kValue && equals != std::string_view::npos) {
      refuse_option(Fault::kValueNotTaken, "option " + name + " takes no value", o.id);
    }
    if (o.takes == Takes::kAnswer) {
      args.answer = o.id;
      return args;
    }
    std::string value;
    if (o.takes == Takes::kValue) {
      if (equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
      } else if (at + 1 < argc && !(program.dashed_value_is_missing &&
                                    std::string_view(argv[at + 1]).starts_with("--"))) {
        value = argv[++at];
      } else {
        refuse_option(Fault::kMissingValue, "option " + name + " needs a value", o.id);
      }
    }
    if (contains(args.given, o.id)) {
      if (!o.repeatable) refuse_option(Fault::kGivenTwice, name + " is given twice", o.id);
    } else {
      args.given.push_back(o.id);
    }
    take(o.id, value);
  }
  for (; at < argc; ++at) args.operands.emplace_back(argv[at]);
  return args;
}

std::size_t choose_mode(const Program& program, const Arguments& args) {
  const std::vector<std::size_t> modes = modes_of_flags(program, args);
  auto chosen_by = [&](auto rule) {
    return std::find_if(modes.begin(), modes.end(),
                        [&](std::size_t k) { return rule(program.modes[k]); });
  };
  auto found = chosen_by([&](const Mode& m) { return any_given(m.together, args); });
  if (found == modes.end()) found = chosen_by([](const Mode& m) { return m.together.empty(); });
  const std::size_t chosen = found == modes.end() ? modes.front() : *found;
  check_mode(program, args, chosen);
  return chosen;
}

void check_mode(const Program& program, const Arguments& args, std::size_t m) {
  if (m >= program.modes.size()) {
    throw std::logic_error(std::string(program.name) + " has no mode " + std::to_string(m));
  }
  refuse_strangers(program, args, m);
  const Mode& mode = program.modes[m];
  for (const int id : mode.needs) {
    if (!contains(args.given, id)) {
      refuse_option(Fault::kModeNeeds, std::string(mode.name) + " needs " + dashed(program, id),
                    id, m);
    }
  }
  const std::vector<int> missing = beyond(mode.together, args.given);
  if (!missing.empty()) {
    refuse(listed(program, mode.together) + " go together: " + listed(program, missing) +
           (missing.size() == 1 ? " is missing" : " are missing"));
  }
}

std::string help(const Program& program) {
  const std::string indent(program.help_column, ' ');
  std::string text;
  for (std::size_t s = 0; s < program.sections.size(); ++s) {
    text += program.sections[s];
    for (const Option& o : program.options) {
      if (o.section != static_cast<int>(s)) continue;
      const std::size_t start = text.size();
      text.append("  --").append(o.name);
      if (o.takes == Takes::kValue) text.append(" ").append(o.value);
      if (!o.help.empty()) {
        const std::size_t width = text.size() - start;
        if (width + 2 <= program.help_column) {
          text.append(program.help_column - width, ' ');
        } else {
          text.append("\n").append(indent);
        }
      }
      for (const char c : o.help) {
        text += c;
        if (c == '\n') text += indent;
      }
      text += '\n';
    }
  }
  return text.append(program.help_end);
}

const Option& option(const Program& program, int id) {
  for (const Option& o : program.options) {
    if (o.id == id) return o;
  }
  throw std::logic_error("no option " + std::to_string(id) + " in " + std::string(program.name));
}

std::string dashed(const Program& program, int id) {
  return "--" + std::string(option(program, id).name);
}

std::string refusal_line(const Program& program, const std::string& message) {
  const std::string name(program.name);
  return name + ": " + message + " (see " + name + " --help)";
}

std::string in_quotes(std::string_view text) {
  std::string q = "'";
  auto hex = [&q](char c) {
    char shown[5];
    std::snprintf(shown, sizeof shown, "\\x%02X", static_cast<unsigned char>(c));
    q += shown;
  };
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto byte = static_cast<unsigned char>(text[k]);
    if (text[k] == '\n') {
      q += "\\n";
    } else if (text[k] == '\r') {
      q += "\\r";
    } else if (text[k] == '\t') {
      q += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      hex(text[k]);
    } else if (byte == 0xc2 && k + 1 < text.size() &&
               (static_cast<unsigned char>(text[k + 1]) & 0xe0) == 0x80) {
      hex(text[k]);  // a UTF-8 control character, U+0080 to U+009F
      hex(text[++k]);
    } else {
      q += text[k];
    }
  }
  return q + "'";
}

}  // namespace tovrin::cli
