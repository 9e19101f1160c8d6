#include "import/stems.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "text/utf8.h"

namespace tovrin::import {

namespace {

// The plain letter of each letter U+00C0 to U+00FF and U+0100 to U+017F;
// '?' marks a letter of several (kSeveral), '-' a character that is no
// letter (the multiplication and division signs).
constexpr std::string_view kLatin1 =
    "AAAAAA?CEEEEIIIIDNOOOOO-OUUUUY??aaaaaa?ceeeeiiiidnooooo-ouuuuy?y";
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo??RrRrRr"
    "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatin1.size() == 0x40 && kLatinExtendedA.size() == 0x80);

struct Several {
  char32_t code;
  std::string_view plain;
};
constexpr Several kSeveral[] = {{0xC6, "AE"},  {0xDE, "TH"},  {0xDF, "ss"},
                                {0xE6, "ae"},  {0xFE, "th"},  {0x132, "IJ"},
                                {0x133, "ij"}, {0x152, "OE"}, {0x153, "oe"}};
// Romanian S and T with a comma below, U+0218 to U+021B.
constexpr std::string_view kCommaBelow = "SsTt";

std::string_view plain_letters(char32_t code) {
  for (const Several& s : kSeveral) {
    if (s.code == code) return s.plain;
  }
  std::string_view table;
  char32_t first = 0;
  if (code >= 0xC0 && code < 0x100) {
    table = kLatin1, first = 0xC0;
  } else if (code >= 0x100 && code < 0x180) {
    table = kLatinExtendedA, first = 0x100;
  } else if (code >= 0x218 && code < 0x21C) {
    table = kCommaBelow, first = 0x218;
  } else {
    return {};
  }
  const std::string_view letter = table.substr(code - first, 1);
  return letter == "-" ? std::string_view{} : letter;
}

bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), upper_char);
  return out;
}

bool is_device_name(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  const std::string u = upper(name);
  if (std::find(kDevices.begin(), kDevices.end(), u) != kDevices.end()) return true;
  return u.size() == 4 && (u.starts_with("COM") || u.starts_with("LPT")) && u[3] >= '1' &&
         u[3] <= '9';
}

// The stems handed out so far, compared without case; the names file's stem
// counts as taken when it ends in the rainfall extension.
class StemSet {
 public:
  explicit StemSet(std::string_view names_file) : names_file_(upper(names_file)) {}

  bool free(const std::string& stem) const {
    const std::string u = upper(stem);
    return !is_device_name(u) && !taken_.count(u) &&
           u + std::string(kRainfallExtension) != names_file_;
  }
  void take(const std::string& stem) { taken_.insert(upper(stem)); }

 private:
  std::string names_file_;
  std::set<std::string> taken_;
};

constexpr std::size_t kStem = kMaxStem;
constexpr std::size_t kMinHead = 2;  // first characters a telling stem keeps, when it can

// The letters and digits of a name, transliterated; "STN" when it has none.
std::string base_of(std::string_view name) {
  std::string base;
  for (char c : transliterated(name)) {
    if (is_alnum(c)) base.push_back(c);
  }
  return base.empty() ? "STN" : base;
}

// Mostly digits: its distinguishing part is its end.
bool is_identifier(const std::string& base) {
  return 2 * static_cast<std::size_t>(std::count_if(base.begin(), base.end(), is_digit)) >
         base.size();
}

std::string reversed(std::string s) {
  std::reverse(s.begin(), s.end());
  return s;
}

std::string first_stem(const std::string& base) {
  if (base.size() <= kStem) return base;
  return is_identifier(base) ? base.substr(base.size() - kStem) : base.substr(0, kStem);
}

std::size_t common_prefix(const std::string& a, const std::string& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && upper_char(a[n]) == upper_char(b[n])) ++n;
  return n;
}

// How much of `base` its rivals share: the longest and the shortest common
// beginning (case ignored) with any of them, read from the end for an
// identifier.
struct Shared {
  std::size_t nearest = 0;
  std::size_t farthest = 0;
};

// The stem that keeps what tells `base` apart from its rivals: the
// characters from the first that differs from some rival, up to the first
// that differs from the nearest rival when that fits (else from there
// alone), behind as many of the first characters as still fit.  For
// identifiers it is mirrored: the characters before the end they share,
// ahead of the last ones.  "" when nothing tells them apart.
std::string telling_stem(const std::string& base, Shared shared) {
  const bool from_end = is_identifier(base);
  const std::string b = from_end ? reversed(base) : base;
  const std::size_t nearest = shared.nearest;
  const std::size_t farthest = shared.farthest;
  std::size_t from = nearest - farthest + 1 + kMinHead <= kStem ? farthest : nearest;
  // A number is told whole: "STATION 12" against "STATION 13" keeps 12, and
  // "STATION 1" against "STATION 10" keeps its 1.
  while (!from_end && from > 0 && is_digit(b[from - 1]) &&
         (from == b.size() || is_digit(b[from]))) {
    --from;
  }
  if (from >= b.size()) return "";
  const std::string tell = b.substr(from);
  const std::size_t head = std::min(from, std::max(kMinHead, kStem - std::min(tell.size(), kStem)));
  const std::string stem = b.substr(0, head) + tell.substr(0, kStem - head);
  return from_end ? reversed(stem) : stem;
}

