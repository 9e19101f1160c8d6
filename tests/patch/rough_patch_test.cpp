/*
 * Tests rough_patch on small gauge sets built in memory with the testing::Gauges fixture. Each
 * test fills values and flags, runs the patch helper over a window of years, and checks the
 * results through GaugeData's value and flag accessors, and sometimes the report text. Together
 * the tests cover the rounding of written estimates, which cells may change, a gauge with nothing
 * observed, repeat patching, undo and the size extremes. The helper below is the one route into
 * the code under test: it runs rough_patch with a new PatchWork and renders the fill report to a
 * string.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "completeness/gauge_fixture.h"
#include "patch/patch.h"

namespace tovrin {
namespace {

using testing::Gauges;
using testing::lines_of;
using testing::slot;

// Patches the window first_year..last_year of `g`; returns the console text.
std::string patch(Gauges& g, int first_year, int last_year, PatchResult* result = nullptr) {
  auto work = std::make_unique<PatchWork>();
  const PatchResult r = rough_patch(g.data(), YearWindow::of(first_year, last_year), *work);
  // The PatchResult is copied out only when the caller asks for it, for the tests that check
  // value_before or undo_patch.
  if (result) *result = r;
  std::ostringstream console;
  write_fill_report(r.fill, console);
  return console.str();
}

// Compares every year slot, every gauge up to kMaxGauges and every month, values and flags alike,
// so a write outside the window or beyond the gauge count also counts as a difference.
bool same_data(const GaugeData& a, const GaugeData& b) {
  for (int slot = 1; slot <= kYearSlots; ++slot) {
    for (int gauge = 1; gauge <= kMaxGauges; ++gauge) {
      for (int month = 1; month <= kMonths; ++month) {
        if (a.value(slot, gauge, month) != b.value(slot, gauge, month) ||
            a.flag(slot, gauge, month) != b.flag(slot, gauge, month)) {
          return false;
        }
      }
    }
  }
  return true;
}

// Four gauges over 1960-1965, every value observed, following one regional
// signal; gauge 5 (beyond gauge_count) and the years around the window hold
// values too, so that anything written outside the window shows.
Gauges four_gauges() {
  // Rain is seeded, so every call builds the same data and separately built sets can be compared
  // cell by cell.
  Gauges g(4);
  testing::Rain rain(41);
  for (int year = 1958; year <= 1967; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      // One draw per month is shared by all gauges, so the gauges follow a common signal that the
      // patch can exploit.
      const double r = 0.2 + 3.0 * rain.uniform();
      for (int gauge = 1; gauge <= 5; ++gauge) {
        g.value(year, gauge, month, static_cast<int>(rain.value(r, gauge, 0.4)))
            .flag(year, gauge, month, ' ');
      }
    }
  }
  // Inside the window these flags mark cells the patch must re-estimate while leaving the flags
  // themselves unchanged.
  g.flag(1960, 1, 1, '@').flag(1961, 2, 6, '+').flag(1962, 3, 9, 'E').flag(1965, 4, 12, '@');
  g.flag(1963, 1, 2, 'E').flag(1963, 2, 2, 'E').flag(1964, 3, 7, '+');
  g.flag(1959, 1, 5, '@').flag(1966, 2, 5, 'E');  // outside the window
  return g;
}

// The cases trace the write-back: 12.6 + 0.3 = 12.9 truncates to 12; 12.8 + 0.3 = 13.1 gives 13;
// -0.5 + 0.3 = -0.2 truncates to 0; -3.2 + 0.3 = -2.9 truncates to -2 and is clamped to 0. In the
// last case the mean (-5 + 9) / 2 = 2.0 uses the raw -5, while the present -5 is itself written
// back as 0.
TEST(RoughPatch, WriteBackAddsThreeTenthsTruncatesAndClampsAtZero) {
  // One gauge and one year: every missing month receives the gauge mean.
  static const struct {
    std::vector<int> present;  // months 1.. in order; the rest flagged
    int estimate;              // what every missing month becomes
  } cases[] = {
      {{12, 12, 13, 13, 13}, 12},  // mean 12.6
      {{12, 13, 13, 13, 13}, 13},  // mean 12.8
      {{-1, 0}, 0},                // mean -0.5
      {{-3, -3, -3, -3, -4}, 0},   // mean -3.2
      {{-5, 9}, 2},                // mean 2.0; the present -5 becomes 0
  };
  for (const auto& c : cases) {
    Gauges g(1);
    g.flat(1950, 1, 77);
    // Every month starts flagged, cycling through '@', '+' and 'E', so each kind of flag is
    // exercised as missing.
    for (int month = 1; month <= kMonths; ++month) g.flag(1950, 1, month, "@+E"[month % 3]);
    for (std::size_t month = 1; month <= c.present.size(); ++month) {
      g.value(1950, 1, static_cast<int>(month), c.present[month - 1])
          .flag(1950, 1, static_cast<int>(month), ' ');
    }
    patch(g, 1950, 1950);
    for (int month = 1; month <= kMonths; ++month) {
      const std::size_t n = c.present.size();
      // Present months come back clamped at zero, missing months get the case's estimate, and
      // every flag is kept.
      const int expected =
          month <= static_cast<int>(n) ? std::max(c.present[month - 1], 0) : c.estimate;
      EXPECT_EQ(g.data().value(slot(1950), 1, month), expected)
          << "case " << c.estimate << " month " << month;
      EXPECT_EQ(g.data().flag(slot(1950), 1, month),
                month <= static_cast<int>(n) ? ' ' : "@+E"[month % 3]);
    }
  }
}

// The one rounding of an estimate, shared by the patch's write-back, the
// patch check's simple fills and the network patch.
TEST(RoughPatch, StoredEstimateRoundsUpFromSevenTenths) {
  // The stored value is the estimate plus 0.3, truncated. So 12.69 becomes 12.99 and stays 12,
  // while 12.7 reaches 13. NaN and negatives give 0, and 1e12 saturates at INT_MAX.
  static const struct {
    float estimate;
    int stored;
  } cases[] = {
      {12.6f, 12}, {12.69f, 12}, {12.7f, 13}, {12.8f, 13}, {0.0f, 0},   {0.69f, 0},
      {-0.5f, 0},  {-3.2f, 0},   {99999.7f, 100000},       {NAN, 0},   {1e12f, INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(stored_estimate(c.estimate), c.stored) << c.estimate;
}

TEST(RoughPatch, RewritesTheWindowOnlyAndKeepsEveryFlag) {
  Gauges g = four_gauges();
  // A blank flag with a negative value is still estimated: -950 must land near the true value, and
  // -5 must come out as 0.
  g.value(1962, 2, 4, -950).value(1964, 4, 1, -5);  // blank flags, negative values
  g.value(1963, 1, 2, 4000);                        // flagged: re-estimated regardless
  const Gauges before = [] {
    Gauges b = four_gauges();
    b.value(1962, 2, 4, -950).value(1964, 4, 1, -5).value(1963, 1, 2, 4000);
    return b;
  }();
  PatchResult result;
  const std::string console = patch(g, 1960, 1965, &result);

  const GaugeData& a = g.data();
  const GaugeData& b = before.data();
  // The result gives every value of the window as it was before.
  for (int year = 1960; year <= 1965; ++year) {
    for (int gauge = 1; gauge <= 4; ++gauge) {
      for (int month = 1; month <= kMonths; ++month) {
        // value_before maps the patched value of a cell back to the value it held before the
        // patch.
        ASSERT_EQ(result.value_before(year, month, gauge, a.value(slot(year), gauge, month)),
                  b.value(slot(year), gauge, month))
            << year << " " << gauge << " " << month;
      }
    }
  }
  // Flags never change anywhere. Values outside the window, or of gauges above the gauge count,
  // stay as they were. Inside the window, present non-negative values come back unchanged and
  // every other cell ends non-negative.
  for (int slot = 1; slot <= kYearSlots; ++slot) {
    const bool in_window = slot >= testing::slot(1960) && slot <= testing::slot(1965);
    for (int gauge = 1; gauge <= kMaxGauges; ++gauge) {
      for (int month = 1; month <= kMonths; ++month) {
        ASSERT_EQ(a.flag(slot, gauge, month), b.flag(slot, gauge, month));
        if (!in_window || gauge > 4) {
          ASSERT_EQ(a.value(slot, gauge, month), b.value(slot, gauge, month))
              << slot << " " << gauge << " " << month;
        } else if (b.flag(slot, gauge, month) == ' ' && b.value(slot, gauge, month) >= 0) {
          ASSERT_EQ(a.value(slot, gauge, month), b.value(slot, gauge, month))
              << "present values come back";
        } else {
          ASSERT_GE(a.value(slot, gauge, month), 0);
        }
      }
    }
  }
  EXPECT_EQ(a.value(slot(1964), 4, 1), 0);
  const int truth = four_gauges().data().value(slot(1962), 2, 4);
  // The tolerance is 25 % of the true value plus 8 units.
  EXPECT_NEAR(a.value(slot(1962), 2, 4), truth, 0.25 * truth + 8) << "-950 is estimated";
  EXPECT_LT(a.value(slot(1963), 1, 2), 1000) << "a flagged value is replaced";
  // The report length divided by 21 must equal its line count. That holds when every line takes 21
  // characters with its newline.
  EXPECT_EQ(lines_of(console).size(), console.size() / 21) << console;
}

// Gauge 3 is flagged throughout 1960-1961, so no row is intact; the report says so first and names
// gauge 3 on its third line.
TEST(RoughPatch, GaugeWithoutAnObservedValueIsReportedAndWrittenAsZero) {
  Gauges g = four_gauges();
  for (int year = 1960; year <= 1961; ++year) {
    for (int month = 1; month <= kMonths; ++month) g.flag(year, 3, month, month % 2 ? '@' : 'E');
  }
  const std::string console = patch(g, 1960, 1961);
  const std::vector<std::string> lines = lines_of(console);
  ASSERT_GE(lines.size(), 4u) << console;
  EXPECT_EQ(lines[0], " Data count is low:  number of intact rows =  0");
  EXPECT_EQ(lines[2], " Gauge  3 has no observed value in the window; its values become 0");
  for (int year = 1960; year <= 1961; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      // With no observation to draw on, every cell of gauge 3 becomes 0 and keeps its flag.
      EXPECT_EQ(g.data().value(slot(year), 3, month), 0);
      EXPECT_EQ(g.data().flag(slot(year), 3, month), month % 2 ? '@' : 'E');
    }
  }
  EXPECT_GT(g.data().value(slot(1960), 1, 1), 0) << "the other gauges are still patched";
}

TEST(RoughPatch, PatchingTwiceEqualsPatchingOnce) {
  Gauges g = four_gauges();
  // The first two patches on identically built data show the result depends on the data alone. The
  // third then shows that patching already-patched data changes nothing.
  patch(g, 1960, 1965);
  Gauges once = four_gauges();
  patch(once, 1960, 1965);
  ASSERT_TRUE(same_data(g.data(), once.data())) << "a patch depends on the data only";
  patch(g, 1960, 1965);
  EXPECT_TRUE(same_data(g.data(), once.data()));
}

TEST(RoughPatch, UndoingAPatchGivesBackTheDataAsRead) {
  Gauges g = four_gauges();
  // After undo, the flagged -5 must reappear, even though the patch wrote a non-negative estimate
  // in its place.
  g.value(1962, 3, 9, -5);  // a flagged negative value, rewritten as an estimate
  const Gauges read = [] {
    Gauges r = four_gauges();
    r.value(1962, 3, 9, -5);
    return r;
  }();
  PatchResult result;
  patch(g, 1960, 1965, &result);
  ASSERT_FALSE(same_data(g.data(), read.data()));
  undo_patch(result, g.data());
  EXPECT_TRUE(same_data(g.data(), read.data()));
}

TEST(RoughPatch, OneYearAndAllTwoHundredSlots) {
  Gauges year(3);
  for (int gauge = 1; gauge <= 3; ++gauge) {
    // Only the December value differs between gauges. Gauge 3's observed 123 must survive the
    // patch, while the flagged May of gauge 2 is filled.
    year.year(2098, gauge, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120 + gauge});
  }
  year.flag(2098, 2, 5, '@');
  patch(year, 2098, 2098);
  EXPECT_GT(year.data().value(slot(2098), 2, 5), 0);
  EXPECT_EQ(year.data().value(slot(2098), 3, 12), 123);

  Gauges all(kMaxGauges);
  testing::Rain rain(43);
  for (int slot = 1; slot <= kYearSlots; ++slot) {
    for (int month = 1; month <= kMonths; ++month) {
      const double r = 0.2 + 3.0 * rain.uniform();
      for (int gauge = 1; gauge <= kMaxGauges; ++gauge) {
        const char flag = rain.uniform() < 0.08 ? 'E' : ' ';
        // Year slots count from kFirstYear, so slot n holds year kFirstYear + n - 1, and the
        // window spans every slot.
        all.value(kFirstYear + slot - 1, gauge, month, static_cast<int>(rain.value(r, gauge, 1.0)))
            .flag(kFirstYear + slot - 1, gauge, month, flag);
      }
    }
  }
  const std::string console = patch(all, kFirstYear, kFirstYear + kYearSlots - 1);
  // The report must hold one to five lines of 21 characters each.
  EXPECT_GE(console.size(), 21u);
  EXPECT_LE(console.size(), 5u * 21u);
  for (int slot = 1; slot <= kYearSlots; ++slot) {
    for (int gauge = 1; gauge <= kMaxGauges; ++gauge) {
      for (int month = 1; month <= kMonths; ++month)
        ASSERT_GE(all.data().value(slot, gauge, month), 0);
    }
  }
}

}  // namespace
}  // namespace tovrin
