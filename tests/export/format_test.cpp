// The text of the exported files: numbers, CSV fields, clean and escaped
// text, axis ticks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "export/csv.h"
#include "export/csv_reader.h"
#include "export/markup.h"
#include "export/svg.h"

namespace tovrin {
namespace {

// Non-finite inputs are used in several tests below; each of them is expected to produce empty
// text.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The helper appends to an empty string, so each check sees only the text that append_real itself
// produces.
std::string real(float x) {
  std::string s;
  csv::append_real(s, x);
  return s;
}

// NaN and both infinities give an empty cell, and -0 prints as plain 0.
TEST(CsvReal, ShortestTextThatReadsBackAsTheSameFloat) {
  const struct {
    float x;
    const char* text;
  } cases[] = {
      {0.0f, "0"},        {-0.0f, "0"},         {1.0f, "1"},
      {0.1f, "0.1"},      {-2.5f, "-2.5"},      {287.3793f, "287.3793"},
      {1.0E10f, "1e+10"}, {16777216.0f, "16777216"}, {3.4028235E38f, "3.4028235e+38"},
      {1.0E-6f, "1e-06"}, {kNaN, ""},           {kInf, ""},
      {-kInf, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(real(c.x), c.text) << c.x;
  // Every text reads back as the same 32-bit value.
  for (float x : {0.1f, 1.0f / 3.0f, 98.64f, 7.0E-39f, 123456.78f, -0.0040f}) {
    // Each text goes back through strtof and must give the identical float. The case list includes
    // a subnormal, 7.0E-39f.
    EXPECT_EQ(std::strtof(real(x).c_str(), nullptr), x) << real(x);
  }
  // A table's cells too: a bias of -0 is 0.
  std::ostringstream out;
  {
    // The table lives in an inner block, and the stream is read only after that block closes.
    csv::Table t(out, {"bias"});
    t.end_header();
    t.real(-0.0f).end_row();
    // A double -0.0 also prints as 0, not "-0".
    t.real(-0.0).end_row();
  }
  // The header and every row end in CRLF.
  EXPECT_EQ(out.str(), "bias\r\n0\r\n0\r\n");
}

TEST(CsvTable, HeaderRowsQuotingAndEmptyCells) {
  std::ostringstream out;
  {
    csv::Table t(out, {"gauge", "label", "value"});
    t.end_header();
    t.text("A").text("PLAIN").real(1.5f).end_row();
    // A field holding a comma is quoted, and the NaN value leaves its cell empty.
    t.text("B").text("WITH,COMMA").real(kNaN).end_row();
    // Quotes inside a field are doubled and the whole field is quoted: SAY "HI" becomes "SAY
    // ""HI""".
    t.text("C").text("SAY \"HI\"").integer(-12).end_row();
    // empty() writes no characters between the commas, and boolean(true) writes the word true.
    t.text("D").empty().boolean(true).end_row();
  }
  EXPECT_EQ(out.str(),
            "gauge,label,value\r\n"
            "A,PLAIN,1.5\r\n"
            "B,\"WITH,COMMA\",\r\n"
            "C,\"SAY \"\"HI\"\"\",-12\r\n"
            "D,,true\r\n");
  // The reader parses the text back. Row indices count from 0 after the header, so row 1 is the B
  // row.
  const testing::CsvTable back = testing::read_csv(out.str());
  ASSERT_TRUE(back.well_formed);
  EXPECT_EQ(back.at(1, "label"), "WITH,COMMA");
  EXPECT_EQ(back.at(2, "label"), "SAY \"HI\"");
}

// A long table reaches the stream in chunks, whole.
TEST(CsvTable, ALongTableArrivesWhole) {
  std::ostringstream out;
  std::string expected = "n\r\n";
  {
    csv::Table t(out, {"n"});
    t.end_header();
    for (int k = 0; k < 40000; ++k) {
      t.integer(k).end_row();
      expected += std::to_string(k) + "\r\n";
      // Halfway through the loop, some text must already be in the stream while the table is still
      // open.
      if (k == 20000) {
        EXPECT_GT(out.str().size(), 0u) << "written before the end";
      }
    }
  }
  // The chunked writes must still join into exactly one line per row, in order.
  EXPECT_EQ(out.str(), expected);
}

TEST(CleanText, ValidUtf8WithoutControlCharacters) {
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  const struct {
    std::string in, out;
  } cases[] = {
      {"PLAIN 1", "PLAIN 1"},
      {"tab\tkept", "tab\tkept"},
      {"Pen-y-ffridd \xC3\xA2", "Pen-y-ffridd \xC3\xA2"},      // a two-byte letter
      {"\xE2\x80\x93 \xF0\x9F\x8C\xA7", "\xE2\x80\x93 \xF0\x9F\x8C\xA7"},  // three, four bytes
      {"LATIN1 \xE9T\xE9", "LATIN1 " + R + "T" + R},          // not UTF-8
      {"\xC0\xAF", R + R},                                     // an overlong form
      {"\xED\xA0\x80", R + R + R},                             // a surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},                     // beyond U+10FFFF
      {"cut \xE2\x80", "cut " + R + R},                        // a sequence cut short
      {std::string("nul\0bel\x07", 8) + "\r\n\x7F", "nul" + R + "bel" + R + R + R + R},
      {"\xEF\xBF\xBE", R},                                     // U+FFFE
  };
  // Each rejected byte becomes one U+FFFD. A tab is kept, but NUL, BEL, CR, LF and DEL are each
  // replaced.
  for (const auto& c : cases) EXPECT_EQ(clean_text(c.in), c.out) << c.in;
}

TEST(Markup, EscapingAndFixedNumbers) {
  // The apostrophe is written as the numeric reference &#39;.
  EXPECT_EQ(xml_escape("A<B & \"C\" 'D'>"), "A&lt;B &amp; &quot;C&quot; &#39;D&#39;&gt;");
  // A control character is replaced with U+FFFD rather than escaped.
  EXPECT_EQ(xml_escape("\x01"), "\xEF\xBF\xBD");
  // 2.25 is exactly halfway between 2.2 and 2.3, and the tie goes to the even digit.
  EXPECT_EQ(fixed_text(2.25, 1), "2.2");  // the exact value of the double decides
  // A bias that rounds to zero reads 0.0, whichever side it lies on.
  EXPECT_EQ(fixed_text(-0.04, 1), "0.0");
  EXPECT_EQ(fixed_text(-0.0, 1), "0.0");
  // A value that rounds to zero at 0 digits gives "0" with no minus sign.
  EXPECT_EQ(fixed_text(-0.4, 0), "0");
  EXPECT_EQ(fixed_text(-0.06, 1), "-0.1");
  EXPECT_EQ(fixed_text(-10.0, 0), "-10");
  // 1234.5 is another exact tie, and it rounds to the even 1234.
  EXPECT_EQ(fixed_text(1234.5, 0), "1234");
  EXPECT_EQ(fixed_text(kNaN, 2), "");
  EXPECT_EQ(fixed_text(-kInf, 2), "");
  std::string s = "x=";
  // append_number adds to the existing text and always writes one decimal.
  svg::append_number(s, -0.04);
  EXPECT_EQ(s, "x=0.0");
  const struct {
    double x;
    const char* text;
  } numbers[] = {{0.0, "0.0"}, {12.34, "12.3"}, {12.36, "12.4"}, {-3.96, "-4.0"},
                 {-0.06, "-0.1"}, {759.95, "760.0"}, {1234567.8, "1234567.8"}};
  // 759.95 must carry across every digit to 760.0.
  for (const auto& n : numbers) {
    std::string t;
    svg::append_number(t, n.x);
    EXPECT_EQ(t, n.text) << n.x;
  }
}

TEST(Ticks, NiceStepsWithinTheRange) {
  const struct {
    double lo, hi;
    int most;
    std::vector<double> ticks;
  } cases[] = {
      {1899, 2024, 8, {1900, 1920, 1940, 1960, 1980, 2000, 2020}},
      {1950, 1955, 8, {1950, 1951, 1952, 1953, 1954, 1955}},
      {-1.3, 2.9, 8, {-1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5}},
      {-1.3, 2.9, 5, {-1, 0, 1, 2}},
      {-0.27, 0.31, 6, {-0.2, -0.1, 0, 0.1, 0.2, 0.3}},
      {1950, 1950, 4, {1950}},
      {2, 1, 4, {}},
      {0, kInf, 4, {}},
  };
  // A reversed range or an infinite bound gives no ticks. Equal ends give the single value itself.
  for (const auto& c : cases) {
    const std::vector<double> got = svg::ticks(c.lo, c.hi, c.most);
    ASSERT_EQ(got.size(), c.ticks.size()) << c.lo << " " << c.hi;
    // The ticks are computed in floating point, so they are compared within 1e-9 rather than
    // exactly.
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.ticks[k], 1e-9);
  }
  // The decimals follow the step: one for 0.1, none for 20. A tiny negative remainder prints as
  // 0.0, not -0.0.
  EXPECT_EQ(svg::tick_text(0.30000000000000004, 0.1), "0.3");
  EXPECT_EQ(svg::tick_text(-2.7755575615628914e-17, 0.1), "0.0");
  EXPECT_EQ(svg::tick_text(1960, 20), "1960");
}

TEST(Ticks, TheTopOfAValueAxis) {
  const struct {
    double x, top;
  } cases[] = {{2600, 3000}, {2000, 2000}, {2001, 2500}, {13, 15}, {0.7, 0.8},
               {0, 1},       {-5, 1},      {kNaN, 1},    {99999, 100000}};
  // A value already on a nice number stays (2000), while 2001 rises to 2500 and 13 to 15. Zero,
  // negatives and NaN all give 1.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(svg::nice_ceiling(c.x), c.top) << c.x;
}

}  // namespace
}  // namespace tovrin
