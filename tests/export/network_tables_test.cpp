// The network mode's tables: the gauge named by its line, empty cells for
// what is not known, a gauge without neighbours not among the patched.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "export/network_tables.h"
#include "network/network_fixture.h"

namespace tovrin {
namespace {

using testing::made_gauge;

int rain(int t) { return 40 + 30 * (t % 12 < 6) + (t * 37) % 23 + (t * t) % 17; }
int noise(int t) { return static_cast<int>((static_cast<unsigned>(t) * 2654435761u) >> 11) % 21 - 10; }

// Lines 2, 5 and 9 of a file-names file: two gauges that follow each other,
// and one too short to have a neighbour.
NetworkData three_gauges() {
  NetworkData d = testing::network_of({
      made_gauge(2, 1950, 12, rain),
      made_gauge(5, 1950, 12, [](int t) { return rain(t) + noise(t); }),
      made_gauge(9, 1955, 3, rain),
  });
  d.gauges[0].flags[13] = 'E';  // February 1951 of line 2
  d.gauges[0].values[13] = 4444;
  d.gauges[0].station.name = "NORTH, UPPER";
  d.gauges[0].station.latitude = -29.5;
  d.gauges[0].station.longitude = -58.25;
  d.gauges[0].station.elevation = 109.0;
  d.gauges[0].station.unit = "0.1 mm";
  return d;
}

std::string line_of(const std::string& text, int n) {  // 0: the header
  std::size_t at = 0;
  for (int k = 0; k < n; ++k) at = text.find('\n', at) + 1;
  return text.substr(at, text.find('\n', at) - at + 1);
}

TEST(NetworkTables, NameGaugesByLineAndLeaveUnknownsEmpty) {
  const NetworkData d = three_gauges();
  const Neighbourhoods hoods = find_neighbours(d, d.window, NeighbourOptions{}, 2);
  const NetworkPatch patch = patch_network(d, hoods, 2);

  std::ostringstream gauges;
  network_gauges_csv(d, d.window, &patch, gauges);
  EXPECT_EQ(line_of(gauges.str(), 1),
            "2,G2.DAT,G2,\"NORTH, UPPER\",-29.5,-58.25,109,0.1 mm,1950,1961,143,1,0,1\r\n");
  EXPECT_EQ(line_of(gauges.str(), 3), "9,G9.DAT,G9,,,,,,1955,1957,36,0,0,0\r\n");

  std::ostringstream neighbours;
  neighbours_csv(d, hoods, neighbours);
  EXPECT_EQ(line_of(neighbours.str(), 0),
            "gauge,neighbour,rank,correlation,common_months,distance_km\r\n");
  EXPECT_EQ(line_of(neighbours.str(), 1).substr(0, 6), "2,5,1,");
  EXPECT_EQ(line_of(neighbours.str(), 1).substr(line_of(neighbours.str(), 1).size() - 7),
            ",143,\r\n");  // no distance without coordinates on both
  EXPECT_EQ(line_of(neighbours.str(), 3), "");

  std::ostringstream patched;
  const NetworkIntervals intervals = network_intervals(d, d.window, hoods, 2);
  network_patched_csv(d, patch, intervals, patched);
  EXPECT_EQ(line_of(patched.str(), 0),
            "gauge,label,year,month,value,flag,estimate,status,lower,upper\r\n");
  const std::string flagged = line_of(patched.str(), 14);
  const int estimate = patch.gauges[0].value(1951, 2);
  const std::optional<Interval> interval = intervals.of(0, 2, estimate);
  ASSERT_TRUE(interval.has_value());
  EXPECT_EQ(flagged, "2,G2,1951,2,4444,E," + std::to_string(estimate) + ",estimated," +
                         std::to_string(interval->lower) + "," + std::to_string(interval->upper) +
                         "\r\n");
  EXPECT_LE(interval->lower, estimate);
  EXPECT_GE(interval->upper, estimate);
  EXPECT_LT(interval->lower, interval->upper);
  EXPECT_EQ(line_of(patched.str(), 1), "2,G2,1950,1," + std::to_string(rain(0)) + ",," +
                                            std::to_string(rain(0)) + ",observed,,\r\n");
  EXPECT_EQ(patched.str().find("\r\n9,"), std::string::npos);  // not patched: no rows
  EXPECT_EQ(line_of(patched.str(), 2 * 144 + 1), "");

  std::ostringstream fits;
  network_patch_gauges_csv(d, patch, fits);
  EXPECT_EQ(line_of(fits.str(), 0),
            "gauge,label,observed,estimated,mean,standard_deviation,rms_residual,neighbours\r\n");
  EXPECT_EQ(line_of(fits.str(), 1).substr(0, 11), "2,G2,143,1,");
  EXPECT_EQ(line_of(fits.str(), 3), "9,G9,36,0,,,,0\r\n");
}

}  // namespace
}  // namespace tovrin
