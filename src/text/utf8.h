// UTF-8, in one place for every module: reading one character, checking a
// whole text, cutting a text without splitting a character, and reading
// text written in the older Windows code page for Western languages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovrin {

// The length (1 to 4) of the well-formed UTF-8 character that starts at
// text[pos], with its code point in *code; 0 when the bytes there are not
// one (a stray continuation byte, a cut or overlong sequence, a surrogate,
// a code point beyond U+10FFFF).  Requires pos < text.size().
int utf8_character(std::string_view text, std::size_t pos, char32_t* code);

// True when the whole of `text` is well-formed UTF-8.
bool is_utf8(std::string_view text);

// True for the control characters: U+0000 to U+001F, U+007F (DEL) and
// U+0080 to U+009F (the C1 controls, which can drive a terminal too).
bool is_control(char32_t code);

// Appends the UTF-8 bytes of `code` (at most U+10FFFF, not a surrogate).
void append_utf8(std::string& out, char32_t code);

// The first `width` bytes of `text`, or fewer: a UTF-8 character that
// would not fit whole is left out, never split.  Bytes that are not UTF-8
// are cut at `width`.
std::string cut_utf8(std::string_view text, std::size_t width);

// `text` read as Windows-1252 (ISO 8859-1 with printable characters in
// place of most C1 controls), written in UTF-8: "Z\xFCrich" becomes
// "Zürich".  The five bytes that code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become U+FFFD.
std::string utf8_from_windows_1252(std::string_view text);

}  // namespace tovrin
