// STATIONS.CSV, as tovrin-import writes it beside the file-names file: one
// row per rainfall file with what is known of its station.  Its columns are
// found by their header names, any of which may be absent: `file` (the
// rainfall file as the file-names file lists it, which joins a row to its
// gauge), `station`, `name`, `latitude`, `longitude`, `elevation` and
// `unit`; other columns are ignored.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "network/network_data.h"

namespace tovrin {

// One row of a CSV table (RFC 4180: fields separated by commas, a field in
// double quotes may hold commas, line ends and doubled quotes; CR LF or LF
// line ends; a UTF-8 byte-order mark at the start is skipped).
struct CsvRow {
  int line = 0;  // the line of the file the row begins on
  std::vector<std::string> fields;
};

// Every row of `in`, the header included; a blank line is no row.  A quote
// that is never closed ends the last field at the end of the file.
std::vector<CsvRow> read_csv_rows(std::istream& in);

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
