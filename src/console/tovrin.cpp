#include "console/tovrin.h"

#include "console/console.h"

namespace tovrin {

int run(std::istream& in, std::ostream& out) {
  Console console(in, out);
  try {
    console.out() << " TOVRIN\n";
  } catch (const Stop& s) {
    if (!s.message.empty()) out << s.message << '\n';
    out.flush();
    return s.status;
  }
  out.flush();
  return kExitOk;
}

}  // namespace tovrin
