// The console as the dialogue sees it: typed answers and the pause.
//
// Every prompt ends its line and the answer is typed on the next line.  The
// console output is flushed before every read.  The end of the input stops
// the program (text/stop.h); so does an answer that is not a number, unless a
// person types the answers at a terminal, who is asked again.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

// Where the answers come from; the caller knows (main asks isatty), the
// console only acts on it.
enum class AnswerInput {
  kScript,    // a file or a pipe: an answer that is not a number stops the
              // program, so that a script never drifts out of step
  kTerminal,  // a person at a terminal: such an answer is asked again
  kNone,      // nothing is typed (a session run from the command line): a
              // pause neither shows nor waits, and reading an answer is a fault
};

class Console {
 public:
  Console(std::istream& in, std::ostream& out, AnswerInput input = AnswerInput::kScript)
      : in_(in), out_(out), input_(input) {}

  std::ostream& out() { return out_; }

  // False when nothing is typed (AnswerInput::kNone): a pause does not wait,
  // so a screen does not ask for Enter.
  bool waits() const { return input_ != AnswerInput::kNone; }

  // The next typed line, without its line end (LF or CR LF).  Stops the
  // program when the input has ended.
  std::string read_line();

  // A number in list form: leading blanks skipped, the value ends at a blank,
  // a comma or the end of the line, the rest of the line is ignored; empty
  // lines are skipped.  A value that is not a number stops the program
  // (" THE ANSWER "x" IS NOT A NUMBER - TOVRIN STOPS"); at a terminal it is
  // followed by " THE ANSWER "x" IS NOT A NUMBER - PLEASE TYPE IT AGAIN" and
  // the next line is read (the prompt is not shown again).  At most 20
  // characters of the answer are shown.
  int read_int();
  float read_real();  // 3, 3. and 3.0 are the same; exponents accepted
  // The same, also giving the answer as typed (as a message shows it: at
  // most 20 characters, then "...").
  float read_real(std::string* shown);

  // Whether a person types the answers at a terminal.
  bool at_terminal() const { return input_ == AnswerInput::kTerminal; }

  // A text answer read with (Aw): the first w bytes of the typed line,
  // padded with blanks; a UTF-8 character that would not fit whole is left
  // out (and the text padded), never split.
  std::string read_text(int w);

  // Shows an empty line and "Press Enter to Continue.", then waits for a
  // line; does nothing when nothing is typed.
  void pause();

 private:
  std::string next_line(bool after_blanks);
  std::string next_value();
  // Stops on `text`, which is not a number, or at a terminal says so.
  void not_a_number(const std::string& text);
  static std::string shown_answer(const std::string& text);

  std::istream& in_;
  std::ostream& out_;
  AnswerInput input_;
};

// Parses a list-form integer or real value (the text of one value, without
// blanks or commas).  Returns false when it is not such a number.
bool parse_list_int(const std::string& text, int* value);
bool parse_list_real(const std::string& text, float* value);

}  // namespace tovrin
