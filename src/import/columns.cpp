#include "import/columns.h"

#include <algorithm>
#include <optional>

#include "import/numbers.h"
#include "import/problems.h"

namespace tovrin::import {

namespace {

struct RoleNames {
  Role role;
  const char* word;                     // in --columns and the summary
  std::vector<std::string_view> names;  // header names, normalised, first choice first
};

const std::vector<RoleNames>& role_names() {
  static const std::vector<RoleNames> kRoles = {
      {Role::kStation, "station", {"station", "stationid", "id"}},
      {Role::kYear, "year", {"year"}},
      {Role::kMonth, "month", {"month"}},
      {Role::kDate, "date", {"date", "yearmonth"}},
      {Role::kValue, "value", {"value", "precipitation", "prcp", "rain", "rainfall"}},
      {Role::kFlag, "flag", {"flag", "quality", "qc"}},
      {Role::kMonths, "months", {}},
      {Role::kName, "name", {"stationname", "name"}},
      {Role::kLatitude, "latitude", {"latitude", "lat"}},
      {Role::kLongitude, "longitude", {"longitude", "lon"}},
      {Role::kElevation, "elevation", {"elevation", "elev", "altitude"}},
  };
  return kRoles;
}

const RoleNames& names_of(Role role) {
  for (const RoleNames& r : role_names()) {
    if (r.role == role) return r;
  }
  return role_names().front();
}

[[noreturn]] void usage(std::string message) {
  throw ImportError{kImportUsage, {Problem{"", 0, "--columns: " + std::move(message)}}};
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `name` without the text in brackets: "Precipitation (mm)" is
// "Precipitation ".
std::string without_brackets(std::string_view name) {
  std::string out;
  int depth = 0;
  for (char c : name) {
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      out.push_back(c);
    }
  }
  return out;
}

// Lower case, without the text in brackets, blanks, "_", "-" and ".".
std::string normalised(std::string_view name) {
  std::string out;
  for (char c : without_brackets(name)) {
    if (c == ' ' || c == '_' || c == '-' || c == '.' || c == '\t') continue;
    out.push_back(lower(c));
  }
  return out;
}

// The words of a header name, in lower case, without the text in
// brackets: "Station name" is {station, name}, "elev_m" {elev, m}.  A word
// is a run of letters and digits (bytes beyond ASCII count as letters).
std::vector<std::string> words_of(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : without_brackets(name) + " ") {
    const auto u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80) {
      word.push_back(lower(c));
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  return words;
}

// The month (1-12) a wide layout's column name stands for; 0 for none.
int month_of(std::string_view name) {
  static const std::vector<std::vector<std::string_view>> kNames = {{"jan", "january"},
                                                                    {"feb", "february"},
                                                                    {"mar", "march"},
                                                                    {"apr", "april"},
                                                                    {"may"},
                                                                    {"jun", "june"},
                                                                    {"jul", "july"},
                                                                    {"aug", "august"},
                                                                    {"sep", "sept", "september"},
                                                                    {"oct", "october"},
                                                                    {"nov", "november"},
                                                                    {"dec", "december"}};
  for (std::size_t m = 0; m < kNames.size(); ++m) {
    if (std::find(kNames[m].begin(), kNames[m].end(), name) != kNames[m].end()) {
      return static_cast<int>(m) + 1;
    }
  }
  for (std::string_view prefix : {"month", "m", ""}) {
    if (!name.starts_with(prefix)) continue;
    const std::string_view number = name.substr(prefix.size());
    if (number.empty() || number.size() > 2) continue;
    const std::optional<long long> n = parse_whole(number);
    if (n && *n >= 1 && *n <= kMonths) return static_cast<int>(*n);
  }
  return 0;
}

// Chooses columns for one input's first line; the fields below are the
// state of that choice.
class Chooser {
 public:
  Chooser(const std::vector<std::string>& first, int line)
      : first_(first), line_(line), used_(first.size(), false) {
    for (const std::string& f : first) {
      names_.push_back(normalised(f));
      words_.push_back(words_of(f));
    }
  }

  ColumnChoice choose(const std::vector<GivenColumn>& given) {
    choice_.fields = first_.size();
    choice_.months.fill(kNoColumn);
    choice_.header = is_header(given);
    for (const GivenColumn& g : given) apply(g);
    if (choice_.header) detect();
    require();
    describe();
    return choice_;
  }

