// STATIONS.CSV joined to a network: each gauge given its station with a
// problem for everything that does not match.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "network/network_fixture.h"
#include "network/stations.h"

namespace tovrin {
namespace {

NetworkData three_gauges() {
  std::vector<NetworkGauge> gauges;
  for (int line : {1, 2, 3}) {
    gauges.push_back(testing::made_gauge(line, 1950, 2, [](int t) { return t; }));
  }
  NetworkData data = testing::network_of(gauges);
  data.names_file = "GAUGES.LST";
  return data;
}

std::vector<std::string> attached(NetworkData& data, const std::string& csv) {
  std::istringstream in(csv);
  attach_stations(data, in, "STATIONS.CSV");
  std::vector<std::string> problems;
  for (const Problem& p : data.problems) problems.push_back(std::to_string(p.line) + ": " + p.message);
  return problems;
}

TEST(Stations, EachGaugeGetsTheRowOfItsFile) {
  NetworkData data = three_gauges();
  const std::vector<std::string> problems = attached(
      data,
      "station,file,first_year,unit,name,latitude,longitude,elevation\n"
      "AR1,G2.DAT,1950,0.1 mm,\"BAIBENE, CORRIENTES\",-29.6000,-58.1500,109.0\n"
      "AR2,G1.DAT,1950,0.1 mm,ROSARIO,-32.9, -60.7 ,-999.9\n"
      "AR3,G3.DAT,1950,0.1 mm,SALTA,-24.85,-65.48,1221\n");
  EXPECT_TRUE(problems.empty()) << problems.front();
  const StationInfo& s = data.gauges[1].station;
  EXPECT_EQ(s.station, "AR1");
  EXPECT_EQ(s.name, "BAIBENE, CORRIENTES");
  EXPECT_EQ(s.unit, "0.1 mm");
  EXPECT_EQ(s.latitude, -29.6);
  EXPECT_EQ(s.longitude, -58.15);
  EXPECT_EQ(s.elevation, 109.0);
  EXPECT_EQ(data.gauges[0].station.longitude, -60.7);
  EXPECT_FALSE(data.gauges[0].station.elevation.has_value());  // -999.9: none
}

TEST(Stations, WhatDoesNotMatchIsOneProblemEach) {
  static const struct {
    const char* csv;
    std::vector<std::string> problems;
  } cases[] = {
      {"file,latitude,longitude\nG1.DAT,1,2\nG2.DAT,1,2\nG3.DAT,1,2\nG9.DAT,1,2\n",
       {"0: STATIONS.CSV line 5: the file \"G9.DAT\" is not in GAUGES.LST - row not used"}},
      {"file,latitude,longitude\nG1.DAT,1,2\nG3.DAT,1,2\n", {"2: has no row in STATIONS.CSV"}},
      {"file,latitude,longitude\nG1.DAT,1,2\nG2.DAT,,\nG3.DAT,1,2\n",
       {"2: has no coordinates in STATIONS.CSV while other gauges have - no distances for it"}},
      {"file,latitude,longitude\nG1.DAT,,\nG2.DAT,,\nG3.DAT,,\n", {}},  // none has: no problem
      {"file,latitude,longitude\nG1.DAT,1,2\nG2.DAT,1,2\nG3.DAT,1,2\nG2.DAT,5,6\n",
       {"2: STATIONS.CSV line 5: a second row for its file; the row of line 3 is used"}},
      {"file,latitude,longitude,elevation\nG1.DAT,91,2,\nG2.DAT,1,east,\nG3.DAT,1,2,high\n",
       {"1: STATIONS.CSV line 2: latitude \"91\" is not a number of degrees from -90 to 90",
        "2: STATIONS.CSV line 3: longitude \"east\" is not a number of degrees from -180 to 180",
        "3: STATIONS.CSV line 4: elevation \"high\" is not a number",
        "1: has no coordinates in STATIONS.CSV while other gauges have - no distances for it",
        "2: has no coordinates in STATIONS.CSV while other gauges have - no distances for it"}},
      {"file,latitude,longitude\nG1.DAT,1,\nG2.DAT,,\nG3.DAT,,\n",
       {"1: STATIONS.CSV line 2: has a latitude without a longitude - no coordinates"}},
      {"station,latitude\nX,1\n",
       {"0: STATIONS.CSV has no column \"file\" to join its rows to the gauges - not used"}},
      {"", {"0: STATIONS.CSV is empty - no station is known"}},
  };
  for (const auto& c : cases) {
    NetworkData data = three_gauges();
    EXPECT_EQ(attached(data, c.csv), c.problems) << c.csv;
  }
}

}  // namespace
}  // namespace tovrin
