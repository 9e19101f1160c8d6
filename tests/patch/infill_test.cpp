#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "completeness/gauge_fixture.h"
#include "patch/fill_fixture.h"

namespace tovrin {
namespace {

using testing::fill_rain;
using testing::FillRun;
using testing::lines_of;
using testing::Progress;

// The stopping rule, read from the progress lines: passes numbered 1..k,
// every one but the last above the tolerance, the last at most the tolerance
// unless it is the fifth.
void expect_stopping_rule(const FillRun& run) {
  const std::vector<Progress> lines = run.progress();
  const float tolerance = 0.001f * static_cast<float>(run.missing_count());
  ASSERT_GE(lines.size(), 1u);
  ASSERT_LE(lines.size(), 5u);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_EQ(lines[n].pass, static_cast<int>(n) + 1);
    // Printed with four decimals, so compare with a margin of half a unit.
    if (n + 1 < lines.size()) {
      EXPECT_GT(lines[n].total_change + 0.00005f, tolerance);
    }
  }
  if (lines.size() < 5) {
    EXPECT_LE(lines.back().total_change - 0.00005f, tolerance);
  }
}

TEST(InfillByRegression, NoMissingEntryStopsAfterOneMeasuredPass) {
  FillRun run(40, 4);
  fill_rain(run, 7);
  EXPECT_EQ(run.run(), "         1    0.0000\n");
  EXPECT_TRUE(run.raw_unchanged);
  for (int j = 1; j <= run.gauges; ++j) {
    EXPECT_EQ(run.gauge_stat(1, j), 40.0f);
    for (int i = 1; i <= run.rows; ++i) {
      EXPECT_NEAR(run.filled_at(i, j), run.raw_at(i, j),
                  1e-5f * std::fabs(run.raw_at(i, j)) + 1e-5f);
    }
  }
}

TEST(InfillByRegression, SingleGaugeFillsWithItsMean) {
  FillRun run(12, 1);
  fill_rain(run, 3);
  run.raw_at(2, 1) = -999.0f;
  run.raw_at(9, 1) = -999.0f;
  EXPECT_EQ(run.run(), "         1    0.0000\n");
  EXPECT_EQ(run.gauge_stat(1, 1), 10.0f);
  EXPECT_EQ(run.filled_at(2, 1), run.gauge_stat(2, 1));
  EXPECT_EQ(run.filled_at(9, 1), run.gauge_stat(2, 1));
  EXPECT_TRUE(run.raw_unchanged);
}

TEST(InfillByRegression, RowWithEveryGaugeMissingTakesEveryMean) {
  FillRun run(30, 3);
  fill_rain(run, 11);
  for (int j = 1; j <= 3; ++j) run.raw_at(5, j) = -999.0f;
  run.raw_at(12, 2) = -999.0f;
  run.raw_at(20, 3) = -999.0f;
  run.run();
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(run.filled_at(5, j), run.gauge_stat(2, j)) << j;
  expect_stopping_rule(run);
  EXPECT_TRUE(run.raw_unchanged);
}

TEST(InfillByRegression, MissingEntryOfAGaugeInStepWithAnotherIsRecovered) {
  FillRun run(60, 3);
  fill_rain(run, 5, 0.0);  // no gauge noise: gauge j is (20 + 8j) times the signal
  const float truth2 = run.raw_at(17, 2);
  const float truth3 = run.raw_at(40, 3);
  run.raw_at(17, 2) = -999.0f;
  run.raw_at(40, 3) = -999.0f;
  run.run();
  EXPECT_NEAR(run.filled_at(17, 2), truth2, 0.02f * truth2 + 1.0f);
  EXPECT_NEAR(run.filled_at(40, 3), truth3, 0.02f * truth3 + 1.0f);
  expect_stopping_rule(run);
}

TEST(InfillByRegression, LowCountWarningBelowThreeIntactRowsPerGauge) {
  static const struct {
    int broken_rows;
    const char* warning;
  } cases[] = {
      {1, ""},  // 6 intact rows = 3 x 2 gauges
      {2,
       " Data count is low:  number of intact rows =  5\n"
       "                     number of variables   =  2\n"},  // 5 intact rows, one too few
  };
  for (const auto& c : cases) {
    FillRun run(7, 2);
    fill_rain(run, 13);
    for (int i = 1; i <= c.broken_rows; ++i) run.raw_at(i, 1 + i % 2) = -999.0f;
    run.run();
    EXPECT_EQ(run.console.substr(0, std::string(c.warning).size()), c.warning);
    EXPECT_EQ(run.progress().size() * 21 + std::string(c.warning).size(), run.console.size());
  }
}

TEST(InfillByRegression, ExactlyMinus900IsPresentButLeftOutOfTheStatistics) {
  FillRun run(6, 2);
  fill_rain(run, 17);
  for (int i : {1, 5}) run.raw_at(i, 1) = 10.0f;
  for (int i : {2, 6}) run.raw_at(i, 1) = 14.0f;
  run.raw_at(3, 1) = -900.0f;  // out of the statistics only
  run.raw_at(4, 1) = -900.5f;  // missing everywhere
  run.run();
  // Row 3 counts as intact: 5 intact rows.
  EXPECT_EQ(lines_of(run.console)[0], " Data count is low:  number of intact rows =  5");
  EXPECT_EQ(run.gauge_stat(1, 1), 4.0f);
  EXPECT_EQ(run.gauge_stat(2, 1), 12.0f);
  EXPECT_EQ(run.gauge_stat(3, 1), 2.0f) << "divisor is the count, not the count - 1";
  EXPECT_NEAR(run.filled_at(3, 1), -900.0f, 0.01f) << "standardised and returned as present";
  EXPECT_GT(run.filled_at(4, 1), -900.0f) << "re-estimated";
  EXPECT_TRUE(run.raw_unchanged);
}

TEST(InfillByRegression, NeverMoreThanFiveMeasuredPasses) {
  // Half of each gauge missing, a quarter of the rows wholly missing: the
  // estimates and the coefficients keep moving each other.
  FillRun run(24, 2);
  fill_rain(run, 23);
  for (int i = 1; i <= run.rows; ++i) {
    for (int j = 1; j <= run.gauges; ++j) {
      if ((i + j) % 4 < 2) run.raw_at(i, j) = -999.0f;
    }
  }
  run.run();
  const std::vector<Progress> lines = run.progress();
  ASSERT_EQ(lines.size(), 5u) << run.console;
  expect_stopping_rule(run);
  EXPECT_TRUE(run.all_finite());
}

TEST(InfillByRegression, GaugesWithoutSpreadStayOutOfTheRegression) {
  // Gauges 3 (no present value) and 4 (all present values equal) beside two
  // ordinary gauges, compared with the two ordinary gauges alone.
  FillRun alone(36, 2);
  fill_rain(alone, 29);
  alone.raw_at(4, 1) = -999.0f;
  alone.raw_at(10, 2) = -999.0f;
  alone.raw_at(30, 1) = -999.0f;
  FillRun four(36, 4);
  for (int i = 1; i <= 36; ++i) {
    four.raw_at(i, 1) = alone.raw_at(i, 1);
    four.raw_at(i, 2) = alone.raw_at(i, 2);
    four.raw_at(i, 3) = -999.0f;
    four.raw_at(i, 4) = i % 5 == 0 ? -999.0f : 12.0f;
  }
  four.raw_at(7, 4) = -900.0f;  // present, yet outside the statistics
  alone.run();
  four.run();

  const std::vector<std::string> lines = lines_of(four.console);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], " Data count is low:  number of intact rows =  0");
  EXPECT_EQ(lines[2], " Gauge  3 has no observed value in the window; its values become 0");
  EXPECT_EQ(lines[3], " Gauge  4 has all present values equal; its missing values take that value");
  EXPECT_TRUE(four.all_finite());
  for (int i = 1; i <= 36; ++i) {
    EXPECT_EQ(four.filled_at(i, 3), -999.0f);
    EXPECT_EQ(four.filled_at(i, 4), i == 7 ? -900.0f : 12.0f) << i;
    for (int j = 1; j <= 2; ++j) {
      EXPECT_NEAR(four.filled_at(i, j), alone.filled_at(i, j),
                  1e-3f * std::fabs(alone.filled_at(i, j)));
    }
  }
  EXPECT_EQ(four.gauge_stat(1, 3), 0.0f);
  EXPECT_EQ(four.gauge_stat(2, 3), 0.0f);
  EXPECT_EQ(four.gauge_stat(3, 4), 0.0f);
  expect_stopping_rule(four);
  EXPECT_TRUE(four.raw_unchanged);
}