 private:
  // The first line is data only when --columns places every role by
  // position and the year (or date) field there reads as one.
  bool is_header(const std::vector<GivenColumn>& given) const {
    if (given.empty()) return true;
    for (const GivenColumn& s : given) {
      if (s.position == 0) return true;
    }
    for (const GivenColumn& s : given) {
      if (s.position > static_cast<int>(first_.size())) continue;
      const std::string& field = first_[static_cast<std::size_t>(s.position - 1)];
      if (s.role == Role::kYear) return !parse_whole(field).has_value();
      if (s.role == Role::kDate) {
        return parse_date(field, DayOrder::kUnknown).kind == DateReading::kNotADate;
      }
    }
    return true;
  }

  void apply(const GivenColumn& g) {
    const std::string what = std::string(names_of(g.role).word) + "=" +
                             (g.name.empty() ? std::to_string(g.position) : g.name);
    int index = kNoColumn;
    if (g.name.empty()) {
      index = g.position - 1;
      if (index >= static_cast<int>(first_.size())) {
        refuse(line_, "--columns " + what + ": the line has only " + std::to_string(first_.size()) +
                          " fields");
      }
    } else {
      index = find(normalised(g.name));
      if (index == kNoColumn) {
        refuse(line_, "--columns " + what + ": the header has no such column");
      }
    }
    if (g.role != Role::kMonths) {
      take(g.role, index, what);
      return;
    }
    if (index + kMonths > static_cast<int>(first_.size())) {
      refuse(line_, "--columns " + what + ": the line has no 12 columns from there");
    }
    for (int m = 0; m < kMonths; ++m) take_month(m, index + m, what);
    choice_.wide = true;
  }

