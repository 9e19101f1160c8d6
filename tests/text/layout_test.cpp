#include "text/layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tovrin::fmt {
namespace {

std::string lay(const char* layout, std::vector<Item> items) {
  std::string out;
  Layout(layout).format(out, items);
  return out;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct WriteCase {
  const char* layout;
  std::vector<Item> items;
  const char* expected;
};

TEST(LayoutWrite, Table) {
  const char flag = '@';
  const std::vector<WriteCase> cases = {
      // Slashes: leading, trailing, between texts, alone.
      {"(/A/)", {"X"}, "\nX\n\n"},
      {"(//2X,A,I4//)", {"T", 7}, "\n\n  T   7\n\n\n"},
      {"(//)", {}, "\n\n\n"},
      {"(25(/),A//A/)", {"T", "H"}, "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nT\n\nH\n\n"},
      {"(A/A/A/)", {"a", "b", "c", " "}, "a\nb\nc\n\n \n\n"},
      {"(/1X,A,I5/)", {"DATA FOR YEAR", 1950}, "\n DATA FOR YEAR 1950\n\n"},
      // Stop at a data field without an item; literals before it are written.
      {"(I5,5X,20I5)", {1, 2, 3, 4}, "    1         2    3    4\n"},
      {"(' N=',I3,' M=',I3)", {5}, " N=  5 M=\n"},
      {"(A)", {}, "\n"},
      // Reversion to the last top-level group with its repeat count.
      {"(1(10(I5,3X)))",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       "    1       2       3       4       5       6       7       8       9      10\n"
       "   11      12\n"},
      {"(' HEAD'/1(1(3A8)))",
       {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD"},
       " HEAD\nAAAAAAAABBBBBBBBCCCCCCCC\nDDDDDDDD\n"},
      {"(1(3F6.1/))", {1.0f, 2.0f, 3.0f}, "   1.0   2.0   3.0\n\n"},
      {"(1(3F6.1/))", {1.0f, 2.0f, 3.0f, 4.0f}, "   1.0   2.0   3.0\n\n   4.0\n"},
      {"(I2,2(I2,'|'))", {1, 2, 3, 4, 5, 6}, " 1 2| 3|\n 4| 5|\n 6|\n"},
      {"(11I5)", {1, 2}, "    1    2\n"},
      // Repeated literal group.
      {"(/5('-')//' M ',I2)", {3}, "\n-----\n\n M  3\n"},
      // Asterisks on overflow, other fields unchanged.
      {"(1X,12(I5,A1))", {123456, flag, 7, flag}, " *****@    7@\n"},
      {"(I3)", {-100}, "***\n"},
      {"(I3)", {-99}, "-99\n"},
      // Text fields.
      {"(A3)", {"ABCDE"}, "ABC\n"},
      {"(A5)", {"AB"}, "   AB\n"},
      {"(A8,2I5,F8.0)", {"   RAIN1", 1920, 1990, 850.0f}, "   RAIN1 1920 1990    850.\n"},
      // Trailing nX leaves nothing at the end of a line.
      {"(11X,A,3X)", {"x"}, "           x\n"},
      {"(3X,2(9X,A1))", {":", ":"}, "            :         :\n"},
      // Fixed point.
      {"(F6.0)", {0.4f}, "    0.\n"},
      {"(F7.0)", {-999.0f}, "  -999.\n"},
      {"(F10.4)", {0.0f}, "    0.0000\n"},
      {"(F5.2)", {0.125f}, " 0.12\n"},  // exact tie goes to even
      {"(F5.2)", {0.375f}, " 0.38\n"},
      {"(F3.2)", {0.5f}, ".50\n"},   // leading zero dropped only when needed
      {"(F4.2)", {-0.5f}, "-.50\n"},
      {"(F6.2)", {-0.001f}, "  0.00\n"},  // no minus sign on a value that rounds to 0
      {"(F8.1)", {-0.04f}, "     0.0\n"},
      {"(F4.0)", {-0.2f}, "  0.\n"},
      {"(F7.2)", {12345.6f}, "*******\n"},
      {"(F7.2)", {1234.567f}, "1234.57\n"},
      {"(2F12.4)", {1.41421f, -0.5f}, "      1.4142     -0.5000\n"},
      {"(F6.0,' |',F7.0,A1)", {37.0f, 255.0f, "*"}, "   37. |   255.*\n"},
      {"(F10.0)", {10.0f}, "       10.\n"},
      // Not-a-number and infinities.
      {"(F7.2)", {kNaN}, "    NaN\n"},
      {"(F12.4)", {kInf}, "    Infinity\n"},
      {"(F9.2)", {-kInf}, "-Infinity\n"},
      {"(F6.2)", {-kInf}, "  -Inf\n"},
      {"(F3.0)", {kInf}, "Inf\n"},
      {"(F3.0)", {-kInf}, "***\n"},
      {"(G15.4)", {kNaN}, "            NaN\n"},
      // General.
      {"(I6,G15.4)", {3, 123.456f}, "     3      123.5    \n"},
      {"(G15.4)", {12345.67f}, "     0.1235E+05\n"},
      {"(G15.4)", {1.0E10f}, "     0.1000E+11\n"},
      {"(G15.4)", {0.0f}, "      0.000    \n"},
      {"(G15.4)", {9999.7f}, "     0.1000E+05\n"},
      {"(G15.4)", {0.099999f}, "     0.1000    \n"},
      {"(G15.4)", {0.0999f}, "     0.9990E-01\n"},
      {"(G15.4)", {-2.5f}, "     -2.500    \n"},
      {"(G15.4)", {1.0f}, "      1.000    \n"},
      {"(G15.4)", {1.5e-30f}, "     0.1500E-29\n"},
  };
  for (const WriteCase& c : cases) {
    EXPECT_EQ(lay(c.layout, c.items), c.expected) << c.layout;
  }
}

// Fw.d digits come from integer arithmetic on the float's exact binary
// value; they must equal the shortest-free exact decimal conversion of the
// standard library (ties to even) for every width of value and of d.
TEST(LayoutWrite, FixedDigitsEqualTheExactDecimalConversion) {
  auto expected = [](float v, int w, int d) {
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(v)),
                           std::chars_format::fixed, d);
    std::string digits(buf, r.ptr);
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    std::string field = (v < 0 && !zero ? "-" : "") + digits + (d == 0 ? "." : "");
    return std::string(static_cast<std::size_t>(w) - field.size(), ' ') + field;
  };
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::uint32_t> bits(0u, 0xffffffffu);
  std::vector<float> values = {0.0f, -0.0f, 0.5f, 1.0f, -999.0f, 16777215.0f, 8.5e9f, 1.0e-40f};
  for (int k = 0; k < 3000; ++k) {
    // Magnitudes from about 1e-12 to 1e10, every mantissa pattern.
    const std::uint32_t exponent = 87u + bits(rng) % 70u;
    values.push_back(std::bit_cast<float>((bits(rng) & 0x807fffffu) | (exponent << 23)));
  }
  for (int d = 0; d <= 9; ++d) {
    for (int r = 0; r < 300; ++r) {  // exact ties: (2r + 1) / 2**(d + 1)
      values.push_back(static_cast<float>(2 * r + 1) / static_cast<float>(2 << d));
    }
  }
  for (float v : values) {
    for (int d = 0; d <= 9; ++d) {
      std::string out;
      put_fixed(out, v, 60, d);
      ASSERT_EQ(out, expected(v, 60, d)) << v << " with " << d << " decimals";
    }
  }
}

TEST(LayoutWrite, MalformedLayoutIsAProgrammingError) {
  EXPECT_THROW(Layout("I5"), std::logic_error);
  EXPECT_THROW(Layout("(I5"), std::logic_error);
  EXPECT_THROW(Layout("('abc)"), std::logic_error);
  EXPECT_THROW(Layout("(Q5)"), std::logic_error);
  // Items that a layout without data fields could never take.
  EXPECT_THROW(lay("('x')", {1}), std::logic_error);
}

TEST(ListLine, Rules) {
  std::vector<Item> banner = {"              *************************************************  "};
  EXPECT_EQ(list_line(banner).size(), 66u);
  EXPECT_EQ(list_line(std::vector<Item>{}), " ");
  EXPECT_EQ(list_line(std::vector<Item>{" ? "}), "  ? ");
  EXPECT_EQ(list_line(std::vector<Item>{"?"}), " ?");
  EXPECT_EQ(list_line(std::vector<Item>{" IFAULT =", 8}), "  IFAULT = 8");
  EXPECT_EQ(list_line(std::vector<Item>{" A", " B"}), "  A B");
}

struct ReadCase {
  const char* layout;
  const char* line;
  std::vector<int> ints;  // expected integer targets in order
  std::vector<float> reals;
};

TEST(LayoutRead, NumericFields) {
  const std::vector<ReadCase> cases = {
      {"(10X,2I5,F8.0)", "050848     1895 1997   1672.", {1895, 1997}, {1672.0f}},
      {"(10X,2I5,F8.0)", "G7        1920 1990 850", {1920, 1990}, {850.0f}},
      {"(10X,2I5,F8.0)", "", {0, 0}, {0.0f}},                     // short line: blanks
      {"(10X,2I5,F8.0)", "          1 2 3  -5    1.5E2", {123, -5}, {150.0f}},
      {"(10X,2I5,F8.2)", "          +1920 1990  12345", {1920, 1990}, {123.45f}},
      {"(10X,2I5,F8.2)", "          19201990 1.5d+1", {19201, 9901}, {5.0f}},
  };
  for (const ReadCase& c : cases) {
    int a = -1, b = -1;
    float r = -1.0f;
    std::vector<Target> targets = {&a, &b, &r};
    ReadError err;
    ASSERT_TRUE(Layout(c.layout).read(c.line, targets, &err)) << c.line;
    EXPECT_EQ(a, c.ints[0]) << c.line;
    EXPECT_EQ(b, c.ints[1]) << c.line;
    EXPECT_FLOAT_EQ(r, c.reals[0]) << c.line;
  }
}

TEST(LayoutRead, YearlyRecordWithFlags) {
  Layout record("(8X,I5,1X,12(I4,A1))");
  std::string line = "480270   1931    1    6@   7+  15   40   49   21   44   28   34    4    3 ";
  int year = 0;
  int values[12];
  char flags[12];
  std::vector<Target> targets = {&year};
  for (int k = 0; k < 12; ++k) {
    targets.emplace_back(&values[k]);
    targets.emplace_back(&flags[k]);
  }
  ReadError err;
  ASSERT_TRUE(record.read(line, targets, &err));
  EXPECT_EQ(year, 1931);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(flags[0], ' ');
  EXPECT_EQ(values[1], 6);
  EXPECT_EQ(flags[1], '@');
  EXPECT_EQ(flags[2], '+');
  EXPECT_EQ(values[11], 3);
  EXPECT_EQ(flags[11], ' ');
  // A record cut short reads the missing columns as blanks.
  ASSERT_TRUE(record.read("480270   1931    1", targets, &err));
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(flags[11], ' ');
}

TEST(LayoutRead, ErrorsNameTheField) {
  Layout header("(10X,2I5,F8.0)");
  int a = 0, b = 0;
  float r = 0;
  std::vector<Target> targets = {&a, &b, &r};
  const std::vector<std::pair<const char*, int>> bad = {
      {"          19X0 1990    850.", 11},
      {"          1920 19\t0    850.", 16},
      {"          1920 1990    8A0.", 21},
      {"          1920 1990    1.E+", 21},
      {"          -    1990    850.", 11},
      {"          1920 1990   1.E99", 21},
  };
  for (auto [line, column] : bad) {
    ReadError err;
    EXPECT_FALSE(header.read(line, targets, &err)) << line;
    EXPECT_EQ(err.first_column, column) << line;
  }
  Layout wide("(I12)");
  std::vector<Target> one = {&a};
  ReadError err;
  EXPECT_FALSE(wide.read("99999999999", one, &err));
}

TEST(LayoutRead, TextFields) {
  Layout names("(A40)");
  std::string name;
  std::vector<Target> targets = {&name};
  ReadError err;
  ASSERT_TRUE(names.read("RAIN1.DAT", targets, &err));
  EXPECT_EQ(name, "RAIN1.DAT" + std::string(31, ' '));
  ASSERT_TRUE(names.read(std::string(45, 'x'), targets, &err));
  EXPECT_EQ(name, std::string(40, 'x'));
}

}  // namespace
}  // namespace tovrin::fmt
