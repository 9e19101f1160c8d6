#include "classify/classify.h"

namespace tovrin {

void gog(const float*, int, int, int, const Labels&, int, int, int*, std::ostream&, std::ostream&,
         int, int, int) {}

}  // namespace tovrin
