#include "import/csv.h"

#include <algorithm>
#include <array>

namespace tovrin::import {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};

// Splits lines on one separator; blanks around a field are dropped, and so
// are tabs unless they separate.
class LineSplitter {
 public:
  explicit LineSplitter(char separator) : separator_(separator) {}

  // The fields of `text`, or "" fields and the reason in *problem.  `pos`
  // walks the line; each pass of the loop takes one field and the separator
  // after it.
  std::vector<std::string> split(std::string_view text, std::string* problem) const {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
      pos = skip_blanks(text, pos);
      std::string field;
      if (pos < text.size() && text[pos] == '"') {
        if (!quoted(text, &pos, &field, problem)) return {};
      } else {
        const std::size_t end = std::min(text.find(separator_, pos), text.size());
        field = trimmed(text.substr(pos, end - pos));
        pos = end;
      }
      fields.push_back(std::move(field));
      if (pos >= text.size()) return fields;
      ++pos;  // the separator
    }
  }

 private:
  bool is_blank(char c) const { return c == ' ' || (c == '\t' && separator_ != '\t'); }

  std::size_t skip_blanks(std::string_view text, std::size_t pos) const {
    while (pos < text.size() && is_blank(text[pos])) ++pos;
    return pos;
  }

  std::string_view trimmed(std::string_view s) const {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
  }

  // Reads the quoted field that starts at *pos up to the separator after it.
  bool quoted(std::string_view text, std::size_t* pos, std::string* field,
              std::string* problem) const {
    for (++*pos;; ++*pos) {
      if (*pos >= text.size()) {
        *problem = "a quoted field has no closing quote";
        return false;
      }
      if (text[*pos] != '"') {
        field->push_back(text[*pos]);
      } else if (*pos + 1 < text.size() && text[*pos + 1] == '"') {
        field->push_back('"');
        ++*pos;
      } else {
        break;
      }
    }
    *pos = skip_blanks(text, *pos + 1);
    if (*pos < text.size() && text[*pos] != separator_) {
      *problem = "text after the closing quote of a field";
      return false;
    }
    return true;
  }

  char separator_;
};

}  // namespace

char detect_separator(const std::string& line) {
  std::array<int, kSeparators.size()> counts{};
  bool quoting = false;
  for (char c : line) {
    if (c == '"') quoting = !quoting;
    if (quoting) continue;
    for (std::size_t k = 0; k < kSeparators.size(); ++k) counts[k] += c == kSeparators[k];
  }
  const auto most = std::max_element(counts.begin(), counts.end());  // the first of equals
  return *most == 0 ? ',' : kSeparators[static_cast<std::size_t>(most - counts.begin())];
}

std::string separator_name(char separator) {
  return separator == '\t' ? "tab" : std::string(1, separator);
}

bool read_line(std::istream& in, std::string* text, bool* too_long) {
  text->clear();
  std::streambuf* buf = in.rdbuf();
  int c = buf->sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  // One character beyond the limit is room for the CR of a CR LF line end;
  // the rest of a longer line is read and dropped.
  bool dropped = false;
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = buf->sbumpc()) {
    if (text->size() <= kMaxLineLength) {
      text->push_back(static_cast<char>(c));
    } else {
      dropped = true;
    }
  }
  if (!dropped && !text->empty() && text->back() == '\r') text->pop_back();
  *too_long = dropped || text->size() > kMaxLineLength;
  if (*too_long) text->resize(kMaxLineLength);
  return true;
}

bool CsvReader::next(CsvRow* row) {
  std::string text;
  bool too_long = false;
  while (read_line(in_, &text, &too_long)) {
    if (++line_ == 1 && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    if (separator_ == kDetectSeparator) separator_ = detect_separator(text);
    row->line = line_;
    row->problem.clear();
    if (too_long) {
      row->fields.clear();
      row->problem = "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
    } else {
      row->fields = LineSplitter(separator_).split(text, &row->problem);
    }
    return true;
  }
  return false;
}

}  // namespace tovrin::import
