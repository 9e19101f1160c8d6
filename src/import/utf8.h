// Reading UTF-8 one character at a time, for the messages and the file
// stems of tovrin-import, which take station names as users write them.
#pragma once

#include <cstddef>
#include <string_view>

namespace tovrin::import {

// The length (1 to 4) of the well-formed UTF-8 character that starts at
// text[pos], with its code point in *code; 0 when the bytes there are not
// one (a stray continuation byte, a cut or overlong sequence, a surrogate,
// a code point beyond U+10FFFF).  Requires pos < text.size().
int utf8_character(std::string_view text, std::size_t pos, char32_t* code);

}  // namespace tovrin::import
