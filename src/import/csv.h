// The CSV layer of tovrin-import: splits a text into rows of fields.
//
// The separator is a comma, a semicolon or a tab: given, or taken from the
// first line that is not blank (the one of the three it holds most often,
// outside double quotes; a comma when it holds none).  Accepted: an optional
// UTF-8 byte-order mark, LF or CR LF line ends, blank lines (skipped), blanks
// and tabs around fields (dropped, unless tab is the separator), and fields
// in double quotes, in which the separator is an ordinary character and ""
// stands for one quote.  A quoted field cannot span lines.  A field that
// does not begin with a quote is taken literally up to the next separator.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "import/problems.h"

namespace tovrin::import {

inline constexpr std::size_t kMaxLineLength = 4096;  // longer CSV lines are refused
inline constexpr char kDetectSeparator = '\0';       // CsvReader: take it from the first line

// One line of the CSV that is not blank.
struct CsvRow {
  int line = 0;                     // from 1
  std::vector<std::string> fields;  // empty when `problem` is set
  std::string problem;              // why the line cannot be split; "" when it can
};

class CsvReader {
 public:
  // `separator` is ',', ';', '\t' or kDetectSeparator.
  explicit CsvReader(std::istream& in, char separator = kDetectSeparator)
      : in_(in), separator_(separator) {}

  // Fills *row with the next line that is not blank and returns true;
  // returns false at the end of the input.  A line longer than
  // kMaxLineLength, a quoted field without its closing quote or text after a
  // closing quote gives a row with its problem set; reading goes on with the
  // next line.
  bool next(CsvRow* row);

  // The separator in use; kDetectSeparator until the first line is read.
  char separator() const { return separator_; }

 private:
  std::istream& in_;
  char separator_;
  int line_ = 0;
};

// Reads the next line of `in` into *text without its line end (LF or CR LF;
// a last line without one counts); returns false when the input has ended.
// A line longer than kMaxLineLength is cut there and *too_long set.
bool read_line(std::istream& in, std::string* text, bool* too_long);

// The separator that `line` holds most often outside double quotes, of ','
// ';' and '\t' (in that order when two are as frequent); ',' when none.
char detect_separator(const std::string& line);

// How the separator is named in the summary and in messages: "," ";" "tab".
std::string separator_name(char separator);

}  // namespace tovrin::import
