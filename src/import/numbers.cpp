#include "import/numbers.h"

#include <algorithm>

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

std::optional<YearMonth> parse_date(std::string_view text) {
  std::string_view month;
  if (text.size() == 6 && all_digits(text)) {
    month = text.substr(4);
  } else if ((text.size() == 7 || text.size() == 10) && text[4] == '-') {
    month = text.substr(5, 2);
    if (text.size() == 10) {
      const std::string_view day = text.substr(8);
      if (text[7] != '-' || !all_digits(day) || two_digits(day) < 1 || two_digits(day) > 31) {
        return std::nullopt;
      }
    }
  } else {
    return std::nullopt;
  }
  const std::string_view year = text.substr(0, 4);
  if (!all_digits(year) || !all_digits(month)) return std::nullopt;
  const int m = two_digits(month);
  if (m < 1 || m > 12) return std::nullopt;
  return YearMonth{two_digits(year) * 100 + two_digits(year.substr(2)), m};
}

}  // namespace tovrin::import
