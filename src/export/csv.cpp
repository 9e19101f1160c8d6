#include "export/csv.h"

#include <charconv>
#include <cmath>

#include "export/markup.h"

namespace tovrin::csv {

void append_real(std::string& out, float x) {
  if (!std::isfinite(x)) return;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  out.append(buffer, result.ptr);
}

Table::Table(std::ostream& out, std::initializer_list<std::string_view> columns) : stream_(out) {
  out_.reserve(kChunk + 1024);
  for (std::string_view c : columns) column(c);
}

void Table::flush() {
  stream_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
  out_.clear();
}

Table& Table::column(std::string_view name) { return text(name); }

void Table::separate() {
  if (row_started_) out_ += ',';
  row_started_ = true;
}

Table& Table::text(std::string_view s) {
  separate();
  if (plain_ascii(s) && s.find_first_of(",\"") == std::string_view::npos) {
    out_ += s;
    return *this;
  }
  const std::string clean = clean_text(s);
  if (clean.find_first_of(",\"\r\n") == std::string::npos) {
    out_ += clean;
    return *this;
  }
  out_ += '"';
  for (char c : clean) {
    if (c == '"') out_ += '"';
    out_ += c;
  }
  out_ += '"';
  return *this;
}

Table& Table::integer(long long v) {
  separate();
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out_.append(buffer, result.ptr);
  return *this;
}

Table& Table::real(float x) {
  separate();
  append_real(out_, x);
  return *this;
}

Table& Table::empty() {
  separate();
  return *this;
}

void Table::end_row() {
  out_ += "\r\n";
  row_started_ = false;
  if (out_.size() >= kChunk) flush();
}

}  // namespace tovrin::csv
