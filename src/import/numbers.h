// Numbers and dates as written in a cell of tovrin-import's input, read
// exactly as text and never through a binary float: "14.2" is 142 tenths,
// not the nearest float to 14.2 times ten.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovrin::import {

inline constexpr int kHeldDecimals = 4;                 // decimals a Decimal holds
inline constexpr long long kHeldWhole = 1'000'000'001;  // magnitudes are held at this
inline constexpr long long kHeldScale = 10'000;         // 10^kHeldDecimals

// A decimal number: its value times 10^4, truncated after the fourth
// decimal.  Whole parts beyond a billion are held at kHeldWhole, far outside
// every range the importer accepts.
struct Decimal {
  long long units = 0;    // value * 10^kHeldDecimals
  int decimals = 0;       // decimals written, trailing zeros not counted (may exceed 4)
  bool negative = false;  // a minus sign before a value that is not zero
};

// An optional sign, at least one digit, then optionally a decimal point (or
// a decimal comma when `comma` is true) and digits: "12", "-3", "12.50",
// "12.", "14,2".  Nothing else: no blanks, exponents or thousands separators.
std::optional<Decimal> parse_decimal(std::string_view text, bool comma);

// A whole number as parse_decimal reads it with a point: "1950", "12.0";
// nullopt for anything with decimals that are not zero.
std::optional<long long> parse_whole(std::string_view text);

// A whole number read from `text` as a message shows it: the number, or,
// when it was held at kHeldWhole, the text as written (a year
// 99999999999999999999999 is shown so, never as 1000000001).
std::string shown_whole(long long number, std::string_view text);

// A latitude, longitude or elevation: a number as parse_decimal reads it
// from `low` to `high` (whole units), given back as written with a decimal
// point and without "+" ("+40,17" is "40.17"); nullopt for anything else.
std::optional<std::string> parse_measure(std::string_view text, bool comma, long long low,
                                         long long high);

// The ranges of parse_measure.  An elevation of -999 or below is the code
// of an unknown one in many sources (GHCN-M writes -999.9).
inline constexpr long long kLatitudeRange[] = {-90, 90};
inline constexpr long long kLongitudeRange[] = {-180, 360};
inline constexpr long long kElevationRange[] = {-998, 9000};
inline constexpr long long kUnknownElevation = -999;

// `number` in units of 10^-scale_decimals (0 to kHeldDecimals - 1), rounded
// half away from zero.
long long in_units(const Decimal& number, int scale_decimals);

struct YearMonth {
  int year = 0;
  int month = 0;
};

// A month written as exactly six digits, YYYYMM, the month 01 to 12.
std::optional<YearMonth> parse_yyyymm(std::string_view text);

// Which of the first two numbers of a date such as 01/02/1990 is the day.
enum class DayOrder {
  kUnknown,
  kDayFirst,    // DD/MM/YYYY
  kMonthFirst,  // MM/DD/YYYY
};

// What parse_date made of a text.
struct DateReading {
  enum Kind {
    kMonth,       // a month: `month` holds it
    kNotADate,    // no form of date tovrin-import reads
    kNeedsOrder,  // DD/MM/YYYY or MM/DD/YYYY, neither day over 12, no order given
  } kind = kNotADate;
  YearMonth month;
  DayOrder shows = DayOrder::kUnknown;  // the order a slash date with a day over 12 shows
};

// A month written in one of these forms (D, M one or two digits; DD, MM
// two; YYYY four; a day from 1 to 31, not used; month names in English,
// any case, three letters or whole, and "Sept"):
//   YYYYMM  YYYYMMDD  YYYY-MM  YYYY-M  YYYY-MM-DD  YYYY/MM  YYYY/MM/DD
//   MM/YYYY  MM-YYYY  MM.YYYY  DD.MM.YYYY (dotted dates are day first)
//   Mon YYYY  Month YYYY  Mon-YYYY
//   DD/MM/YYYY or MM/DD/YYYY: read in `order`; with kUnknown only when
//     one of the two numbers is over 12 (which shows the order), else
//     kNeedsOrder.
DateReading parse_date(std::string_view text, DayOrder order);

}  // namespace tovrin::import
