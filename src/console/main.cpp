// tovrin: the interactive program.  Everything lives in the library; this is
// only the process entry point.
#include <csignal>
#include <iostream>

#include "console/tovrin.h"

int main() {
  // A file-size limit makes a write fail (and the report's failure be told)
  // instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  return tovrin::run(std::cin, std::cout);
}
