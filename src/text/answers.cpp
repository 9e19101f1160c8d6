#include "text/answers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace tovrin {

std::string Console::next_line(bool after_blanks) {
  if (input_ == AnswerInput::kNone) {
    throw std::logic_error("an answer was read in a session that types none");
  }
  out_.flush();
  std::string line;
  const bool read =
      after_blanks ? read_text_line_after_blanks(in_, line) : read_text_line(in_, line);
  if (!read) stop(StopReason::kConsoleInputEnded);
  return line;
}

std::string Console::read_line() { return next_line(false); }

std::string Console::next_value() {
  for (;;) {
    // The line from its first character that is not a blank, however far
    // along the line that is.
    const std::string line = next_line(true);
    if (line.empty()) continue;  // an empty line is skipped
    return line.substr(0, line.find_first_of(" \t,"));
  }
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string Console::shown_answer(const std::string& text) {
  constexpr std::size_t kShown = 20;  // keep a message on one short line
  return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
}

void Console::not_a_number(const std::string& text) {
  const std::string shown = shown_answer(text);
  if (input_ != AnswerInput::kTerminal) {
    stop(StopReason::kAnswerNotANumber, {shown});
  }
  out_ << " THE ANSWER \"" << shown << "\" IS NOT A NUMBER - PLEASE TYPE IT AGAIN\n";
}

bool parse_list_int(const std::string& text, int* value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  for (std::size_t k = i; k < text.size(); ++k) {
    if (!is_digit(text[k])) return false;
  }
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
  *value = static_cast<int>(v);
  return true;
}

bool parse_list_real(const std::string& text, float* value) {
  // [sign] digits [. digits] [exponent], with at least one digit in the
  // mantissa; the exponent letter is E or D in either case.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  std::string normal = text.substr(0, i);
  if (i < text.size()) {
    char c = text[i];
    if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return false;
    ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++exp_digits;
    if (exp_digits == 0 || i != text.size()) return false;
    normal.push_back('e');
    normal.append(text, start, std::string::npos);
  }
  double v = std::strtod(normal.c_str(), nullptr);
  if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) return false;
  *value = static_cast<float>(v);
  return true;
}

int Console::read_int() {
  for (;;) {
    const std::string text = next_value();
    int value = 0;
    if (parse_list_int(text, &value)) return value;
    not_a_number(text);
  }
}

float Console::read_real() { return read_real(nullptr); }

float Console::read_real(std::string* shown) {
  for (;;) {
    const std::string text = next_value();
    float value = 0.0f;
    if (parse_list_real(text, &value)) {
      if (shown != nullptr) *shown = shown_answer(text);
      return value;
    }
    not_a_number(text);
  }
}

std::string Console::read_text(int w) {
  std::string line = read_line();
  fit_text(line, static_cast<std::size_t>(w));
  return line;
}

void Console::pause() {
  if (!waits()) return;
  out_ << "\nPress Enter to Continue.\n";
  read_line();
}

}  // namespace tovrin
