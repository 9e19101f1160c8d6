#include "import/importer.h"

namespace tovrin {

int import_main(int, char**, std::ostream&, std::ostream& err) {
  err << "tovrin-import: not built yet\n";
  return 2;
}

}  // namespace tovrin
