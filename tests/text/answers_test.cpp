// Typed answers: what a slip does depends on where the answers come from.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/answers.h"

namespace tovrin {
namespace {

const char* kNotANumber = " IS NOT A NUMBER - PLEASE TYPE IT AGAIN\n";

struct Typed {
  std::string shown;
  std::string stop;  // the stop message, "" when none
  int status = -1;
  std::vector<float> values;
};

// Reads `count` menu answers (reals) from `typed`.
Typed read_reals(AnswerInput input, const std::string& typed, int count) {
  std::istringstream in(typed);
  std::ostringstream out;
  Console console(in, out, input);
  Typed t;
  try {
    for (int k = 0; k < count; ++k) t.values.push_back(console.read_real());
  } catch (const Stop& s) {
    t.stop = s.message;
    t.status = s.status;
  }
  t.shown = out.str();
  return t;
}

TEST(Answers, ASlipIsAskedAgainAtATerminalOnly) {
  struct Case {
    const char* what;
    AnswerInput input;
    const char* typed;
    std::vector<float> values;
    std::string shown;
    std::string stop;
  };
  const std::string ended = " CONSOLE INPUT ENDED - TOVRIN STOPS";
  const std::vector<Case> cases = {
      {"a script stops at the slip", AnswerInput::kScript, "q\n6\n", {},
       "", " THE ANSWER \"q\" IS NOT A NUMBER - TOVRIN STOPS"},
      {"a terminal asks again", AnswerInput::kTerminal, "q\n6\n", {6.0f},
       " THE ANSWER \"q\"" + std::string(kNotANumber), ""},
      {"as often as it takes", AnswerInput::kTerminal, "1931-1997\nthree\n\n 3, more\n", {3.0f},
       " THE ANSWER \"1931-1997\"" + std::string(kNotANumber) + " THE ANSWER \"three\"" +
           kNotANumber,
       ""},
      {"a long slip is shown cut", AnswerInput::kTerminal,
       "abcdefghijklmnopqrstuvwxyz\n2\n", {2.0f},
       " THE ANSWER \"abcdefghijklmnopqrst...\"" + std::string(kNotANumber), ""},
      {"the end of the input still stops", AnswerInput::kTerminal, "q\n", {},
       " THE ANSWER \"q\"" + std::string(kNotANumber), ended},
      {"good answers need no second try", AnswerInput::kTerminal, "1\n2.5\n", {1.0f, 2.5f}, "",
       ""},
  };
  for (const Case& c : cases) {
    const Typed t = read_reals(c.input, c.typed, static_cast<int>(c.values.size()) + 1);
    // One more read than the values: it must end the input, or the slip.
    EXPECT_EQ(t.values, c.values) << c.what;
    EXPECT_EQ(t.shown, c.shown) << c.what;
    EXPECT_EQ(t.stop, c.stop.empty() ? ended : c.stop) << c.what;
    EXPECT_EQ(t.status, kExitConsoleError) << c.what;
  }
}

TEST(Answers, AWholeNumberIsAskedAgainForAFraction) {
  std::istringstream in("1.5\n1950\n");
  std::ostringstream out;
  Console console(in, out, AnswerInput::kTerminal);
  EXPECT_EQ(console.read_int(), 1950);
  EXPECT_EQ(out.str(), " THE ANSWER \"1.5\"" + std::string(kNotANumber));
}

TEST(Answers, NothingTypedNeitherPausesNorReads) {
  std::istringstream in("typed\n");
  std::ostringstream out;
  Console console(in, out, AnswerInput::kNone);
  EXPECT_FALSE(console.waits());
  console.pause();
  EXPECT_EQ(out.str(), "");
  EXPECT_THROW(console.read_line(), std::logic_error);
  EXPECT_THROW(console.read_int(), std::logic_error);

  Console typed(in, out, AnswerInput::kTerminal);
  EXPECT_TRUE(typed.waits());
  typed.pause();
  EXPECT_EQ(out.str(), "\nPress Enter to Continue.\n");
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof());  // the pause took the typed line
}

}  // namespace
}  // namespace tovrin
