// The console dialogue: typed answers, the pause, and the one stop path.
//
// Every prompt ends its line and the answer is typed on the next line.  The
// console output is flushed before every read.  Fatal conditions (end of
// input, an answer that is not a number, unreadable data files, a report file
// that cannot be written) throw Stop; the main routine catches it, writes the
// message, flushes the report and returns the exit status.  Nothing below the
// main routine calls exit.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

namespace tovrin {

// Exit statuses of the program.
enum ExitStatus : int {
  kExitOk = 0,            // choice 6, or a choice that ends the program
  kExitDataError = 1,     // a rainfall file or the file-names file cannot be used
  kExitConsoleError = 2,  // console input ended, or an answer is not a number
  kExitReportError = 3,   // the report file cannot be created or written
  kExitInternalError = 4, // a fault inside TOVRIN itself
};

// A fatal stop: `message` is written on the console as one line exactly as
// stored (nothing is written when it is empty); then the program ends with
// `status`.
struct Stop {
  std::string message;
  int status = kExitOk;
};

[[noreturn]] void stop(std::string message, int status);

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

  // A text answer read with (Aw): the first w characters of the typed line,
  // padded with blanks.
  std::string read_text(int w);

  // Shows an empty line and "Press Enter to Continue.", then waits for a line.
  void pause();

 private:
  std::string next_value();

  std::istream& in_;
  std::ostream& out_;
};

// Parses a list-form integer or real value (the text of one value, without
// blanks or commas).  Returns false when it is not such a number.
bool parse_list_int(const std::string& text, int* value);
bool parse_list_real(const std::string& text, float* value);

// Removes one trailing carriage return (files and answers written with CR LF
// line ends read as if they ended in LF).
void strip_cr(std::string& line);

// Longest line kept by read_text_line.  Every field TOVRIN reads lies in the
// first 100 columns of its line (a typed number after a few blanks), so this
// only bounds the memory that a line without a line end (a binary file, a
// device) can take.
inline constexpr std::size_t kLineKept = 4096;

// Reads the next line of `in` into `line` without its line end (LF or
// CR LF); a last line without a line end counts.  Keeps the first kLineKept
// characters of a longer line and skips the rest.  Returns false when the
// input has ended before the line.
bool read_text_line(std::istream& in, std::string& line);

}  // namespace tovrin
