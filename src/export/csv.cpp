/*
 * Buffers CSV cells in a kChunk-byte array, which goes to the stream when it fills and at flush();
 * the destructor calls flush(). Every cell method first calls separate(), which writes a comma
 * before each cell except the first of a row, and end_row() writes CR LF and starts a new row.
 * Numbers are formatted by std::to_chars directly into the buffer, after number_room() has made
 * kNumberRoom bytes free.
 */
#include "export/csv.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "export/markup.h"

namespace tovrin::csv {

void append_real(std::string& out, float x) {
  if (!std::isfinite(x)) return;
  // Negative zero compares equal to zero, so this assignment turns -0 into +0.
  if (x == 0.0f) x = 0.0f;  // -0 is written 0
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  out.append(buffer, result.ptr);
}

Table::Table(std::ostream& out, std::initializer_list<std::string_view> columns)
    : stream_(out), buffer_(new char[kChunk]) {
  for (std::string_view c : columns) column(c);
}

void Table::flush() {
  stream_.write(buffer_.get(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

// The buffer is flushed first so that the bytes keep their order. A string longer than the whole
// chunk then goes straight to the stream; any other string is copied into the now-empty buffer.
void Table::put(std::string_view s) {
  if (s.size() > kChunk - used_) {
    flush();
    if (s.size() > kChunk) {
      stream_.write(s.data(), static_cast<std::streamsize>(s.size()));
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, s.data(), s.size());
  used_ += s.size();
}

// Header names go through text(), so they are cleaned and quoted by the same rules as data cells.
Table& Table::column(std::string_view name) { return text(name); }

void Table::separate() {
  if (row_started_) put(',');
  row_started_ = true;
}

Table& Table::text(std::string_view s) {
  separate();
  // Plain ASCII with no comma or quote is written as it stands; anything else goes through cell()
  // to be cleaned and quoted.
  if (plain_ascii(s) && s.find_first_of(",\"") == std::string_view::npos) {
    put(s);
  } else {
    put(cell(s));
  }
  return *this;
}

// Quotes are doubled inside the quoted field, so a"b becomes "a""b".
std::string Table::cell(std::string_view s) {
  std::string clean = clean_text(s);
  if (clean.find_first_of(",\"\r\n") == std::string::npos) return clean;
  std::string quoted = "\"";
  for (char c : clean) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

Table& Table::cells(std::string_view csv_cells) {
  separate();
  put(csv_cells);
  return *this;
}

Table& Table::integer(long long v) {
  separate();
  char* at = number_room();
  // number_room() guarantees kNumberRoom free bytes. The end pointer from to_chars, minus the
  // start of the buffer, gives the new fill level.
  used_ = static_cast<std::size_t>(std::to_chars(at, at + kNumberRoom, v).ptr - buffer_.get());
  return *this;
}

Table& Table::real(float x) {
  separate();
  // separate() runs before the finiteness check, so NaN still takes up a cell and the row keeps
  // its column count.
  if (!std::isfinite(x)) return *this;
  if (x == 0.0f) x = 0.0f;  // -0 is written 0
  char* at = number_room();
  used_ = static_cast<std::size_t>(std::to_chars(at, at + kNumberRoom, x).ptr - buffer_.get());
  return *this;
}

Table& Table::real(double x) {
  separate();
  if (!std::isfinite(x)) return *this;
  if (x == 0.0) x = 0.0;
  char* at = number_room();  // the longest double, 24 characters, fits
  used_ = static_cast<std::size_t>(std::to_chars(at, at + kNumberRoom, x).ptr - buffer_.get());
  return *this;
}

Table& Table::empty() {
  separate();
  return *this;
}

void Table::end_row() {
  put('\r');
  put('\n');
  row_started_ = false;
}

}  // namespace tovrin::csv
