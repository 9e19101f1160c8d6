// Fuzzes the console dialogue: the input is everything the user types, over a
// small fixed data set of three gauges, from a script and at a terminal.
// Whatever is typed, the run must end by one of the documented stops, never
// by an internal error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "console/tovrin.h"
#include "input/file_system.h"
#include "support/rainfall_text.h"
#include "text/answers.h"

namespace {

std::string rain_file(int first, int last, int seed) {
  return tovrin::testing::rainfall_text(
      "G" + std::to_string(seed), first, last, false, [seed](int y, int k) {
        return tovrin::testing::MonthValue{(y * 7 + k * 13 * seed) % 97,
                                           (y + k + seed) % 9 == 0 ? '@' : ' '};
      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 4096) return 0;
  tovrin::MemoryFileSystem files;
  files.add("A.DAT", rain_file(1950, 1956, 1));
  files.add("B.DAT", rain_file(1951, 1958, 2));
  files.add("C.DAT", rain_file(1949, 1957, 3));
  files.add("NAMES", "A.DAT\nB.DAT\nC.DAT\n");
  const std::string typed(reinterpret_cast<const char*>(bytes), size);
  std::istringstream in(typed);
  std::ostringstream out;
  if (tovrin::run(in, out, files) == tovrin::kExitInternalError) __builtin_trap();
  // The same answers typed at a terminal, where an answer that is not a
  // number is asked again instead of stopping the run.
  std::istringstream at_terminal(typed);
  std::ostringstream shown;
  tovrin::Console console(at_terminal, shown, tovrin::AnswerInput::kTerminal);
  if (tovrin::run(console, shown, files) == tovrin::kExitInternalError) __builtin_trap();
  return 0;
}