  // The one column named `name` (normalised); kNoColumn when there is none.
  int find(const std::string& name) const {
    int found = kNoColumn;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] != name || used_[i]) continue;
      if (found != kNoColumn) refuse(line_, "column " + printable(first_[i]) + " appears twice");
      found = static_cast<int>(i);
    }
    return found;
  }

  int& slot(Role role) {
    switch (role) {
      case Role::kStation:
        return choice_.station;
      case Role::kYear:
        return choice_.year;
      case Role::kMonth:
        return choice_.month;
      case Role::kDate:
        return choice_.date;
      case Role::kValue:
        return choice_.value;
      case Role::kFlag:
        return choice_.flag;
      case Role::kName:
        return choice_.name;
      case Role::kLatitude:
        return choice_.latitude;
      case Role::kLongitude:
        return choice_.longitude;
      case Role::kElevation:
        return choice_.elevation;
      case Role::kMonths:
        break;
    }
    return choice_.months[0];
  }

  void mark_used(int index, const std::string& what) {
    if (used_[static_cast<std::size_t>(index)]) {
      refuse(line_, "--columns " + what + ": column " + std::to_string(index + 1) +
                        " is given another role too");
    }
    used_[static_cast<std::size_t>(index)] = true;
  }

  void take(Role role, int index, const std::string& what) {
    mark_used(index, what);
    slot(role) = index;
  }

  void take_month(int m, int index, const std::string& what) {
    mark_used(index, what);
    choice_.months[static_cast<std::size_t>(m)] = index;
  }

  void detect_role(Role role) {
    if (slot(role) != kNoColumn) return;
    for (std::string_view name : names_of(role).names) {
      const int index = find(std::string(name));
      if (index != kNoColumn) {
        take(role, index, "");
        return;
      }
    }
  }

  // Twelve month columns in the header: the wide layout, unless --columns
  // placed a value.
  bool detect_months() {
    std::array<int, kMonths> found;
    found.fill(kNoColumn);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      const int m = used_[i] ? 0 : month_of(names_[i]);
      if (m == 0) continue;
      if (found[static_cast<std::size_t>(m - 1)] != kNoColumn) {
        refuse(line_, "column " + printable(first_[i]) + " is a second column for month " +
                          std::to_string(m));
      }
      found[static_cast<std::size_t>(m - 1)] = static_cast<int>(i);
      ++month_columns_;
    }
    if (month_columns_ < kMonths || choice_.value != kNoColumn) return false;
    for (int m = 0; m < kMonths; ++m) take_month(m, found[static_cast<std::size_t>(m)], "");
    return true;
  }

  // Exact names first, for every role; then, for the roles still without
  // a column, a column whose name holds the role's word (by_words).
  void detect() {
    detect_role(Role::kStation);
    detect_role(Role::kYear);
    for (Role role : {Role::kName, Role::kLatitude, Role::kLongitude, Role::kElevation}) {
      detect_role(role);
    }
    if (!choice_.wide) choice_.wide = detect_months();
    if (!choice_.wide) {
      for (Role role : {Role::kMonth, Role::kDate, Role::kValue, Role::kFlag}) detect_role(role);
    }
    by_words();
  }

  // A column whose name holds one of `words` (as a word, text in brackets
  // left out), unused; with `not_word`, one without that word first.
  int find_by_words(std::initializer_list<std::string_view> words,
                    std::string_view not_word = {}) const {
    const auto holds = [&](std::size_t i, std::string_view w) {
      return std::find(words_[i].begin(), words_[i].end(), w) != words_[i].end();
    };
    for (bool strict : {true, false}) {
      if (!strict && not_word.empty()) break;
      for (std::size_t i = 0; i < words_.size(); ++i) {
        if (used_[i] || (strict && !not_word.empty() && holds(i, not_word))) continue;
        for (std::string_view w : words) {
          if (holds(i, w)) return static_cast<int>(i);
        }
      }
    }
    return kNoColumn;
  }

  // The roles still without a column, each taking the first column whose
  // name holds its word, the more particular roles first: a flag before a
  // value ("Precipitation flag"), a coordinate before the station
  // ("Station latitude"), a date before a year or a month (a column with
  // both words, "Year-month", is a date).  "Station name" is the station
  // unless another column is.
  void by_words() {
    const auto take_first = [&](Role role, int index) {
      if (slot(role) == kNoColumn && index != kNoColumn) take(role, index, "");
    };
    const bool long_layout = !choice_.wide;
    if (long_layout) take_first(Role::kFlag, find_by_words({"flag", "quality", "qc"}));
    take_first(Role::kLatitude, find_by_words({"latitude", "lat"}));
    take_first(Role::kLongitude, find_by_words({"longitude", "lon"}));
    take_first(Role::kElevation, find_by_words({"elevation", "elev", "altitude"}));
    if (long_layout && slot(Role::kDate) == kNoColumn) {
      int both = kNoColumn;
      for (std::size_t i = 0; i < words_.size() && both == kNoColumn; ++i) {
        const auto& w = words_[i];
        if (!used_[i] && std::find(w.begin(), w.end(), "year") != w.end() &&
            std::find(w.begin(), w.end(), "month") != w.end()) {
          both = static_cast<int>(i);
        }
      }
      take_first(Role::kDate, both != kNoColumn ? both : find_by_words({"date"}));
    }
    take_first(Role::kStation, find_by_words({"station", "gauge", "site"}, "name"));
    take_first(Role::kName, find_by_words({"name"}));
    // A name column is the station when no other column is.
    if (choice_.station == kNoColumn && choice_.name != kNoColumn) {
      std::swap(choice_.station, choice_.name);
    }
    take_first(Role::kYear, find_by_words({"year"}));
    if (long_layout) {
      take_first(Role::kMonth, find_by_words({"month"}));
      take_first(Role::kValue,
                 find_by_words({"value", "precipitation", "precip", "prcp", "rain", "rainfall"}));
    }
  }

  // One role the layout needs and the header does not give.
  struct Missing {
    Role role;
    std::string alternatives;  // what the header would name
  };

  // Refuses, naming every role missing at once.
  [[noreturn]] void refuse_missing(const std::vector<Missing>& missing) const {
    std::string what;
    std::string give;
    for (const Missing& m : missing) {
      const std::string word = names_of(m.role).word;
      what += (what.empty() ? "" : "; ") + std::string("no ") + word + " column: " +
              (choice_.header ? "the header names " + m.alternatives : "--columns gives none");
      give += (give.empty() ? "" : ",") + word + "=COLUMN";
    }
    refuse(line_, what + " (give --columns " + give + ")");
  }

  // Every role the layout needs is there; a date is used only when year and
  // month are not both there.
  void require() {
    std::vector<Missing> missing;
    if (choice_.station == kNoColumn) {
      missing.push_back({Role::kStation, "none of station, station_id, id, name"});
    }
    if (choice_.wide) {
      if (choice_.year == kNoColumn) missing.push_back({Role::kYear, "no year"});
    } else if (choice_.value == kNoColumn && month_columns_ > 0) {
      // Month columns, but not all twelve: the wide layout was meant.
      if (choice_.year == kNoColumn) missing.push_back({Role::kYear, "no year"});
      missing.push_back({Role::kValue, "none of value, precipitation, prcp, rain, and " +
                                           std::to_string(month_columns_) +
                                           " of the 12 month columns"});
    } else {
      if (choice_.date != kNoColumn && (choice_.year == kNoColumn || choice_.month == kNoColumn)) {
        release(choice_.year);
        release(choice_.month);
      } else if (choice_.date == kNoColumn && choice_.year == kNoColumn &&
                 choice_.month != kNoColumn) {
        // A month column without a year holds dates ("Jan 1990").
        choice_.date = choice_.month;
        choice_.month = kNoColumn;
        choice_.month_holds_dates = true;
      } else {
        release(choice_.date);
        if (choice_.year == kNoColumn) missing.push_back({Role::kYear, "neither year nor date"});
        if (choice_.month == kNoColumn) {
          missing.push_back({Role::kMonth, "neither month nor date"});
        }
      }
      if (choice_.value == kNoColumn) {
        missing.push_back({Role::kValue, "none of value, precipitation, prcp, rain"});
      }
    }
    if (!missing.empty()) refuse_missing(missing);
  }

  void release(int& index) {
    if (index == kNoColumn) return;
    used_[static_cast<std::size_t>(index)] = false;
    index = kNoColumn;
  }

  std::string column(int index) const {
    return choice_.header ? printable(first_[static_cast<std::size_t>(index)])
                          : std::to_string(index + 1);
  }

  void describe() {
    std::string& out = choice_.chosen;
    const auto add = [&](const char* word, int index) {
      if (index == kNoColumn) return;
      out += (out.empty() ? "" : ", ") + std::string(word) + " " + column(index);
    };
    add("station", choice_.station);
    add("year", choice_.year);
    if (choice_.wide) {
      out += ", months " + column(choice_.months.front()) + " to " + column(choice_.months.back());
    }
    add("month", choice_.month);
    add("date", choice_.date);
    add("value", choice_.value);
    add("flag", choice_.flag);
    add("name", choice_.name);
    add("latitude", choice_.latitude);
    add("longitude", choice_.longitude);
    add("elevation", choice_.elevation);
    for (std::size_t i = 0; i < first_.size(); ++i) {
      if (!used_[i]) choice_.ignored.push_back(column(static_cast<int>(i)));
    }
  }

  const std::vector<std::string>& first_;
  int line_;
  std::vector<std::string> names_;
  std::vector<std::vector<std::string>> words_;
  std::vector<bool> used_;
  int month_columns_ = 0;
  ColumnChoice choice_;
};

}  // namespace

