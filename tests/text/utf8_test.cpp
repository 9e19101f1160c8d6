// UTF-8: which byte sequences are characters, cutting without splitting
// one, and text in the Windows code page read into UTF-8.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tovrin {
namespace {

TEST(Utf8, WellFormedSequencesOnly) {
  static const struct {
    const char* bytes;
    int length;     // of the first character; 0 when it is none
    char32_t code;  // when it is one
  } cases[] = {
      {"A", 1, 0x41},
      {"\xC3\xBC", 2, 0xFC},               // ü
      {"\xE2\x82\xAC", 3, 0x20AC},         // €
      {"\xF0\x9F\x8C\xA7", 4, 0x1F327},    // a cloud with rain
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},   // the last code point
      {"\x80", 0, 0},                      // a stray continuation byte
      {"\xC3", 0, 0},                      // a cut sequence
      {"\xC3(", 0, 0},                     // a lead byte before no continuation
      {"\xC0\xAF", 0, 0},                  // overlong "/"
      {"\xE0\x80\xAF", 0, 0},              // overlong "/" again
      {"\xED\xA0\x80", 0, 0},              // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},          // beyond U+10FFFF
      {"\xFF", 0, 0},
  };
  for (const auto& c : cases) {
    const std::string text = c.bytes;
    char32_t code = 0;
    EXPECT_EQ(utf8_character(text, 0, &code), c.length) << text;
    if (c.length > 0) {
      EXPECT_EQ(code, c.code) << text;
      std::string again;
      append_utf8(again, code);
      EXPECT_EQ(again, text) << text;
    }
    EXPECT_EQ(is_utf8(text), c.length > 0) << text;
  }
  EXPECT_TRUE(is_utf8(""));
  EXPECT_TRUE(is_utf8("Oxf\xC3\xB6rd, S\xC3\xA3o Jo\xC3\xA3o"));
  EXPECT_FALSE(is_utf8("Oxf\xF6rd"));
}

TEST(Utf8, ControlCharacters) {
  for (char32_t c : {0x00u, 0x09u, 0x1Bu, 0x1Fu, 0x7Fu, 0x80u, 0x9Bu, 0x9Fu}) {
    EXPECT_TRUE(is_control(c)) << static_cast<unsigned>(c);
  }
  for (char32_t c : {0x20u, 0x41u, 0x7Eu, 0xA0u, 0xFCu, 0x20ACu}) EXPECT_FALSE(is_control(c)) << static_cast<unsigned>(c);
}

TEST(Utf8, CutsNeverSplitACharacter) {
  static const struct {
    const char* text;
    std::size_t width;
    const char* cut;
  } cases[] = {
      {"Boulder", 10, "Boulder"},
      {"Boulder", 3, "Bou"},
      {"Z\xC3\xBCrich", 2, "Z"},          // ü would be split
      {"Z\xC3\xBCrich", 3, "Z\xC3\xBC"},
      {"a\xE2\x82\xAC", 3, "a"},          // € would be split
      {"a\xF0\x9F\x8C\xA7", 4, "a"},
      {"a\x80\x80\x80\x80\x80", 5, "a\x80\x80\x80\x80"},  // not UTF-8: cut at the width
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_utf8(c.text, c.width), c.cut) << c.text;
}

TEST(Utf8, WindowsCodePageReadIntoUtf8) {
  static const struct {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"Z\xFCrich", "Z\xC3\xBCrich"},
      {"S\xE3o Jo\xE3o", "S\xC3\xA3o Jo\xC3\xA3o"},
      {"\x80 5", "\xE2\x82\xAC 5"},                   // the euro sign
      {"\x8A\x9F", "\xC5\xA0\xC5\xB8"},               // Š Ÿ
      {"\x81\x8D", "\xEF\xBF\xBD\xEF\xBF\xBD"},       // undefined
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_from_windows_1252(c.bytes), c.utf8) << c.bytes;
    EXPECT_TRUE(is_utf8(utf8_from_windows_1252(c.bytes)));
  }
}

}  // namespace
}  // namespace tovrin
