// The console as the dialogue sees it: typed answers and the pause.
//
// Every prompt ends its line and the answer is typed on the next line.  The
// console output is flushed before every read.  The end of the input and an
// answer that is not a number stop the program (text/stop.h).
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

class Console {
 public:
  Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

  std::ostream& out() { return out_; }

  // The next typed line, without its line end (LF or CR LF).  Stops the
  // program when the input has ended.
  std::string read_line();

  // A number in list form: leading blanks skipped, the value ends at a blank,
  // a comma or the end of the line, the rest of the line is ignored; empty
  // lines are skipped.  Stops the program when the value is not a number.
  int read_int();
  float read_real();  // 3, 3. and 3.0 are the same; exponents accepted

  // A text answer read with (Aw): the first w bytes of the typed line,
  // padded with blanks; a UTF-8 character that would not fit whole is left
  // out (and the text padded), never split.
  std::string read_text(int w);

  // Shows an empty line and "Press Enter to Continue.", then waits for a line.
  void pause();

 private:
  std::string next_line(bool after_blanks);
  std::string next_value();

  std::istream& in_;
  std::ostream& out_;
};

// Parses a list-form integer or real value (the text of one value, without
// blanks or commas).  Returns false when it is not such a number.
bool parse_list_int(const std::string& text, int* value);
bool parse_list_real(const std::string& text, float* value);

}  // namespace tovrin
