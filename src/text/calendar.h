// The names of the months and the text of a span of years, as the exported
// tables, figures and page write them.
#pragma once

#include <string>
#include <string_view>

namespace tovrin {

// "January" ... "December" for months 1..12; "" for any other number.
std::string_view month_name(int month);

// The first three letters of month_name: "Jan" ... "Dec".
std::string_view month_abbreviation(int month);

// How a span of one year is written: as that year ("1950"), or as a range
// like any other span ("1950–1950").
enum class OneYearAs { kYear, kRange };

// "1950–1961", the years joined by an en dash (U+2013); a span of one year
// as `one` says.
std::string years_text(int first, int last, OneYearAs one);

}  // namespace tovrin
