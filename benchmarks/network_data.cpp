// Writes a synthetic network of N gauges x 125 years into a folder, as
// tovrin-import would (support/synthetic_network.h): the rainfall files
// SYN0001.DAT ..., GAUGES.LST and STATIONS.CSV, the box growing with N so
// that the gauges keep the density of network_benchmark's networks.  For
// timing the whole program:
//
//   network_data 1500 net && /usr/bin/time -v tovrin --network --names net/GAUGES.LST --export out
//
// Usage: network_data GAUGES OUTDIR (OUTDIR must exist).
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

#include "support/synthetic_network.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: network_data GAUGES OUTDIR\n";
    return 2;
  }
  tovrin::testing::SyntheticOptions o;
  o.gauges = std::atoi(argv[1]);
  o.first_year = 1900;
  o.years = 125;
  o.seed = 7;
  const double side = 2.0 * std::sqrt(o.gauges / 100.0);  // degrees: 100 gauges on 2 x 2
  o.south = 40.0, o.north = 40.0 + side, o.west = 0.0, o.east = side;
  const auto network = tovrin::testing::make_synthetic_network(o);
  if (!tovrin::testing::write_network(tovrin::testing::network_files(network), argv[2])) {
    std::cerr << "network_data: cannot write into " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
