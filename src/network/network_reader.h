// Reading a network: the file-names file with any number of lines, each
// rainfall file it lists read by the 20-gauge reader's own code for one
// file (input/reader.h), and the stations of STATIONS.CSV.  What cannot be
// read is a problem naming the gauge, and the reading goes on without it.
#pragma once

#include <string>

#include "input/file_system.h"
#include "input/stations.h"
#include "network/network_data.h"

namespace tovrin {

// Reads the network that the file-names file `names` lists.  Its lines are
// read as the 20-gauge reader reads them (the first 40 characters, trailing
// blanks cut), every one: line k is gauge k, and a blank line is no gauge.
// Rainfall files and STATIONS.CSV are named relative to the folder of
// `names` (an absolute name as it is).  A line naming a file named on an
// earlier line keeps its number but is skipped, with a problem; so is a
// file that is missing or cannot be read (the reader's message), a file
// whose header's last year is before its first, and a file whose years all
// lie before 1899.  The reader's warnings (a yearly
// record whose year field says another year) are problems too.  The
// stations come from `stations` when given, else from STATIONS.CSV beside
// `names` when there is one (stations.h), once a gauge has been read.  The
// window spans the gauges read.  Stops (Stop, status 1) when `names` or a given `stations` cannot
// be read.
NetworkData read_network(FileSystem& files, const std::string& names,
                         const std::string& stations = "");

}  // namespace tovrin