std::vector<GivenColumn> parse_given_columns(std::string_view text) {
  std::vector<GivenColumn> given;
  while (!text.empty()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view entry = text.substr(0, comma);
    text.remove_prefix(std::min(comma + 1, text.size()));
    const std::size_t equals = entry.find('=');
    const std::string_view word = entry.substr(0, std::min(equals, entry.size()));
    const auto* role = [&]() -> const RoleNames* {
      for (const RoleNames& r : role_names()) {
        if (normalised(word) == r.word) return &r;
      }
      return nullptr;
    }();
    if (!role) {
      usage("unknown role " + printable(word) +
            " (station, year, month, date, value, flag, months, name, latitude, longitude, "
            "elevation)");
    }
    if (equals == std::string_view::npos || equals + 1 == entry.size()) {
      usage(std::string(role->word) + " needs a column: " + role->word + "=NAME or " + role->word +
            "=POSITION");
    }
    for (const GivenColumn& s : given) {
      if (s.role == role->role) usage(std::string(role->word) + " is given twice");
    }
    GivenColumn g;
    g.role = role->role;
    const std::string_view column = entry.substr(equals + 1);
    if (std::all_of(column.begin(), column.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const std::optional<long long> position = parse_whole(column);
      if (!position || *position < 1 || *position > kMostColumns) {
        usage(std::string(role->word) + "=" + std::string(column) +
              ": a position counts from 1 to " + std::to_string(kMostColumns));
      }
      g.position = static_cast<int>(*position);
    } else {
      g.name = column;
    }
    given.push_back(g);
  }
  return given;
}

ColumnChoice choose_columns(const std::vector<std::string>& first,
                            const std::vector<GivenColumn>& given, int line) {
  return Chooser(first, line).choose(given);
}

}  // namespace tovrin::import
