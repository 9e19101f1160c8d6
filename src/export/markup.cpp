#include "export/markup.h"

#include <array>
#include <charconv>
#include <cmath>

#include "text/utf8.h"

namespace tovrin {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A character an exported file does not keep: a control character other
// than the tab (XML cannot hold most of them), and the two noncharacters
// U+FFFE and U+FFFF.
bool unwanted(char32_t code) {
  return (code < 0x20 && code != U'\t') || code == 0x7F || code == 0xFFFE || code == 0xFFFF;
}

// What append_references does with a byte: appends it as it is, writes
// its reference, or (when only plain text is taken) gives up.
enum class Byte : unsigned char { kPlain, kReference, kNotPlain };
constexpr std::array<Byte, 256> kBytes = [] {
  std::array<Byte, 256> bytes{};
  for (int c = 0; c < 256; ++c) bytes[c] = c >= 0x20 && c <= 0x7E ? Byte::kPlain : Byte::kNotPlain;
  for (unsigned char c : {'&', '<', '>', '"', '\''}) bytes[c] = Byte::kReference;
  return bytes;
}();

std::string_view reference(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return "&#39;";
  }
}

// Appends `s` with & < > " and ' written as references, the runs between
// them whole.  When `plain_only` holds, stops and returns false at the
// first byte that is not printable ASCII (with part of `s` appended).
bool append_references(std::string& out, std::string_view s, bool plain_only) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Byte kind = kBytes[static_cast<unsigned char>(s[i])];
    if (kind == Byte::kPlain) continue;
    if (kind == Byte::kNotPlain) {
      if (plain_only) return false;
      continue;
    }
    out.append(s.substr(run, i - run));
    out += reference(s[i]);
    run = i + 1;
  }
  out.append(s.substr(run));
  return true;
}

}  // namespace

bool plain_ascii(std::string_view s) {
  for (char c : s) {
    if (c < 0x20 || c > 0x7E) return false;  // char may be signed: bytes >= 0x80 are < 0
  }
  return true;
}

std::string clean_text(std::string_view s) {
  if (plain_ascii(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    char32_t code = 0;
    const std::size_t n = static_cast<std::size_t>(utf8_character(s, 0, &code));
    if (n == 0 || unwanted(code)) {
      out += kReplacement;
      s.remove_prefix(n == 0 ? 1 : n);
    } else {
      out.append(s.substr(0, n));
      s.remove_prefix(n);
    }
  }
  return out;
}

std::string xml_escape(std::string_view s) {
  std::string out;
  append_escaped(out, s);
  return out;
}

void append_escaped(std::string& out, std::string_view s) {
  // Plain text in one pass, the runs between references appended whole
  // (most labels, every colour and number have none); any other text is
  // cleaned first.
  const std::size_t start = out.size();
  if (!append_references(out, s, true)) {
    out.resize(start);
    append_references(out, clean_text(s), false);
  }
}

void append_fixed(std::string& out, double x, int decimals) {
  if (!std::isfinite(x)) return;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return;
  // A value that rounds to zero is written without a sign: "0.0", never "-0.0".
  const char* begin = buffer;
  if (*begin == '-' && std::string_view(buffer + 1, result.ptr).find_first_not_of("0.") ==
                           std::string_view::npos) {
    ++begin;
  }
  out.append(begin, static_cast<std::size_t>(result.ptr - begin));
}

std::string fixed_text(double x, int decimals) {
  std::string out;
  append_fixed(out, x, decimals);
  return out;
}

}  // namespace tovrin
