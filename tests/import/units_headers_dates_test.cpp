// What a new user's files need: the unit said and carried into
// STATIONS.CSV, header names found by the words they hold, and the dates
// spreadsheets write.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "import/columns.h"
#include "import/csv.h"
#include "import/numbers.h"
#include "import_fixture.h"

namespace tovrin {
namespace {

using namespace import_test;
using import::DateReading;
using import::DayOrder;

// The summary line that begins with `start`, or "" when there is none.
std::string summary_line(const std::string& summary, const std::string& start) {
  std::istringstream in(summary);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(start)) return line;
  }
  return "";
}

TEST(Dates, EveryFormReadsItsMonth) {
  constexpr DayOrder kAny = DayOrder::kUnknown;
  static const struct {
    const char* text;
    DayOrder order;
    int year;   // 0: not a date; -1: needs the order
    int month;
  } cases[] = {
      {"199001", kAny, 1990, 1},       {"19900131", kAny, 1990, 1},
      {"1990-01", kAny, 1990, 1},      {"1990-1", kAny, 1990, 1},
      {"1990-01-31", kAny, 1990, 1},   {"1990/01", kAny, 1990, 1},
      {"1990/1/31", kAny, 1990, 1},    {"01/1990", kAny, 1990, 1},
      {"1/1990", kAny, 1990, 1},       {"01.1990", kAny, 1990, 1},
      {"12-1990", kAny, 1990, 12},     {"31.01.1990", kAny, 1990, 1},
      {"01.02.1990", kAny, 1990, 2},   {"Jan 1990", kAny, 1990, 1},
      {"january 1990", kAny, 1990, 1}, {"SEPT 1990", kAny, 1990, 9},
      {"Sep-1990", kAny, 1990, 9},     {"31/01/1990", kAny, 1990, 1},
      {"01/31/1990", kAny, 1990, 1},   {"01/02/1990", kAny, -1, 0},
      {"01/02/1990", DayOrder::kDayFirst, 1990, 2},
      {"01/02/1990", DayOrder::kMonthFirst, 1990, 1},
      {"13/01/1990", DayOrder::kMonthFirst, 0, 0},  // no 13th month
      {"0000-01", kAny, 0, 1},         // a date; its year is refused later
      {"1990-13", kAny, 0, 0},         {"1990-01-32", kAny, 0, 0},
      {"19900100", kAny, 0, 0},        {"90-01", kAny, 0, 0},
      {"1990.01", kAny, 0, 0},         {"01/13/1990/1", kAny, 0, 0},
      {"Jan 90", kAny, 0, 0},          {"Janu 1990", kAny, 0, 0},
      {"13/13/1990", kAny, 0, 0},      {"", kAny, 0, 0},
      {"1990", kAny, 0, 0},
  };
  for (const auto& c : cases) {
    const DateReading r = import::parse_date(c.text, c.order);
    if (c.year == -1) {
      EXPECT_EQ(r.kind, DateReading::kNeedsOrder) << c.text;
    } else if (c.year == 0 && c.month == 0) {
      EXPECT_EQ(r.kind, DateReading::kNotADate) << c.text;
    } else {
      ASSERT_EQ(r.kind, DateReading::kMonth) << c.text;
      EXPECT_EQ(r.month.year, c.year) << c.text;
      EXPECT_EQ(r.month.month, c.month) << c.text;
    }
  }
  EXPECT_EQ(import::parse_date("31/01/1990", DayOrder::kUnknown).shows, DayOrder::kDayFirst);
  EXPECT_EQ(import::parse_date("01/31/1990", DayOrder::kUnknown).shows, DayOrder::kMonthFirst);
}

