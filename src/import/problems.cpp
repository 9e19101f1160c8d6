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

bool Problems::Entry::operator<(const Entry& other) const {
  if (file_order != other.file_order) return file_order < other.file_order;
  if (problem.line != other.problem.line) return problem.line < other.problem.line;
  return arrival < other.arrival;
}

void Problems::add(int line, std::string message) {
  if (line > 0) {
    const auto order = static_cast<std::size_t>(file_order_);
    if (lines_.size() <= order) lines_.resize(order + 1);
    std::vector<bool>& seen = lines_[order];
    const auto at = static_cast<std::size_t>(line);
    if (seen.size() <= at) seen.resize(std::max(at + 1, 2 * seen.size()), false);
    if (seen[at]) return;
    seen[at] = true;
  }
  Entry entry{file_order_, count_++, Problem{line > 0 ? file_ : "", line, std::move(message)}};
  if (kept_.size() < kProblemsShown) {
    kept_.push_back(std::move(entry));
    return;
  }
  const auto last = std::max_element(kept_.begin(), kept_.end());
  if (entry < *last) *last = std::move(entry);
}

void Problems::throw_if_any() const {
  if (count_ == 0) return;
  std::vector<Entry> sorted = kept_;
  std::sort(sorted.begin(), sorted.end());
  ImportError error;
  for (Entry& e : sorted) error.problems.push_back(std::move(e.problem));
  error.total = count_;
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
