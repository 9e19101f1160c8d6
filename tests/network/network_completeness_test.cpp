// The network's completeness: intact months per gauge and year as choice 1
// counts them (flags only), 0 outside a record, and each gauge's share.
#include "network/network_completeness.h"

#include <gtest/gtest.h>

#include <vector>

#include "network/network_fixture.h"

namespace tovrin {
namespace {

using testing::made_gauge;

TEST(NetworkCompleteness, CountsBlankFlagsPerGaugeAndYear) {
  std::vector<NetworkGauge> gauges;
  gauges.push_back(made_gauge(1, 1950, 3, [](int) { return 10; }));
  gauges[0].flags[0] = '@';   // January 1950
  gauges[0].flags[5] = '+';   // June 1950
  gauges[0].flags[13] = 'E';  // February 1951: quality-flagged, not intact
  gauges[0].values[13] = -5;  // values are never looked at
  gauges[0].values[30] = 0;
  gauges.push_back(made_gauge(2, 1952, 3, [](int) { return 0; }));
  const NetworkData net = testing::network_of(std::move(gauges));
  const YearWindow window = YearWindow::of(1949, 1953);
  const NetworkCompleteness c = network_completeness(net, window);
  EXPECT_EQ(c.gauge_count, 2);
  const std::vector<int> want[] = {{0, 10, 11, 12, 0}, {0, 0, 0, 12, 12}};
  for (int k = 0; k < 2; ++k) {
    std::vector<int> got;
    for (int year = 1949; year <= 1953; ++year) got.push_back(c.intact(k, year));
    EXPECT_EQ(got, want[k]) << "gauge " << k + 1;
  }
  EXPECT_EQ(c.gauges[0].intact, 33);
  EXPECT_EQ(c.gauges[0].own_years, 3);
  EXPECT_EQ(c.gauges[0].percent, 91);  // 33 of 36: choice 1's rule
  EXPECT_EQ(c.gauges[1].own_years, 2);  // 1954 lies outside the window
  EXPECT_EQ(c.gauges[1].percent, 100);

  const NetworkCompleteness outside = network_completeness(net, YearWindow::of(1960, 1961));
  EXPECT_EQ(outside.gauges[0].own_years, 0);
  EXPECT_EQ(outside.gauges[0].percent, 0);
  EXPECT_EQ(outside.intact(1, 1961), 0);
}

}  // namespace
}  // namespace tovrin