TEST(Dates, SlashDatesAreReadInTheOrderTheFileShowsOrIsGiven) {
  const std::string head = "station,date,value\n";
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string rows;
    std::string err;             // "" when imported
    std::string dates;           // the summary's "dates:" line
    std::vector<int> months;     // of station A's values 1, 2, ... in 1990
  } cases[] = {
      {"no day over 12", {}, "A,01/02/1990,1\nA,03/04/1990,2\n",
       "tovrin-import: in, line 2: date \"01/02/1990\" may be day/month/year or month/day/year, "
       "and no date of the file has a day over 12 to tell: give --date-format DMY or "
       "--date-format MDY\n",
       "", {}},
      {"given: day first", {"--date-format", "DMY"}, "A,01/02/1990,1\nA,03/04/1990,2\n", "",
       "dates: DD/MM/YYYY, day first, as --date-format says", {2, 4}},
      {"given: month first", {"--date-format", "MDY"}, "A,01/02/1990,1\nA,03/04/1990,2\n", "",
       "dates: MM/DD/YYYY, month first, as --date-format says", {1, 3}},
      {"shown before", {}, "A,31/01/1990,1\nA,01/02/1990,2\n", "",
       "dates: DD/MM/YYYY, day first, as line 2 shows (\"31/01/1990\")", {1, 2}},
      {"shown further on: read again", {}, "A,01/02/1990,1\nA,02/28/1990,2\n", "",
       "dates: MM/DD/YYYY, month first, as line 3 shows (\"02/28/1990\")", {1, 2}},
      {"against the order shown", {}, "A,31/01/1990,1\nA,01/31/1990,2\n",
       "tovrin-import: in, line 3: date \"01/31/1990\" is not a month in a form tovrin-import "
       "reads (such as 1990-01, 199001, 01/1990, 31.01.1990 or Jan 1990)\n",
       "", {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.add("in", head + c.rows);
    std::vector<std::string> args = c.options;
    args.push_back("in");
    args.push_back("out");
    const Outcome run = run_import(files, args);
    EXPECT_EQ(run.err, c.err) << c.what;
    if (!c.err.empty()) continue;
    EXPECT_EQ(summary_line(run.out, "dates:"), c.dates) << c.what;
    const std::string text = files.contents("out/A.DAT");
    const std::string record = text.substr(text.find('\n') + 1);
    for (std::size_t k = 0; k < c.months.size(); ++k) {
      // Record (A8,I5,1X,12(I4,A1)): month m's value in columns 15 + 5 (m - 1).
      const std::size_t at = 14 + 5 * static_cast<std::size_t>(c.months[k] - 1);
      EXPECT_EQ(record.substr(at, 5), "   " + std::to_string(k + 1) + " ") << c.what;
    }
  }
}

TEST(Units, TheUnitAndWhatTheOutlierListingMeans) {
  const struct {
    std::vector<std::string> options;
    const char* value;
    const char* unit;  // in STATIONS.CSV
    const char* line;  // the summary's
  } cases[] = {
      {{}, "12", "1 mm",
       "unit: 1 mm (values in mm, the default; give --unit cm or in for others), so the "
       "report's outlier listing (100 units from the year's mean) means 100 mm"},
      {{}, "12.5", "0.1 mm",
       "unit: 0.1 mm (values in mm, the default; give --unit cm or in for others), so the "
       "report's outlier listing (100 units from the year's mean) means 10 mm"},
      {{"--unit", "cm"}, "1.25", "0.01 cm",
       "unit: 0.01 cm (values in centimetres, as --unit says), so the report's outlier listing "
       "(100 units from the year's mean) means 1 cm"},
      {{"--unit=in", "--scale", "1000"}, "0.5", "0.001 in",
       "unit: 0.001 in (values in inches, as --unit says), so the report's outlier listing "
       "(100 units from the year's mean) means 0.1 in"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.add("in", "station,year,month,value\nA,1950,1," + std::string(c.value) + "\n");
    std::vector<std::string> args = c.options;
    args.push_back("in");
    args.push_back("out");
    const Outcome run = run_import(files, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(summary_line(run.out, "unit:"), c.line) << c.unit;
    EXPECT_NE(files.contents("out/STATIONS.CSV").find(",1950,1950," + std::string(c.unit) + ","),
              std::string::npos)
        << c.unit;
  }
  MemoryFileSystem files;
  files.add("v4", "USC00000001,SOMEWHERE                               ,  40.0000, -105.0000,  "
                  "1500.0,195001,   100, , , ,      \n");
  const Outcome ghcn = run_import(files, {"--format", "ghcnm4", "v4", "out"});
  ASSERT_EQ(ghcn.status, 0) << ghcn.err;
  EXPECT_EQ(summary_line(ghcn.out, "unit:"),
            "unit: 0.1 mm (as the GHCN-M files hold them), so the report's outlier listing (100 "
            "units from the year's mean) means 10 mm");
  for (const auto& [args, err] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--unit", "ft", "in", "out"}, "--unit \"ft\" is not mm, cm or in"},
           {{"--format", "ghcnm4", "--unit", "mm", "v4", "out"}, "--unit is for CSV input only"},
           {{"--date-format", "YMD", "in", "out"}, "--date-format \"YMD\" is not DMY or MDY"}}) {
    const Outcome run = run_import(files, args);
    EXPECT_EQ(run.status, import::kImportUsage) << err;
    EXPECT_TRUE(run.err.starts_with("tovrin-import: " + err + "\n")) << run.err;
  }
}

TEST(Headers, RolesAreFoundByTheWordsTheirNamesHold) {
  const struct {
    const char* header;
    const char* columns;  // the summary's line; or the refusal, from "no "
  } cases[] = {
      {"Station name;Date;Precipitation (mm)",
       "columns: station \"Station name\", date \"Date\", value \"Precipitation (mm)\""},
      {"Station ID;Station name;Date;Precipitation (mm)",
       "columns: station \"Station ID\", date \"Date\", value \"Precipitation (mm)\", name "
       "\"Station name\""},
      {"Gauge ID;Station Name;Year;Month;Monthly precipitation [mm];Precipitation flag",
       "columns: station \"Gauge ID\", year \"Year\", month \"Month\", value \"Monthly "
       "precipitation [mm]\", flag \"Precipitation flag\", name \"Station Name\""},
      {"Site;Year-month;Rainfall total;Station latitude;Station longitude;Elev_m",
       "columns: station \"Site\", date \"Year-month\", value \"Rainfall total\", latitude "
       "\"Station latitude\", longitude \"Station longitude\", elevation \"Elev_m\""},
      {"name;year;month;value", "columns: station \"name\", year \"year\", month \"month\", "
                                "value \"value\""},
      {"Observer;Notes", "no station column: the header names none of station, station_id, id, "
                         "name; no year column: the header names neither year nor date; no "
                         "month column: the header names neither month nor date; no value "
                         "column: the header names none of value, precipitation, prcp, rain "
                         "(give --columns station=COLUMN,year=COLUMN,month=COLUMN,value=COLUMN)"},
  };
  for (const auto& c : cases) {
    std::istringstream in(std::string(c.header) + "\n");
    import::CsvReader reader(in, ';');
    import::CsvRow row;
    ASSERT_TRUE(reader.next(&row));
    std::string got;
    try {
      got = "columns: " + import::choose_columns(row.fields, {}, row.line).chosen;
    } catch (const import::ImportError& e) {
      got = e.problems.front().message;
    }
    EXPECT_EQ(got, c.columns) << c.header;
  }
}

// Three files as new users export them (new-user/make_fixtures.py), each
// imported in one command, the values read back through TOVRIN's reader.
TEST_F(ImportFolder, FilesAsNewUsersExportThemImportInOneCommandEach) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> says;
    std::vector<Month> months;  // some of the months stored
  } cases[] = {
      {{"import/new-user/csv-utf8.csv"},
       {"columns: station \"Station name\", date \"Date\", value \"Precipitation (mm)\""},
       {{"Oxford", 1990, 1, 750, ' '}, {"Sheffield", 1990, 12, 1360, ' '}}},
      {{"--unit", "in", "import/new-user/us-export.csv"},
       {"dates: MM/DD/YYYY, month first, as line 2 shows (\"01/31/1990\")",
        "unit: 0.01 in (values in inches, as --unit says), so the report's outlier listing (100 "
        "units from the year's mean) means 1 in"},
       {{"USC00055116", 1990, 1, 31, ' '}, {"USC00053005", 1990, 3, 563, ' '}}},
      {{"import/new-user/monthly-totals.tsv"},
       {"columns: station \"Site\", date \"Month\", value \"Total rainfall (mm)\", flag "
        "\"Quality flag\""},
       {{"Durham", 1990, 1, 726, ' '}, {"Durham", 1990, 5, 421, 'E'}, {"Durham", 1991, 12, 446, ' '}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(outdir_);
    const Outcome run = run_import(args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& line : c.says) {
      EXPECT_NE(run.out.find("\n" + line + "\n"), std::string::npos) << line << "\n" << run.out;
    }
    const ReadBack back = read_back(folder_files(outdir_), "GAUGES.LST");
    ASSERT_EQ(back.stop, "");
    const std::string stations = slurp(fs::path(outdir_) / "STATIONS.CSV");
    for (const Month& m : c.months) {
      // The gauge of the station: its line in STATIONS.CSV.
      const std::size_t at = stations.find("\n" + m.station + ",");
      ASSERT_NE(at, std::string::npos) << m.station;
      const int gauge =
          1 + static_cast<int>(std::count(stations.begin(), stations.begin() + at, '\n'));
      const int slot = m.year - kFirstYear + 1;
      EXPECT_EQ(back.data.value(slot, gauge, m.month), m.value) << m.station << " " << m.month;
      EXPECT_EQ(back.data.flag(slot, gauge, m.month), m.flag) << m.station << " " << m.month;
    }
    fs::remove_all(outdir_);
  }
}

}  // namespace
}  // namespace tovrin
