#include "completeness/completeness.h"

namespace tovrin {

void tab1(const GaugeData&, int*, int*, int, int, int, int, Console&) {}

void aver(const GaugeData&, float*, int, int, int, int, int, std::ostream&) {}

}  // namespace tovrin
