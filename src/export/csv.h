// Tables as comma-separated text (RFC 4180): one header row, CR LF line
// ends, a field quoted only when it holds a comma, a quote or a line end,
// "." as the decimal point and an empty field for no value.  Text is made
// valid UTF-8 first (clean_text).
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace tovrin::csv {

// Appends the shortest decimal text that reads back as the same 32-bit
// value (std::to_chars), a negative zero as "0"; appends nothing for a NaN
// or an infinite value.
void append_real(std::string& out, float x);

// Writes a table to `out` row by row:
//   Table t(out, {"gauge", "value"});
//   t.end_header();
//   t.text("A").real(1.5f).end_row();
// Rows gather in a buffer of kChunk bytes, numbers formatted in place, that
// goes to the stream when full and when the table ends: a long table needs
// no storage of its size.
class Table {
 public:
  static constexpr std::size_t kChunk = 1 << 14;

  Table(std::ostream& out, std::initializer_list<std::string_view> columns);
  ~Table() { flush(); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  // A header of any length, for tables whose columns depend on the data.
  Table& column(std::string_view name);
  // Ends the header row begun by the constructor and column().
  void end_header() { end_row(); }

  Table& text(std::string_view s);
  Table& integer(long long v);
  Table& real(float x);  // as append_real: empty for NaN or infinite, -0 as 0
  Table& real(double x);  // the shortest text of the double; the same rules
  Table& boolean(bool b) { return text(b ? "true" : "false"); }
  Table& empty();
  // Cells already in their CSV form (from cell(), joined by commas), for
  // the parts a long table repeats row after row.
  Table& cells(std::string_view csv_cells);
  // The CSV form of one text cell: cleaned, and quoted when it must be.
  static std::string cell(std::string_view s);
  void end_row();
  // Writes the rows gathered so far to the stream.
  void flush();

 private:
  static constexpr std::size_t kNumberRoom = 32;  // the longest number written

  void separate();
  void put(std::string_view s);
  void put(char c) {
    if (used_ == kChunk) flush();
    buffer_[used_++] = c;
  }
  // Room for a number at the end of the buffer.
  char* number_room() {
    if (kChunk - used_ < kNumberRoom) flush();
    return buffer_.get() + used_;
  }

  std::ostream& stream_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool row_started_ = false;
};

}  // namespace tovrin::csv
