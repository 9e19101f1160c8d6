// Text and numbers as the exported files write them: valid UTF-8 without
// control characters, escaped for XML and HTML, and fixed-point numbers that
// do not depend on the locale.
#pragma once

#include <string>
#include <string_view>

namespace tovrin {

// `s` as valid UTF-8 without control characters: each byte that does not
// belong to a well-formed UTF-8 sequence, each control character other than
// tab, and the noncharacters U+FFFE and U+FFFF become U+FFFD.  A label or
// a file name may hold any byte; what is written never breaks a table, an
// SVG or the page.
std::string clean_text(std::string_view s);

// True when every byte of `s` is a printable ASCII character (blank to
// tilde): such text is clean as it stands.
bool plain_ascii(std::string_view s);

// clean_text with & < > " and ' written as references, for XML and HTML
// text and attribute values.
std::string xml_escape(std::string_view s);
void append_escaped(std::string& out, std::string_view s);

// x with `decimals` digits after the point ("-0.5", "12.0"); a value that
// rounds to zero without a sign ("0.0" for -0.04); "" for a NaN or an
// infinite value.
std::string fixed_text(double x, int decimals);
void append_fixed(std::string& out, double x, int decimals);

}  // namespace tovrin
