// The public monthly precipitation files of the Global Historical
// Climatology Network (GHCN-M), read into the monthly table in tenths of a
// millimetre, as their readmes lay them out.
//
// Version 4 ("ghcnm4"): one file per station, each line one month, fixed
// columns with a comma between fields:
//     1-11 identifier, 13-52 name, 54-62 latitude, 64-73 longitude,
//     75-82 elevation (m), 84-89 year and month (YYYYMM),
//     91-96 value in tenths of a mm (trace: -1), 98 measurement flag,
//     100 quality-control flag, 102 source flag, 104-109 source index.
// Version 2 ("ghcnm2", v2.prcp): one file of many stations, each line one
// station and year:
//     1-11 station number (country 3, WMO station 5, modifier 3),
//     12 duplicate digit, 13-16 year, 17-76 twelve values of 5 columns in
//     tenths of a mm (missing: -9999, trace: -8888).
// Trace is stored as 0, an observed value.  A version 4 quality-control flag
// that is not blank becomes the value's flag (not intact to TOVRIN); the
// measurement and source flags are not kept.  Version 4 does not describe a
// missing value: a month without a line is missing, and so is -9999, the
// code of the other GHCN files.  Any other negative value is refused.  The
// station is its identifier, 11 characters.
#pragma once

#include <string>
#include <vector>

#include "import/monthly_table.h"

namespace tovrin::import {

// Reads version 4 files, every line of each.  Throws ImportError with every
// problem: a line that is not in the layout (too short, no comma where one
// belongs), a year and month that are not YYYYMM, a value that is not a
// whole number or is negative (other than -1 and -9999), a repeated month.
MonthlyTable read_ghcnm4(const std::vector<NamedInput>& files);

// Reads the lines of version 2 file `file` whose station number (11 digits,
// or 12 with the duplicate digit) is one of `stations`; stations come in the
// order given.  Throws ImportError with every problem: a line of a station
// asked for that is shorter than 76 columns, a year or value that is not a
// whole number, a negative value other than -9999 and -8888, a repeated
// year; and every station asked for that the file does not hold.
MonthlyTable read_ghcnm2(const NamedInput& file, const std::vector<std::string>& stations);

}  // namespace tovrin::import
