// STATIONS.CSV joined to a network's gauges (input/stations.h reads the
// table): each gauge given the row of its rainfall file, and a problem for
// everything that does not match.
#pragma once

#include <istream>
#include <string>

#include "input/stations.h"
#include "network/network_data.h"

namespace tovrin {

// Gives each gauge of `data` its row of the table `in` (named `name` in the
// messages), and adds a problem for each row that names no listed file or
// a file named before, each listed gauge without a row, each value that
// cannot be read (a latitude that is not a number from -90 to 90, a
// longitude from -180 to 180, an elevation), each gauge with one
// coordinate only, and each gauge without coordinates when others have
// them.  An elevation of -999 or below (the archives' mark of none) is
// none.  A table without a `file` column is one problem and is not used.
void attach_stations(NetworkData& data, std::istream& in, const std::string& name);

}  // namespace tovrin
