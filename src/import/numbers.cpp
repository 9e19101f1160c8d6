#include "import/numbers.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tovrin::import {

namespace {

constexpr long long kPowers[] = {1, 10, 100, 1000, 10000};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), is_digit);
}

int two_digits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

}  // namespace

std::optional<Decimal> parse_decimal(std::string_view text, bool comma) {
  bool minus = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    minus = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t point = text.find('.');
  if (comma && point == std::string_view::npos) point = text.find(',');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (!all_digits(whole) || !(fraction.empty() || all_digits(fraction))) return std::nullopt;
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  Decimal d;
  long long units = 0;
  for (char c : whole) units = std::min(kHeldWhole, units * 10 + (c - '0'));
  for (std::size_t k = 0; k < kHeldDecimals; ++k) {
    units = units * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
  }
  d.decimals = static_cast<int>(fraction.size());
  d.negative = minus && (units != 0 || !fraction.empty());
  d.units = d.negative ? -units : units;
  return d;
}

std::optional<long long> parse_whole(std::string_view text) {
  const std::optional<Decimal> d = parse_decimal(text, false);
  if (!d || d->decimals > 0) return std::nullopt;
  return d->units / kPowers[kHeldDecimals];
}

std::string shown_whole(long long number, std::string_view text) {
  if (number >= kHeldWhole || number <= -kHeldWhole) return std::string(text);
  return std::to_string(number);
}

std::optional<std::string> parse_measure(std::string_view text, bool comma, long long low,
                                         long long high) {
  const std::optional<Decimal> d = parse_decimal(text, comma);
  if (!d) return std::nullopt;
  const long long scale = kPowers[kHeldDecimals];
  // Beyond `high` by a part too small to hold counts as beyond it too.
  const bool over = d->units > high * scale || (d->units == high * scale && d->decimals > kHeldDecimals);
  const bool under = d->units < low * scale || (d->units == low * scale && d->decimals > kHeldDecimals && d->negative);
  if (over || under) return std::nullopt;
  std::string out(text.starts_with('+') ? text.substr(1) : text);
  for (char& c : out) c = c == ',' ? '.' : c;
  if (out.ends_with('.')) out.pop_back();
  return out;
}

long long in_units(const Decimal& number, int scale_decimals) {
  const long long divisor = kPowers[kHeldDecimals - scale_decimals];
  const long long quotient = number.units / divisor;
  const long long rest = number.units % divisor;  // takes the sign of units
  if (2 * (rest < 0 ? -rest : rest) < divisor) return quotient;
  return quotient + (number.units < 0 ? -1 : 1);
}

std::optional<YearMonth> parse_yyyymm(std::string_view text) {
  if (text.size() != 6 || !all_digits(text)) return std::nullopt;
  const int month = two_digits(text.substr(4));
  if (month < 1 || month > 12) return std::nullopt;
  return YearMonth{two_digits(text) * 100 + two_digits(text.substr(2)), month};
}

namespace {

// A number of one or two digits from `low` to `high`; 0 for anything else.
int small_number(std::string_view s, int low, int high) {
  if (s.empty() || s.size() > 2 || !all_digits(s)) return 0;
  const int n = s.size() == 1 ? s[0] - '0' : two_digits(s);
  return n >= low && n <= high ? n : 0;
}

int four_digit_year(std::string_view s) {
  return s.size() == 4 && all_digits(s) ? two_digits(s) * 100 + two_digits(s.substr(2)) : -1;
}

// The month an English month name (three letters or whole, any case, and
// "sept") stands for; 0 for none.
int month_named(std::string_view s) {
  static constexpr std::string_view kNames[] = {"january", "february", "march",     "april",
                                                "may",     "june",     "july",      "august",
                                                "september", "october", "november", "december"};
  std::string lower(s);
  for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower.ends_with('.')) lower.pop_back();
  if (lower == "sept") return 9;
  for (std::size_t m = 0; m < std::size(kNames); ++m) {
    if (lower == kNames[m] || (lower.size() == 3 && kNames[m].starts_with(lower))) {
      return static_cast<int>(m) + 1;
    }
  }
  return 0;
}

std::vector<std::string_view> split(std::string_view text, char mark) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(mark, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

DateReading month_of(int year, int month) {
  DateReading r;
  if (year < 0 || month == 0) return r;
  r.kind = DateReading::kMonth;
  r.month = {year, month};
  return r;
}

// DD/MM/YYYY or MM/DD/YYYY.
DateReading day_and_month(std::string_view a, std::string_view b, int year, DayOrder order) {
  const int first = small_number(a, 1, 31);
  const int second = small_number(b, 1, 31);
  DateReading r;
  if (first == 0 || second == 0 || year < 0) return r;
  if (order == DayOrder::kUnknown) {
    if (first > 12 && second <= 12) {
      order = DayOrder::kDayFirst;
    } else if (second > 12 && first <= 12) {
      order = DayOrder::kMonthFirst;
    } else if (first <= 12 && second <= 12) {
      r.kind = DateReading::kNeedsOrder;
      return r;
    } else {
      return r;
    }
    r.shows = order;
  }
  const int month = order == DayOrder::kDayFirst ? second : first;
  if (month > 12) return r;
  const DayOrder shows = r.shows;
  r = month_of(year, month);
  r.shows = shows;
  return r;
}

}  // namespace

DateReading parse_date(std::string_view text, DayOrder order) {
  if (all_digits(text) && (text.size() == 6 || text.size() == 8)) {
    if (text.size() == 8 && small_number(text.substr(6), 1, 31) == 0) return {};
    return month_of(four_digit_year(text.substr(0, 4)), small_number(text.substr(4, 2), 1, 12));
  }
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!text.empty() && letter(text.front())) {  // Jan 1990, January 1990, Jan-1990
    const std::size_t end = text.find_first_of(" -");
    if (end == std::string_view::npos) return {};
    const std::size_t year = text.find_first_not_of(' ', end + 1);
    if (year == std::string_view::npos) return {};
    return month_of(four_digit_year(text.substr(year)), month_named(text.substr(0, end)));
  }
  for (char mark : {'-', '/', '.'}) {
    if (text.find(mark) == std::string_view::npos) continue;
    const std::vector<std::string_view> p = split(text, mark);
    if (p.size() == 2 && four_digit_year(p[0]) >= 0 && mark != '.') {
      return month_of(four_digit_year(p[0]), small_number(p[1], 1, 12));  // YYYY-MM, YYYY/MM
    }
    if (p.size() == 2 && four_digit_year(p[1]) >= 0) {
      return month_of(four_digit_year(p[1]), small_number(p[0], 1, 12));  // MM/YYYY, MM.YYYY
    }
    if (p.size() == 3 && four_digit_year(p[0]) >= 0 && mark != '.') {
      if (small_number(p[2], 1, 31) == 0) return {};
      return month_of(four_digit_year(p[0]), small_number(p[1], 1, 12));  // YYYY-MM-DD
    }
    if (p.size() == 3 && four_digit_year(p[2]) >= 0 && mark == '.') {
      if (small_number(p[0], 1, 31) == 0) return {};
      return month_of(four_digit_year(p[2]), small_number(p[1], 1, 12));  // DD.MM.YYYY
    }
    if (p.size() == 3 && four_digit_year(p[2]) >= 0 && mark == '/') {
      return day_and_month(p[0], p[1], four_digit_year(p[2]), order);
    }
    return {};
  }
  return {};
}

}  // namespace tovrin::import
