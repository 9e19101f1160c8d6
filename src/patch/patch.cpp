#include "patch/patch.h"

namespace tovrin {

void tab2(GaugeData&, int, int, int, int, std::ostream&) {}

}  // namespace tovrin
