// STATIONS.CSV, as tovrin-import writes it beside the file-names file: one
// row per rainfall file with what is known of its station.  Its columns are
// found by their header names, any of which may be absent: `file` (the
// rainfall file as the file-names file lists it, which joins a row to its
// gauge), `station`, `name`, `latitude`, `longitude`, `elevation` and
// `unit`; other columns are ignored.
//
// The one reader of the table, for the 20-gauge session (which reads it
// quietly: what it cannot use is simply unknown) and for the network mode
// (which turns every row it cannot use into a problem).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "input/file_system.h"

namespace tovrin {

// The table looked for beside the file-names file.
inline constexpr const char* kStationsFile = "STATIONS.CSV";

// The folder part of `name` with its "/" ("net/" for "net/GAUGES.LST"), ""
// for a name without one.
std::string folder_of(const std::string& name);

// What STATIONS.CSV says of a gauge's station; all empty without a row.
struct StationInfo {
  std::string station;  // its identifier at the source
  std::string name;
  std::optional<double> latitude, longitude;  // degrees, north and east
  std::optional<double> elevation;            // metres
  std::string unit;                           // of the values, as the importer wrote it
  bool has_coordinates() const { return latitude.has_value() && longitude.has_value(); }
};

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

// One row of the table: the file it is for and its station, with a
// sentence for each value that could not be read, each beginning "NAME
// line N: " (a latitude that is not a number from -90 to 90, a longitude
// from -180 to 180, an elevation; one coordinate without the other).  A
// coordinate that cannot be read leaves the station without coordinates;
// an elevation of -999 or below (the archives' mark of none) is none.
struct StationRow {
  int line = 0;
  std::string file;
  StationInfo station;
  std::vector<std::string> problems;
};

// The table read: its rows after the header, in file order; `problem` is
// the one sentence that says why no row can be used (an empty table, no
// `file` column), "" when the rows can.
struct StationTable {
  std::vector<StationRow> rows;
  std::string problem;
};

// Reads the table `in`, named `name` in its sentences.
StationTable read_station_table(std::istream& in, const std::string& name);

// The station of each of `files` (the rainfall files as listed, trailing
// blanks cut): the first row naming it, an empty StationInfo for a file
// without one.
std::vector<StationInfo> stations_of(const StationTable& table, const std::vector<std::string>& files);

// The session's reading: STATIONS.CSV beside the file-names file `names`,
// when there is one, and the station of each of `files` from it.  Says
// nothing: a table that is missing or cannot be read or used leaves every
// station empty, and a row that cannot be read its values unknown.
std::vector<StationInfo> read_stations_beside(FileSystem& files, const std::string& names,
                                              const std::vector<std::string>& rainfall_files);

// The unit every one of `stations` shares ("0.1 mm"); "" when there is no
// station, or one has no unit, or two differ.
std::string common_unit(const std::vector<StationInfo>& stations);

// `count` units of `unit` as an amount ("10 mm" for 100 of "0.1 mm"); ""
// when `unit` is not a number followed by a word.
std::string amount_in_unit(int count, const std::string& unit);

}  // namespace tovrin
