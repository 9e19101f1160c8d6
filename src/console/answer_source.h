// Where a session's answers come from: typed in the dialogue, or decided in
// advance from the command line (console/plan.h).  The session asks in the
// dialogue's order and shows the dialogue's prompts and messages itself; a
// source only answers, each answer as the dialogue would read it.
#pragma once

#include <string>

#include "input/gauge_data.h"
#include "text/answers.h"

namespace tovrin {

inline constexpr int kLabelAnswerWidth = 65;  // (A65): the report's header label

// Whether a menu answer runs a choice: 0, 1, 2 and 6 exactly, and any answer
// above 2 and below 6, which the menu takes as 3, 4 or 5 by the whole part of
// answer - 3 (so 2.5 is 3).  Every other answer (7, 1.5, -1) ends the program
// after the year dialogue, as the menu has always done with answers read from
// a file.
inline bool runs_a_menu_choice(float answer) {
  return answer == 0.0f || answer == 1.0f || answer == 2.0f || answer == 6.0f ||
         (answer > 2.0f && answer < 6.0f);
}

// An answer the session refused.
enum class Refusal {
  kNoNamesFile,     // no such file-names file, or it cannot be opened
  kReportIsInput,   // the report would overwrite an input file
  kYearOutside,     // a start or end year outside the year window
  kEndBeforeStart,  // an end year before the new start year
};

class AnswerSource {
 public:
  virtual ~AnswerSource() = default;

  // The start-up answers: the shift (0: none, anything else: about the
  // mean), the file-names file as (A40) reads it, the report's header label
  // as (A65) reads it, the report file as (A40) reads it.
  virtual int shift() = 0;
  virtual std::string names_file() = 0;
  virtual std::string label() = 0;
  virtual std::string report_file() = 0;

  // The menu choice.
  virtual float choice() = 0;

  // The year dialogue of choices 2 to 5: 0 keeps the window; otherwise the
  // new start year and then the new end year are asked.
  virtual int change_years() = 0;
  virtual int start_year() = 0;
  virtual int end_year() = 0;

  // The data have been read (at start-up or by a refresh) and span `window`.
  virtual void data_read(const YearWindow& window) = 0;

  // The last answer was refused: the dialogue has said why and asks again.
  // A source that cannot answer otherwise stops the program here.
  virtual void refused(Refusal why) = 0;
};

// The dialogue: every answer typed on the console; a refused answer is
// asked again.
class TypedAnswers final : public AnswerSource {
 public:
  explicit TypedAnswers(Console& console) : console_(console) {}

  int shift() override { return console_.read_int(); }
  std::string names_file() override { return console_.read_text(kFileNameWidth); }
  std::string label() override { return console_.read_text(kLabelAnswerWidth); }
  std::string report_file() override { return console_.read_text(kFileNameWidth); }
  // At a terminal, an answer that is no menu choice is refused and read again
  // before it could end the session; from a file or a pipe it is taken.
  float choice() override {
    for (;;) {
      std::string shown;
      const float answer = console_.read_real(&shown);
      if (!console_.at_terminal() || runs_a_menu_choice(answer)) return answer;
      console_.out() << " THE ANSWER \"" << shown << "\" IS NOT A MENU CHOICE - PLEASE TYPE IT AGAIN\n";
    }
  }
  int change_years() override { return console_.read_int(); }
  int start_year() override { return console_.read_int(); }
  int end_year() override { return console_.read_int(); }
  void data_read(const YearWindow&) override {}
  void refused(Refusal) override {}

 private:
  Console& console_;
};

}  // namespace tovrin
