// The table of stops: every reason has its line and status, parts go in
// place in order, and a stop given the wrong number of parts is a fault.
#include "text/stop.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tovrin {
namespace {

TEST(StopTable, EveryReasonHasItsLineAndPartsGoInPlace) {
  for (int k = 0; k <= static_cast<int>(StopReason::kNoGaugeToBreak); ++k) {
    const auto reason = static_cast<StopReason>(k);
    EXPECT_NO_THROW(stop_status(reason)) << k;
  }
  EXPECT_EQ(stop_message(StopReason::kYearsOutsideData, {"1890", "1950", "1899", "1997"}),
            " --years 1890:1950 LIES OUTSIDE THE YEARS OF THE DATA, 1899 TO 1997 - TOVRIN STOPS");
  EXPECT_EQ(stop_status(StopReason::kYearsOutsideData), kExitConsoleError);
  EXPECT_EQ(stop_message(StopReason::kQuit), " There UGO !");
  EXPECT_EQ(stop_status(StopReason::kQuit), kExitOk);
  try {
    stop(StopReason::kReportCannotBeCreated, {"OUT"});
    FAIL();
  } catch (const Stop& s) {
    EXPECT_EQ(s.message, " THE REPORT FILE OUT CANNOT BE CREATED - TOVRIN STOPS");
    EXPECT_EQ(s.status, kExitReportError);
  }
}

TEST(StopTable, TheWrongNumberOfPartsIsAFault) {
  EXPECT_THROW(stop_message(StopReason::kReportIsInput), std::logic_error);
  EXPECT_THROW(stop_message(StopReason::kQuit, {"extra"}), std::logic_error);
}

}  // namespace
}  // namespace tovrin
