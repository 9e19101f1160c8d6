#include "text/calendar.h"

#include <array>

namespace tovrin {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string_view month_name(int month) {
  if (month < 1 || month > static_cast<int>(kMonthNames.size())) return {};
  return kMonthNames[static_cast<std::size_t>(month - 1)];
}

std::string_view month_abbreviation(int month) { return month_name(month).substr(0, 3); }

std::string years_text(int first, int last, OneYearAs one) {
  if (first == last && one == OneYearAs::kYear) return std::to_string(first);
  return std::to_string(first) + "\u2013" + std::to_string(last);
}

}  // namespace tovrin
