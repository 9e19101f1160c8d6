#include "import/problems.h"

#include <algorithm>
#include <cstdio>

#include "text/utf8.h"

namespace tovrin::import {

void refuse(int line, std::string message) {
  throw ImportError{kImportRefused, {Problem{"", line, std::move(message)}}};
}

void Problems::set_file(const std::string& file) {
  if (file == file_) return;
  file_ = file;
  ++file_order_;
}

void Problems::add(int line, std::string message) {
  if (line != 0 && !lines_.insert({file_order_, line}).second) return;
  problems_.push_back(Entry{file_order_, Problem{line > 0 ? file_ : "", line, std::move(message)}});
}

void Problems::throw_if_any() const {
  if (problems_.empty()) return;
  std::vector<Entry> sorted = problems_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    return a.file_order != b.file_order ? a.file_order < b.file_order
                                        : a.problem.line < b.problem.line;
  });
  ImportError error;
  for (Entry& e : sorted) error.problems.push_back(std::move(e.problem));
  throw error;
}

std::string printable(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t code = 0;
    const int length = utf8_character(text, pos, &code);
    if (length > 0 && !is_control(code)) {
      out.append(text, pos, static_cast<std::size_t>(length));
      pos += static_cast<std::size_t>(length);
      continue;
    }
    // One byte at a time: a control character, or a byte that is not UTF-8.
    const int bytes = length > 0 ? length : 1;
    for (int k = 0; k < bytes; ++k, ++pos) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[pos]));
      out += hex;
    }
  }
  return out + "\"";
}

}  // namespace tovrin::import
