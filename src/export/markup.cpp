#include "export/markup.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tovrin {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool continuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// Length of the well-formed UTF-8 sequence at the start of `s` (1 to 4), or
// 0 when there is none.  Follows the table of well-formed byte sequences
// of the Unicode standard: no overlong forms, no surrogates, nothing above
// U+10FFFF.
std::size_t sequence_length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80u) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80u, high = 0xBFu;  // range of the second byte
  if (c >= 0xC2u && c <= 0xDFu) {
    n = 2;
  } else if (c >= 0xE0u && c <= 0xEFu) {
    n = 3;
    if (c == 0xE0u) low = 0xA0u;
    if (c == 0xEDu) high = 0x9Fu;
  } else if (c >= 0xF0u && c <= 0xF4u) {
    n = 4;
    if (c == 0xF0u) low = 0x90u;
    if (c == 0xF4u) high = 0x8Fu;
  } else {
    return 0;
  }
  if (s.size() < n || b(1) < low || b(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (!continuation(b(i))) return 0;
  }
  return n;
}

bool unwanted(std::string_view sequence) {
  const unsigned char c = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return (c < 0x20u && c != '\t') || c == 0x7Fu;
  return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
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
    const std::size_t n = sequence_length(s);
    if (n == 0 || unwanted(s.substr(0, n))) {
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
  if (result.ec == std::errc()) out.append(buffer, result.ptr);
}

std::string fixed_text(double x, int decimals) {
  std::string out;
  append_fixed(out, x, decimals);
  return out;
}

}  // namespace tovrin
