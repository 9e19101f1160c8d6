// The CSV layer: how lines split into fields, and which lines are refused.
#include "import/csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tovrin::import {
namespace {

using Fields = std::vector<std::string>;

// The rows of `text` with their line numbers.
std::vector<std::pair<int, Fields>> rows(const std::string& text) {
  std::istringstream in(text);
  CsvReader reader(in);
  std::vector<std::pair<int, Fields>> out;
  Fields fields;
  while (reader.next(&fields)) out.emplace_back(reader.line(), fields);
  return out;
}

// The refusal for `text`, as "line N: message"; "" when there is none.
std::string refusal(const std::string& text) {
  try {
    rows(text);
  } catch (const ImportError& e) {
    return "line " + std::to_string(e.line) + ": " + e.message;
  }
  return "";
}

TEST(CsvReader, SplitsFields) {
  static const struct {
    const char* line;
    Fields fields;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"  a ,\tb\t, c  ", {"a", "b", "c"}},
      {"a,,b,", {"a", "", "b", ""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {" \" kept \" , x", {" kept ", "x"}},  // blanks inside quotes stay
      {"\"\",x", {"", "x"}},
      {"x\"y,z", {"x\"y", "z"}},  // a quote inside an unquoted field is a character
      {"LONGMONT 2 E,1950", {"LONGMONT 2 E", "1950"}},
  };
  for (const auto& c : cases) {
    const auto got = rows(std::string(c.line) + "\n");
    ASSERT_EQ(got.size(), 1u) << c.line;
    EXPECT_EQ(got[0].second, c.fields) << c.line;
  }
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

TEST(CsvReader, RefusesMalformedLines) {
  EXPECT_EQ(refusal("a,b\n\"open,c\n"), "line 2: a quoted field has no closing quote");
  EXPECT_EQ(refusal("\"a\" b,c\n"), "line 1: text after the closing quote of a field");
  EXPECT_EQ(refusal("ok\n" + std::string(kMaxLineLength, 'x') + "\r\n"), "");
  EXPECT_EQ(refusal("ok\n" + std::string(kMaxLineLength + 1, 'x') + "\n"),
            "line 2: the line is longer than 4096 characters");
  EXPECT_EQ(refusal(std::string(kMaxLineLength, 'x') + "\ry\n"),
            "line 1: the line is longer than 4096 characters");
}

TEST(Printable, EscapesEverythingButPrintableAscii) {
  EXPECT_EQ(printable("Z\xC3\xBC"
                      "rich"),
            "\"Z\\xC3\\xBCrich\"");
  EXPECT_EQ(printable("a\x1b[2Jb\t"), "\"a\\x1B[2Jb\\x09\"");
}

}  // namespace
}  // namespace tovrin::import
