// Month names and spans of years.
#include "text/calendar.h"

#include <gtest/gtest.h>

namespace tovrin {
namespace {

TEST(Calendar, MonthNamesAndTheirAbbreviations) {
  EXPECT_EQ(month_name(1), "January");
  EXPECT_EQ(month_name(9), "September");
  EXPECT_EQ(month_name(12), "December");
  EXPECT_EQ(month_abbreviation(1), "Jan");
  EXPECT_EQ(month_abbreviation(9), "Sep");
  EXPECT_EQ(month_abbreviation(12), "Dec");
  for (int outside : {0, 13, -1}) {
    EXPECT_EQ(month_name(outside), "") << outside;
    EXPECT_EQ(month_abbreviation(outside), "") << outside;
  }
}

// A figure titles a window of one year "1950", the page "1950–1950".
TEST(Calendar, ASpanOfYearsAndASpanOfOneYear) {
  EXPECT_EQ(years_text(1950, 1961, OneYearAs::kYear), "1950\u20131961");
  EXPECT_EQ(years_text(1950, 1961, OneYearAs::kRange), "1950\u20131961");
  EXPECT_EQ(years_text(1950, 1950, OneYearAs::kYear), "1950");
  EXPECT_EQ(years_text(1950, 1950, OneYearAs::kRange), "1950\u20131950");
}

}  // namespace
}  // namespace tovrin
