// tovrin: the interactive program.  Everything lives in the library; this is
// only the process entry point.
#include <iostream>

#include "console/tovrin.h"

int main() {
  std::ios::sync_with_stdio(false);
  return tovrin::run(std::cin, std::cout);
}
