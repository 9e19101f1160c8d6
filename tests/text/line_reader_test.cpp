#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "text/answers.h"

namespace tovrin {
namespace {

std::vector<std::string> read_all(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; read_text_line(in, line);) lines.push_back(line);
  return lines;
}

TEST(LineReader, LinesWithoutTheirEnds) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(read_all(""), Lines{});
  EXPECT_EQ(read_all("\n"), Lines{""});
  EXPECT_EQ(read_all("a\r\nb\n\nc"), (Lines{"a", "b", "", "c"}));
  EXPECT_EQ(read_all("a\rb\r\r\n"), Lines{"a\rb\r"});  // only one CR before the LF goes
  EXPECT_EQ(read_all(std::string("x\0y\n", 4)), Lines{std::string("x\0y", 3)});
}

TEST(LineReader, KeepsTheStartOfALongLineAndGoesOnAfterIt) {
  const std::string head(kLineKept, 'h');
  const std::vector<std::string> lines = read_all(head + std::string(100000, 't') + "\nnext\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], head);
  EXPECT_EQ(lines[1], "next");
}

// Answers: the blanks before a value are skipped however many there are,
// and the end of the input met among them is the end of a line of blanks.
TEST(LineReader, AfterBlanks) {
  std::istringstream in(std::string(10000, ' ') + "\t 3, 4\n  \n" + std::string(5000, ' '));
  std::string line;
  ASSERT_TRUE(read_text_line_after_blanks(in, line));
  EXPECT_EQ(line, "3, 4");
  ASSERT_TRUE(read_text_line_after_blanks(in, line));
  EXPECT_EQ(line, "");
  ASSERT_TRUE(read_text_line_after_blanks(in, line));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(read_text_line_after_blanks(in, line));
}

TEST(CutText, NeverSplitsAUtf8Character) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string cut;
  };
  const std::string e_acute = "\xc3\xa9";              // 2 bytes
  const std::string en_dash = "\xe2\x80\x93";          // 3 bytes
  const std::string gauge = "\xf0\x9f\x8c\xa7";        // 4 bytes
  const std::vector<Case> cases = {
      {"short", 65, "short"},
      {std::string(65, 'x'), 65, std::string(65, 'x')},
      {std::string(70, 'x'), 65, std::string(65, 'x')},
      {std::string(64, 'x') + e_acute, 65, std::string(64, 'x')},
      {std::string(63, 'x') + e_acute + "y", 65, std::string(63, 'x') + e_acute},
      {std::string(63, 'x') + en_dash, 65, std::string(63, 'x')},
      {std::string(62, 'x') + gauge, 65, std::string(62, 'x')},
      {std::string(61, 'x') + gauge + "!", 65, std::string(61, 'x') + gauge},
      {"Z" + e_acute + "rich", 2, "Z"},
      {std::string(70, '\x80'), 65, std::string(65, '\x80')},  // not UTF-8: cut at the width
  };
  for (const Case& c : cases) EXPECT_EQ(cut_text(c.text, c.width), c.cut) << c.text;
}

TEST(Trim, TrailingOrBothEndsAndNothingElse) {
  const struct {
    std::string in, trailing, both;
  } cases[] = {
      {"   BYERS ", "   BYERS", "BYERS"},
      {"    ", "", ""},
      {"", "", ""},
      {"A B", "A B", "A B"},
      {" \tTAB\t ", " \tTAB\t", "\tTAB\t"},  // blanks only, tabs stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trim_trailing(c.in), c.trailing) << c.in;
    EXPECT_EQ(trim_blanks(c.in), c.both) << c.in;
  }
}

// Lines of exactly the kept length, with and without a line end, and a
// long last line without one.
TEST(LineReader, LinesAtTheKeptLength) {
  using Lines = std::vector<std::string>;
  const std::string full(kLineKept, 'f');
  EXPECT_EQ(read_all(full + "\n" + full), (Lines{full, full}));
  EXPECT_EQ(read_all(full + "\r\nz"), (Lines{full, "z"}));
  EXPECT_EQ(read_all(full + "more"), Lines{full});
  EXPECT_EQ(read_all("\n" + full + "x\n\n"), (Lines{"", full, ""}));
}

}  // namespace
}  // namespace tovrin
