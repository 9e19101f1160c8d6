#include "classify/classify.h"

#include "classify/prescreen.h"
#include "classify/work.h"

namespace tovrin {

namespace {

// Enough for the longest line of the report: a prescreen year line holds a
// year, an index and a value and a mark for each of 20 gauges.
constexpr std::size_t kMaxLineItems = 2 + 2 * kClassCols;

}  // namespace

ClassifyWork& classify_work() {
  static ClassifyWork work;
  return work;
}

const fmt::Layout& month_heading() {
  static const fmt::Layout layout{"(58X,' OUTPUT FOR MONTH ',I2)"};
  return layout;
}

std::vector<fmt::Item>& line_items() {
  static std::vector<fmt::Item> items = [] {
    std::vector<fmt::Item> v;
    v.reserve(kMaxLineItems);
    return v;
  }();
  items.clear();
  return items;
}

void gog(const float* ZOR, int LD, int NROW, int NSTAT, const Labels& LABEL, int IFIRST,
         int IPRINT, int* JCOUNT, std::ostream& NOUT, std::ostream& console, int MONTH, int IPATCH,
         int ISHIFT) {
  prescn(classify_work(), ZOR, NROW, NSTAT, LD, IFIRST, LABEL, JCOUNT, IPRINT, NOUT, console,
         MONTH, IPATCH, ISHIFT);
}

}  // namespace tovrin
