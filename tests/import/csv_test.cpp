// The CSV layer: how lines split into fields, which separator is taken, and
// which lines cannot be split.
#include "import/csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tovrin::import {
namespace {

using Fields = std::vector<std::string>;

// The rows of `text` with their line numbers; a line that cannot be split
// gives its problem as its one field.
std::vector<std::pair<int, Fields>> rows(const std::string& text,
                                         char separator = kDetectSeparator) {
  std::istringstream in(text);
  CsvReader reader(in, separator);
  std::vector<std::pair<int, Fields>> out;
  CsvRow row;
  while (reader.next(&row)) {
    out.emplace_back(row.line, row.problem.empty() ? row.fields : Fields{"! " + row.problem});
  }
  return out;
}

TEST(CsvReader, SplitsFields) {
  static const struct {
    const char* line;
    char separator;
    Fields fields;
  } cases[] = {
      {"a,b,c", ',', {"a", "b", "c"}},
      {"  a ,\tb\t, c  ", ',', {"a", "b", "c"}},
      {"a,,b,", ',', {"a", "", "b", ""}},
      {"\"a,b\",c", ',', {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",x", ',', {"say \"hi\"", "x"}},
      {" \" kept \" , x", ',', {" kept ", "x"}},  // blanks inside quotes stay
      {"\"\",x", ',', {"", "x"}},
      {"x\"y,z", ',', {"x\"y", "z"}},  // a quote inside an unquoted field is a character
      {"LONGMONT 2 E,1950", ',', {"LONGMONT 2 E", "1950"}},
      {"a;14,2; c ", ';', {"a", "14,2", "c"}},
      {"\"a;b\";c", ';', {"a;b", "c"}},
      {"a\t14,2\t\tc ", '\t', {"a", "14,2", "", "c"}},  // tabs separate, blanks are dropped
      {" a \t b", '\t', {"a", "b"}},
  };
  for (const auto& c : cases) {
    const auto got = rows(std::string(c.line) + "\n", c.separator);
    ASSERT_EQ(got.size(), 1u) << c.line;
    EXPECT_EQ(got[0].second, c.fields) << c.line;
  }
}

TEST(CsvReader, TakesTheSeparatorFromTheFirstLine) {
  static const struct {
    const char* text;
    char separator;
  } cases[] = {
      {"station,year,month,value\nA;1;2;3\n", ','},
      {"station;year;month;value\nA,1,2,3\n", ';'},
      {"station\tyear\tmonth\tvalue\n", '\t'},
      {"\n\n  \nstation;year,month;value\n", ';'},  // the first line that is not blank
      {"\"a;b;c\",d\n", ','},                       // separators in quotes do not count
      {"station\n", ','},
      {"a,b;c\n", ','},  // as often: the comma first, then the semicolon
      {"a;b\tc\n", ';'},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    CsvReader reader(in);
    EXPECT_EQ(reader.separator(), kDetectSeparator);
    CsvRow row;
    ASSERT_TRUE(reader.next(&row)) << c.text;
    EXPECT_EQ(reader.separator(), c.separator) << c.text;
  }
  EXPECT_EQ(separator_name('\t'), "tab");
  EXPECT_EQ(separator_name(';'), ";");
}

TEST(CsvReader, LineEndsBlankLinesAndByteOrderMark) {
  const auto got = rows("\xEF\xBB\xBFstation,year\r\n\r\n   \t\nA,1950\r\n\nB,1951");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], (std::pair<int, Fields>{1, {"station", "year"}}));
  EXPECT_EQ(got[1], (std::pair<int, Fields>{4, {"A", "1950"}}));
  EXPECT_EQ(got[2], (std::pair<int, Fields>{6, {"B", "1951"}}));  // no final line end
  // A byte-order mark anywhere else is data.
  EXPECT_EQ(rows("a\n\xEF\xBB\xBF"
                 "b\n")[1]
                .second,
            Fields{"\xEF\xBB\xBF"
                   "b"});
}

TEST(CsvReader, LinesThatCannotBeSplitAreReportedAndReadingGoesOn) {
  const std::string long_line(kMaxLineLength + 1, 'x');
  const auto got = rows("a,b\n\"open,c\n\"a\" b,c\n" + std::string(kMaxLineLength, 'x') +
                        "\r\n" + long_line + "\n" + std::string(kMaxLineLength, 'x') +
                        "\ry\nlast,one\n");
  const std::vector<std::pair<int, Fields>> want = {
      {1, {"a", "b"}},
      {2, {"! a quoted field has no closing quote"}},
      {3, {"! text after the closing quote of a field"}},
      {4, {std::string(kMaxLineLength, 'x')}},
      {5, {"! the line is longer than 4096 characters"}},
      {6, {"! the line is longer than 4096 characters"}},
      {7, {"last", "one"}},
  };
  EXPECT_EQ(got, want);
}

TEST(Printable, EscapesControlsAndBytesThatAreNotUtf8) {
  static const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Z\xC3\xBCrich", "\"Z\xC3\xBCrich\""},           // UTF-8 letters stay
      {"Oxf\xC3\xB6rd \xE2\x82\xAC", "\"Oxf\xC3\xB6rd \xE2\x82\xAC\""},
      {"a\x1b[2Jb\t", "\"a\\x1B[2Jb\\x09\""},           // control characters do not
      {"\xC2\x9B" "1m", "\"\\xC2\\x9B1m\""},            // nor C1 controls
      {"Z\xFCrich", "\"Z\\xFCrich\""},                  // Latin-1, not UTF-8
      {"\xC3", "\"\\xC3\""},                            // a cut sequence
      {"\xE0\x80\xAF", "\"\\xE0\\x80\\xAF\""},          // an overlong one
      {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},          // a surrogate
      {"\x7F", "\"\\x7F\""},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace tovrin::import
