// Which columns of tovrin-import's CSV hold what: recognised from the header
// by their common names, or given with --columns.
//
// A role and the header names that choose it, the first name found first
// (names are compared in lower case without blanks, "_", "-" and "."):
//   station  station, station_id, id, name
//   year     year              month  month
//   date     date, holding YYYY-MM, YYYY-MM-DD or YYYYMM; used unless both
//            year and month are there
//   value    value, precipitation, prcp, rain
//   flag     flag, quality, qc (optional)
// and, optional, what a row says about its station:
//   name       station_name, name (a name column is the station when no
//              other column is)
//   latitude   latitude, lat      longitude  longitude, lon
//   elevation  elevation, elev, altitude
// The wide layout has one row per station and year: a year column and
// twelve month columns named by number (1, 01, m1, month1 ...) or English
// month name (jan, january ...).  It is chosen when all twelve are in the
// header (value, month, date and flag columns are then not used) or when
// --columns gives months=.  Every column without a role is ignored.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "input/gauge_data.h"

namespace tovrin::import {

enum class Role {
  kStation, kYear, kMonth, kDate, kValue, kFlag, kMonths,
  kName, kLatitude, kLongitude, kElevation,  // what the rows say about their station
};

// One entry of --columns ROLE=COLUMN: a header name, or a position from 1.
// "months" names the January column of the wide layout; the next eleven
// columns are February to December.
struct GivenColumn {
  Role role = Role::kStation;
  std::string name;  // "" when given by position
  int position = 0;  // 0 when given by name
};

// Parses --columns "station=id,year=2,..."; throws a usage ImportError on an
// unknown role, a role given twice or an empty column.
std::vector<GivenColumn> parse_given_columns(std::string_view text);

inline constexpr int kNoColumn = -1;
inline constexpr int kMostColumns = 9999;  // the highest position --columns takes

// The columns chosen, as field indexes from 0.
struct ColumnChoice {
  bool wide = false;
  bool header = true;  // the first line names the columns
  int station = kNoColumn;
  int year = kNoColumn;
  int month = kNoColumn;  // long layout: month and year, or date
  int date = kNoColumn;
  int value = kNoColumn;
  int flag = kNoColumn;
  int name = kNoColumn;
  int latitude = kNoColumn;
  int longitude = kNoColumn;
  int elevation = kNoColumn;
  bool month_holds_dates = false;  // the date column is a month column without a year column
  std::array<int, kMonths> months{};  // wide layout: January to December
  std::size_t fields = 0;             // fields every row has (those of the first line)
  std::string chosen;                 // for the summary: role "name" (or role N), ...
  std::vector<std::string> ignored;   // for the summary: the columns not used
};

// Chooses the columns from the first line's fields, read at `line`, and the
// columns --columns gives.  The first line is a header unless every column
// given is a position and its year (or date) field reads as a year (date).
// Throws an ImportError naming `line` when a role is missing or chosen
// twice, or a column given is not there.
ColumnChoice choose_columns(const std::vector<std::string>& first,
                            const std::vector<GivenColumn>& given, int line);

}  // namespace tovrin::import
