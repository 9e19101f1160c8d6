#include "import/csv.h"

#include <algorithm>
#include <cstdio>

namespace tovrin::import {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits one line.  `pos` walks the line; each pass of the loop takes one
// field and the comma after it.
std::vector<std::string> split_fields(std::string_view text, int line) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  for (;;) {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    std::string field;
    if (pos < text.size() && text[pos] == '"') {
      for (++pos;; ++pos) {
        if (pos >= text.size()) refuse(line, "a quoted field has no closing quote");
        if (text[pos] != '"') {
          field.push_back(text[pos]);
        } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
          field.push_back('"');
          ++pos;
        } else {
          break;
        }
      }
      ++pos;
      while (pos < text.size() && is_blank(text[pos])) ++pos;
      if (pos < text.size() && text[pos] != ',')
        refuse(line, "text after the closing quote of a field");
    } else {
      const std::size_t comma = std::min(text.find(',', pos), text.size());
      field = trimmed(text.substr(pos, comma - pos));
      pos = comma;
    }
    fields.push_back(std::move(field));
    if (pos >= text.size()) return fields;
    ++pos;  // the comma
  }
}

[[noreturn]] void too_long(int line) {
  refuse(line, "the line is longer than " + std::to_string(kMaxLineLength) + " characters");
}

}  // namespace

void refuse(int line, std::string message) {
  throw ImportError{kImportRefused, line, std::move(message)};
}

bool CsvReader::read_line(std::string* text) {
  text->clear();
  std::streambuf* buf = in_.rdbuf();
  int c = buf->sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  ++line_;
  // One character beyond the limit is room for the CR of a CR LF line end.
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = buf->sbumpc()) {
    if (text->size() > kMaxLineLength) too_long(line_);
    text->push_back(static_cast<char>(c));
  }
  if (!text->empty() && text->back() == '\r') text->pop_back();
  if (text->size() > kMaxLineLength) too_long(line_);
  if (line_ == 1 && text->starts_with(kByteOrderMark)) text->erase(0, kByteOrderMark.size());
  return true;
}

bool CsvReader::next(std::vector<std::string>* fields) {
  std::string text;
  while (read_line(&text)) {
    if (trimmed(text).empty()) continue;
    *fields = split_fields(text, line_);
    return true;
  }
  return false;
}

std::string printable(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      out.push_back(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out + "\"";
}

}  // namespace tovrin::import