TEST(InfillByRegression, PinnedRun) {
  // Four gauges, three years of months, eleven gaps: the digits of the
  // progress lines and of the estimates, as this build computes them.
  FillRun run(36, 4);
  fill_rain(run, 50, 0.5);
  static const struct {
    int i, j;
    float estimate;
  } gaps[] = {
      {2, 1, 19.824665f},   {3, 1, 55.637119f},  {7, 2, 97.246078f},  {8, 3, 114.933037f},
      {15, 4, 103.535744f}, {16, 1, 33.463882f}, {16, 2, 35.398609f}, {22, 3, 40.414894f},
      {29, 4, 59.557865f},  {30, 1, 32.317734f}, {33, 2, 31.752438f},
  };
  for (const auto& g : gaps) run.raw_at(g.i, g.j) = -999.0f;
  EXPECT_EQ(run.run(),
            "         1    0.7145\n"
            "         2    0.1043\n"
            "         3    0.0198\n"
            "         4    0.0046\n");
  for (const auto& g : gaps)
    EXPECT_NEAR(run.filled_at(g.i, g.j), g.estimate, 1e-4f) << g.i << " " << g.j;
}

TEST(InfillByRegression, FullCapacity) {
  FillRun run(kFillRows, kFillGauges);
  fill_rain(run, 31, 1.0);
  testing::Rain pick(37);
  for (int j = 1; j <= run.gauges; ++j) {
    for (int i = 1; i <= run.rows; ++i) {
      if (pick.uniform() < 0.1) run.raw_at(i, j) = -999.0f;
    }
  }
  run.run();
  expect_stopping_rule(run);
  EXPECT_TRUE(run.all_finite());
  EXPECT_TRUE(run.raw_unchanged);
}

}  // namespace
}  // namespace tovrin
