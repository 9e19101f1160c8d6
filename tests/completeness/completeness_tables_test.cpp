#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "completeness/completeness.h"
#include "completeness/gauge_fixture.h"

namespace tovrin {
namespace {

using testing::Gauges;
using testing::lines_of;
using testing::slot;

constexpr char kStrike[] = " Strike the ENTER key when you are ready to go on";

struct TablesRun {
  std::vector<std::string> lines;
  std::string unread;  // console input left after the tables
  CompletenessTables tables;
  const std::array<int, kYearSlots>& by_slot = tables.intact_percent_by_slot;
  int by_month(int month, int gauge) const { return tables.intact_percent_by_month(month, gauge); }
};

TablesRun run_tables(const Gauges& g, int first_year, int last_year) {
  TablesRun run;
  std::istringstream in("first\nsecond\nthird\n");
  std::ostringstream out;
  Console console(in, out);
  run.tables = completeness_tables(g.data(), YearWindow::of(first_year, last_year));
  write_completeness_tables(run.tables, console);
  run.lines = lines_of(out.str());
  std::getline(in, run.unread);
  return run;
}

// The lines of the first table from its title to its pause.
std::vector<std::string> year_table(const std::vector<std::string>& rows, int complete_slots) {
  std::vector<std::string> lines(25, "");
  lines.insert(lines.end(), {" Percentage of Intact data in each year from 1900 to 1999", "",
                             "         0    1    2    3    4    5    6    7    8    9", ""});
  lines.insert(lines.end(), rows.begin(), rows.end());
  char count[80];
  std::snprintf(count, sizeof count, " The Number of Years with Intact Data is%3d", complete_slots);
  lines.insert(lines.end(), {"", count, kStrike, "", "", "Press Enter to Continue."});
  return lines;
}

std::string zero_row(int year) {
  char row[80];
  std::snprintf(row, sizeof row, "%5d    0    0    0    0    0    0    0    0    0    0", year);
  return row;
}

TEST(IntactPercentage, CellsTruncateAfterAddingOneTenth) {
  static const struct {
    int intact;
    float possible;
    int percent;
  } cases[] = {
      {33, 36.0f, 91}, {2, 3.0f, 66},     {1, 3.0f, 33},  {36, 36.0f, 100}, {9, 10.0f, 90},
      {0, 36.0f, 0},   {239, 240.0f, 99}, {1, 240.0f, 0}, {0, 0.0f, 0},     {0, -199.0f, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(intact_percentage(c.intact, c.possible), c.percent)
        << c.intact << " of " << c.possible;
  }
}

TEST(IntactPercentage, AgreesWithExactArithmeticForEveryPossibleCell) {
  // `possible` is at most 20 gauges x 12 months in the year table and 200 years in
  // the window table; in single precision no cell may land on the other side
  // of a whole number from the exact value intact * 100 / possible + 0.1.
  for (int possible = 1; possible <= kMaxGauges * kMonths; ++possible) {
    for (int intact = 0; intact <= possible; ++intact) {
      const int exact = (intact * 1000 + possible) / (possible * 10);
      ASSERT_EQ(intact_percentage(intact, static_cast<float>(possible)), exact)
          << intact << " of " << possible;
    }
  }
}

TEST(CompletenessTables, YearTableCoversAll200SlotsTenToARow) {
  Gauges g(3);
  for (int gauge = 1; gauge <= 3; ++gauge) {
    g.flat(1950, gauge, 5).flat(1951, gauge, 5).flat(2098, gauge, 5);
  }
  g.flag(1950, 1, 2, 'E').flag(1950, 2, 7, '+').flag(1950, 3, 12, '@');  // 33 of 36
  g.flat(1952, 1, 5).flat(1952, 2, 5);                                   // 24 of 36

  const TablesRun run = run_tables(g, 1950, 1952);

  std::vector<std::string> rows;
  for (int year = 1899; year <= 2089; year += 10) rows.push_back(zero_row(year));
  rows[5] = " 1949    0   91  100   66    0    0    0    0    0    0";
  rows[19] = " 2089    0    0    0    0    0    0    0    0    0  100";
  const std::vector<std::string> expected = year_table(rows, 2);
  ASSERT_GE(run.lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(run.lines.begin(), run.lines.begin() + expected.size()),
            expected);
  EXPECT_EQ(run.by_slot[slot(1950) - 1], 91);
  EXPECT_EQ(run.by_slot[slot(1952) - 1], 66);
  EXPECT_EQ(run.by_slot[kYearSlots - 1], 100);
  // Intact months per gauge and window year.
  EXPECT_EQ(run.tables.intact(1950, 1), 11);
  EXPECT_EQ(run.tables.intact(1950, 2), 11);
  EXPECT_EQ(run.tables.intact(1951, 3), 12);
  EXPECT_EQ(run.tables.intact(1952, 2), 12);
  EXPECT_EQ(run.tables.intact(1952, 3), 0);
}

TEST(CompletenessTables, FullYearsOutsideTheWindowCountAsComplete) {
  Gauges g(2);
  for (int year : {1899, 1920, 1950, 2098}) g.flat(year, 1, 1).flat(year, 2, 1);
  const TablesRun run = run_tables(g, 1950, 1950);
  EXPECT_EQ(run.lines[25 + 4 + 20 + 1], " The Number of Years with Intact Data is  4");
}

TEST(CompletenessTables, WindowTablePerMonthAndGaugeThenTwoPauses) {
  Gauges g(3);
  for (int year = 1945; year <= 1965; ++year) {
    for (int gauge = 1; gauge <= 3; ++gauge) g.flat(year, gauge, 7);
  }
  g.flag(1953, 2, 1, '+');                          // 9 of 10 in month 1
  g.flag(1950, 3, 12, 'E').flag(1959, 3, 12, '@');  // 8 of 10 in month 12
  g.flag(1949, 1, 1, 'E').flag(1960, 1, 1, 'E');    // outside the window

  const TablesRun run = run_tables(g, 1950, 1959);

  std::vector<std::string> expected = {
      "  Computing ...",
      " Percentage of Intact Data per Station and Month between 1950 and 1959",
      "",
      "            <------   Stations   ------>",
      " Months      1    2    3",
      " ",
      "    1       100   90  100",
  };
  for (int month = 2; month <= 11; ++month) {
    char row[40];
    std::snprintf(row, sizeof row, "%5d       100  100  100", month);
    expected.push_back(row);
  }
  expected.insert(expected.end(),
                  {"   12       100  100   80", "", kStrike, "", "Press Enter to Continue."});
  const std::size_t first = run.lines.size() - expected.size();
  EXPECT_EQ(run.lines[first - 1], "Press Enter to Continue.");
  EXPECT_EQ(std::vector<std::string>(run.lines.begin() + first, run.lines.end()), expected);
  EXPECT_EQ(run.by_month(1, 2), 90);
  EXPECT_EQ(run.by_month(12, 3), 80);
  EXPECT_EQ(run.by_month(1, 1), 100);
  EXPECT_EQ(run.unread, "third") << "the tables wait exactly twice";
}

TEST(CompletenessTables, TablesThatDoNotWaitDoNotAskForEnter) {
  Gauges g(2);
  g.flat(1950, 1, 7).flat(1950, 2, 7).flat(1951, 1, 7).flat(1951, 2, 7).flag(1951, 2, 3, '@');
  const CompletenessTables tables = completeness_tables(g.data(), YearWindow::of(1950, 1951));
  std::istringstream typed("\n\n"), nothing;
  std::ostringstream waiting, not_waiting;
  Console at_terminal(typed, waiting, AnswerInput::kTerminal);
  Console without_answers(nothing, not_waiting, AnswerInput::kNone);
  write_completeness_tables(tables, at_terminal);
  write_completeness_tables(tables, without_answers);

  const std::string ask = std::string(kStrike) + "\n\n";
  const std::string press = "\nPress Enter to Continue.\n";
  std::string expected = waiting.str();
  const std::size_t first = expected.find(ask + press);
  ASSERT_NE(first, std::string::npos);
  expected.replace(first, ask.size() + press.size(), "\n");  // after the count of full years
  ASSERT_TRUE(expected.ends_with("\n" + ask.substr(0, ask.size() - 1) + press));
  expected.resize(expected.size() - ask.size() - press.size());  // after the last table row
  EXPECT_EQ(not_waiting.str(), expected);
}

TEST(CompletenessTables, TwentyGaugesStandOneColumnLeftOfTheirPercentages) {
  Gauges g(kMaxGauges);
  for (int gauge = 1; gauge <= kMaxGauges; ++gauge) g.flat(1990, gauge, 1).flat(1991, gauge, 1);
  g.flag(1991, 20, 6, 'E');
  const TablesRun run = run_tables(g, 1990, 1991);
  const std::vector<std::string>& l = run.lines;
  std::size_t heading = 0;
  while (heading < l.size() && l[heading].rfind(" Months  ", 0) != 0) ++heading;
  ASSERT_LT(heading + 8, l.size());
  std::string numbers = " Months  ";
  for (int gauge = 1; gauge <= kMaxGauges; ++gauge) {
    numbers += (gauge < 10 ? "    " : "   ") + std::to_string(gauge);
  }
  EXPECT_EQ(l[heading], numbers);
  const std::string& june = l[heading + 7];
  EXPECT_EQ(june.size(), 10u + 5u * kMaxGauges);
  EXPECT_EQ(june.substr(0, 15), "    6       100");
  EXPECT_EQ(june.substr(june.size() - 10), "  100   50");
  EXPECT_EQ(l[heading].size() + 1, june.size());
}

TEST(CompletenessTables, NoPossibleValueShowsZero) {
  Gauges none(0);
  const TablesRun empty = run_tables(none, 1950, 1959);
  std::vector<std::string> rows;
  for (int year = 1899; year <= 2089; year += 10) rows.push_back(zero_row(year));
  const std::vector<std::string> expected = year_table(rows, 0);
  EXPECT_EQ(std::vector<std::string>(empty.lines.begin(), empty.lines.begin() + expected.size()),
            expected);
  const std::size_t months = expected.size() + 4;
  EXPECT_EQ(empty.lines[months], " Months  ");
  EXPECT_EQ(empty.lines[months + 2], "    1");
  EXPECT_EQ(empty.lines[months + 13], "   12");

  Gauges two(2);
  two.flat(1950, 1, 3).flat(1950, 2, 3);
  const TablesRun backwards = run_tables(two, 1951, 1950);  // a window without years
  EXPECT_EQ(backwards.by_month(1, 1), 0);
  EXPECT_EQ(backwards.by_month(12, 2), 0);
  EXPECT_EQ(backwards.by_slot[slot(1950) - 1], 100);
}

}  // namespace
}  // namespace tovrin