// The members of one group of names that would share a first stem, sorted
// both ways (forwards, and read from the end), so that each member's
// nearest and farthest rivals are found among its neighbours and the ends:
// in sorted order the longest common beginning with any other is with a
// neighbour, the shortest with the first or the last.
class Group {
 public:
  explicit Group(std::vector<std::string> bases) {
    for (bool from_end : {false, true}) {
      Sorted& s = sorted_[from_end];
      for (const std::string& base : bases) s.keys.push_back(key(base, from_end));
      s.order.resize(bases.size());
      for (std::size_t k = 0; k < bases.size(); ++k) s.order[k] = k;
      std::sort(s.order.begin(), s.order.end(),
                [&](std::size_t a, std::size_t b) { return s.keys[a] < s.keys[b]; });
      s.place.resize(bases.size());
      for (std::size_t p = 0; p < s.order.size(); ++p) s.place[s.order[p]] = p;
    }
  }

  std::size_t size() const { return sorted_[0].keys.size(); }

  // What member `i` (its base `base`) shares with the others and with
  // `extra` ("" for none).
  Shared shared(std::size_t i, const std::string& base, const std::string& extra) const {
    const bool from_end = is_identifier(base);
    const Sorted& s = sorted_[from_end];
    const std::string& mine = s.keys[i];
    Shared out{0, mine.size()};
    const auto with = [&](const std::string& other) {
      const std::size_t n = common_prefix(mine, other);
      out.nearest = std::max(out.nearest, n);
      out.farthest = std::min(out.farthest, n);
    };
    const std::size_t p = s.place[i];
    const std::size_t last = s.order.size() - 1;
    if (p > 0) with(s.keys[s.order[p - 1]]);
    if (p < last) with(s.keys[s.order[p + 1]]);
    if (last > 0) with(s.keys[s.order[p == 0 ? 1 : 0]]);
    if (last > 0) with(s.keys[s.order[p == last ? last - 1 : last]]);
    if (!extra.empty()) with(key(extra, from_end));
    return out;
  }

 private:
  struct Sorted {
    std::vector<std::string> keys;   // by member
    std::vector<std::size_t> order;  // members in key order
    std::vector<std::size_t> place;  // each member's place in `order`
  };

  static std::string key(const std::string& base, bool from_end) {
    return upper(from_end ? reversed(base) : base);
  }

  Sorted sorted_[2];
};

// The first free stem of `base` ending in 2, 3, ...; `next` remembers, per
// base, where the search goes on (every number before it is taken).
std::string numbered_stem(const std::string& base, const StemSet& stems,
                          std::map<std::string, int>& next) {
  std::string stem = first_stem(base);
  for (int& n = next.try_emplace(base, 2).first->second; !stems.free(stem); ++n) {
    const std::string suffix = std::to_string(n);
    stem = base.substr(0, kStem - suffix.size()) + suffix;
  }
  return stem;
}

}  // namespace

std::string transliterated(std::string_view name) {
  std::string out;
  for (std::size_t pos = 0; pos < name.size();) {
    char32_t code = 0;
    const int length = utf8_character(name, pos, &code);
    if (length == 0) {
      ++pos;
      continue;
    }
    pos += static_cast<std::size_t>(length);
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else {
      out += plain_letters(code);
    }
  }
  return out;
}

bool is_plain_stem(std::string_view name) {
  return !name.empty() && name.size() <= kStem && std::all_of(name.begin(), name.end(), is_alnum) &&
         !is_device_name(name);
}

std::vector<std::string> assign_stems(const std::vector<std::string>& names,
                                      std::string_view names_file) {
  // Plain names first, so that no made stem takes a name a later station
  // needs for itself.
  StemSet stems(names_file);
  std::vector<std::string> out(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (is_plain_stem(names[i]) && stems.free(names[i])) {
      out[i] = names[i];
      stems.take(out[i]);
    }
  }
  // The others by their first stems: alone and free, or told apart.
  std::vector<std::string> bases(names.size());
  std::map<std::string, std::vector<std::size_t>> by_first;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!out[i].empty()) continue;
    bases[i] = base_of(names[i]);
    by_first[upper(first_stem(bases[i]))].push_back(i);
  }
  std::map<std::string, Group> groups;
  std::map<std::size_t, std::size_t> member;  // a name's place in its group
  for (const auto& [first, indexes] : by_first) {
    std::vector<std::string> group_bases;
    for (std::size_t k = 0; k < indexes.size(); ++k) {
      group_bases.push_back(bases[indexes[k]]);
      member[indexes[k]] = k;
    }
    groups.emplace(first, Group(std::move(group_bases)));
  }
  std::map<std::string, int> next;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!out[i].empty()) continue;
    const std::string first = first_stem(bases[i]);
    const Group& group = groups.at(upper(first));
    const std::string extra = stems.free(first) ? "" : first;
    std::string stem = group.size() == 1 && extra.empty()
                           ? first
                           : telling_stem(bases[i], group.shared(member[i], bases[i], extra));
    if (stem.empty() || !stems.free(stem)) stem = numbered_stem(bases[i], stems, next);
    out[i] = stem;
    stems.take(stem);
  }
  return out;
}

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNamesFileName) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':';
  });
}

}  // namespace tovrin::import
