#include "input/gauge_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tovrin {
namespace {

TEST(ValueCounts, IntactFlaggedMissingAndNotCoveredOverTheWindow) {
  auto data = std::make_unique<GaugeData>();
  data->gauge_count = 2;
  data->files[0] = {1950, 1951, false};
  data->files[1] = {1949, 1953, true};
  for (int year = 1949; year <= 1953; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      data->flag(year - kFirstYear + 1, 1, month) = data->files[0].covers(year) ? ' ' : '@';
      data->flag(year - kFirstYear + 1, 2, month) = ' ';
    }
  }
  data->flag(1950 - kFirstYear + 1, 1, 3) = 'E';
  data->flag(1950 - kFirstYear + 1, 1, 4) = '@';  // "no value" inside the file's years
  data->flag(1952 - kFirstYear + 1, 2, 12) = '+';

  struct Case {
    int first, last, gauge;
    int intact, flagged, not_covered, missing;
  };
  const std::vector<Case> cases = {
      {1949, 1953, 1, 22, 2, 36, 1},
      {1950, 1950, 1, 10, 2, 0, 1},
      {1952, 1953, 1, 0, 0, 24, 0},
      {1949, 1953, 2, 59, 1, 0, 1},
      {1953, 1952, 2, 0, 0, 0, 0},  // a window without years
  };
  for (const Case& c : cases) {
    const ValueCounts n = count_values(*data, YearWindow::of(c.first, c.last), c.gauge);
    EXPECT_EQ(n.intact, c.intact) << c.first << "-" << c.last << " gauge " << c.gauge;
    EXPECT_EQ(n.flagged, c.flagged) << c.first << "-" << c.last << " gauge " << c.gauge;
    EXPECT_EQ(n.not_covered, c.not_covered) << c.first << "-" << c.last << " gauge " << c.gauge;
    EXPECT_EQ(n.missing, c.missing) << c.first << "-" << c.last << " gauge " << c.gauge;
  }
}

}  // namespace
}  // namespace tovrin
