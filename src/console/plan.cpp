#include "console/plan.h"

#include <ctime>
#include <stdexcept>
#include <utility>

#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

Plan make_plan(const RunOptions& options, const std::string& label) {
  Plan plan;
  plan.shift = options.shift ? 1 : 0;
  plan.names = options.names;
  plan.label = cut_text(label, kLabelAnswerWidth);
  plan.report = options.report;
  plan.years = options.years;
  bool narrowed = false;  // the window holds options.years
  for (const int choice : options.choices) {
    PlannedChoice planned{choice, std::nullopt};
    if (choice == 0) narrowed = false;
    if (choice >= 2 && options.years && !narrowed) {
      planned.narrow = options.years;
      narrowed = true;
    }
    plan.choices.push_back(planned);
  }
  return plan;
}

std::string typed_answers(const Plan& plan) {
  std::string text = std::to_string(plan.shift) + "\n" + plan.names + "\n" + plan.label + "\n" +
                     plan.report + "\n";
  for (const PlannedChoice& c : plan.choices) {
    text += std::to_string(c.choice) + "\n";
    if (c.choice == 1) text += "\n\n";
    if (c.choice >= 2 && c.narrow) {
      text += "1\n" + std::to_string(c.narrow->first) + "\n" + std::to_string(c.narrow->last) + "\n";
    } else if (c.choice >= 2) {
      text += "0\n";
    }
  }
  return text + "6\n";
}

std::string local_date_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return "";
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return std::string(text, n);
}

std::string PlannedAnswers::padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

float PlannedAnswers::choice() {
  if (next_ == plan_.choices.size()) return 6.0f;  // QUIT
  current_ = &plan_.choices[next_++];
  return static_cast<float>(current_->choice);
}

int PlannedAnswers::change_years() {
  if (current_ == nullptr) throw std::logic_error("a year dialogue before any planned choice");
  return current_->narrow ? 1 : 0;
}

const YearRange& PlannedAnswers::narrowing() const {
  if (current_ == nullptr || !current_->narrow) {
    throw std::logic_error("a year asked of a planned choice that keeps the window");
  }
  return *current_->narrow;
}

int PlannedAnswers::start_year() { return narrowing().first; }
int PlannedAnswers::end_year() { return narrowing().last; }

void PlannedAnswers::data_read(const YearWindow& window) {
  data_years_ = window;
  if (!plan_.years) return;
  const YearRange& y = *plan_.years;
  const bool fits = window.first_year() <= y.first && y.first <= y.last && y.last <= window.last_year();
  if (!fits) years_refused();
}

void PlannedAnswers::years_refused() const {
  const YearRange& y = *plan_.years;
  stop(StopReason::kYearsOutsideData,
       {std::to_string(y.first), std::to_string(y.last), std::to_string(data_years_.first_year()),
        std::to_string(data_years_.last_year())});
}

void PlannedAnswers::refused(Refusal why) {
  switch (why) {
    case Refusal::kNoNamesFile:
      stop(StopReason::kNamesFileUnreadable, {plan_.names});
    case Refusal::kReportIsInput:
      stop(StopReason::kReportIsInput, {plan_.report});
    case Refusal::kYearOutside:
    case Refusal::kEndBeforeStart:
      years_refused();
  }
  throw std::logic_error("an unknown refusal");
}

}  // namespace tovrin
