// A batch run's session decided in advance: the answers the dialogue would
// be given, in its order, made from the command line's options.  The session
// takes them through the same questions as typed answers (AnswerSource), so
// a batch run writes the dialogue's report byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "console/answer_source.h"
#include "console/tovrin.h"

namespace tovrin {

struct PlannedChoice {
  int choice = 0;  // the menu choice, 0 to 5
  // Choices 2 to 5: answer CHANGE with these years; none: NO change.
  std::optional<YearRange> narrow;
  bool operator==(const PlannedChoice&) const = default;
};

struct Plan {
  int shift = 0;       // the shift answer: 1 about the mean, 0 not
  std::string names;   // the file-names file
  std::string label;   // the header label, at most 65 bytes
  std::string report;  // the report file
  std::vector<PlannedChoice> choices;  // then 6 (QUIT)
  std::optional<YearRange> years;      // the years the choices narrow to
};

// The plan of a batch run with `label` as the header label (the caller
// supplies the date and time when the options give none), cut by cut_text
// (text/lines.h).
// The year window: with options.years, the first of choices 2 to 5 answers
// CHANGE with those years, and so does the first of them after each
// refresh (choice 0, which widens the window to the data's years again);
// every other one answers NO change.  Requires options as parse_command_line
// accepts them.
Plan make_plan(const RunOptions& options, const std::string& label);

// The plan as the dialogue is typed, one answer a line: the start-up
// answers, each choice followed by its answers (two empty lines for the
// pauses of choice 1; 0, or 1 and the two years, for choices 2 to 5), and 6.
// Given on standard input, it makes the dialogue run the same session
// whenever the data's year window holds a year (without one, choices 1 to 5
// ask nothing).
std::string typed_answers(const Plan& plan);

// The local date and time as "YYYY-MM-DD HH:MM", the label of a batch run
// that gives none.
std::string local_date_time();

// Answers from a plan.  A refused answer stops the program with a line that
// names the option to mend: a file-names file that does not exist [1], a
// report that names an input file [3], years outside the data's [2].  The
// years are checked against the data as soon as they are read, before any
// choice runs.
class PlannedAnswers final : public AnswerSource {
 public:
  explicit PlannedAnswers(Plan plan) : plan_(std::move(plan)) {}

  int shift() override { return plan_.shift; }
  std::string names_file() override { return padded(plan_.names, kFileNameWidth); }
  std::string label() override { return padded(plan_.label, kLabelAnswerWidth); }
  std::string report_file() override { return padded(plan_.report, kFileNameWidth); }
  float choice() override;
  int change_years() override;
  int start_year() override;
  int end_year() override;
  void data_read(const YearWindow& window) override;
  void refused(Refusal why) override;

 private:
  static std::string padded(std::string text, int width);
  const YearRange& narrowing() const;
  [[noreturn]] void years_refused() const;

  Plan plan_;
  std::size_t next_ = 0;                   // the next choice to answer
  const PlannedChoice* current_ = nullptr;  // the choice answered last
  YearWindow data_years_;                   // the window of the last reading
};

}  // namespace tovrin
