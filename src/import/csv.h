// The CSV layer of tovrin-import: splits a text into rows of fields and
// carries the importer's one error type.
//
// Accepted: an optional UTF-8 byte-order mark, LF or CR LF line ends, blank
// lines (skipped), blanks and tabs around fields (dropped), and fields in
// double quotes, in which a comma is an ordinary character and "" stands for
// one quote.  A quoted field cannot span lines.  A field that does not begin
// with a quote is taken literally up to the next comma.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::import {

// Exit statuses of tovrin-import.
enum ImportStatus : int {
  kImportOk = 0,
  kImportRefused = 1,  // the input cannot be imported, or the output cannot be written
  kImportUsage = 2,    // the command line is wrong
};

// The one way the importer stops: thrown wherever a refusal is found and
// caught only by import_main, which writes it as one line.  `line` is the
// CSV line (from 1) the message is about, or 0 when it is about no line.
struct ImportError {
  int status = kImportRefused;
  int line = 0;
  std::string message;
};

[[noreturn]] void refuse(int line, std::string message);

inline constexpr std::size_t kMaxLineLength = 4096;  // longer CSV lines are refused

class CsvReader {
 public:
  explicit CsvReader(std::istream& in) : in_(in) {}

  // Fills *fields with the fields of the next line that is not blank and
  // returns true; returns false at the end of the input.  Refuses a line
  // longer than kMaxLineLength, a quoted field without its closing quote and
  // text after a closing quote.
  bool next(std::vector<std::string>* fields);

  // The line number (from 1) of the row `next` returned last.
  int line() const { return line_; }

 private:
  bool read_line(std::string* text);

  std::istream& in_;
  int line_ = 0;
};

// `text` in double quotes for a message, with every byte that is not
// printable ASCII written as \xNN, so that outside input cannot drive the
// terminal.
std::string printable(std::string_view text);

}  // namespace tovrin::import
