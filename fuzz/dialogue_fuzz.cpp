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
#include "text/answers.h"

namespace {

std::string rain_file(int first, int last, int seed) {
  std::string text = "G" + std::to_string(seed) + "        " + std::to_string(first) + " " +
                     std::to_string(last) + "    850.\n";
  for (int y = first; y <= last; ++y) {
    text += "G        " + std::to_string(y) + " ";
    for (int k = 1; k <= 12; ++k) {
      int v = (y * 7 + k * 13 * seed) % 97;
      std::string t = std::to_string(v);
      text += std::string(4 - t.size(), ' ') + t + ((y + k + seed) % 9 == 0 ? '@' : ' ');
    }
    text += "\n";
  }
  return text;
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
