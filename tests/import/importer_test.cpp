// tovrin-import as a whole: what it writes, that TOVRIN's own reader gets
// every value and flag back for every shape of CSV it takes, what it
// refuses, and how it treats the output folder.
#include "import/importer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/arguments.h"
#include "import/csv.h"
#include "import_fixture.h"

namespace tovrin {
namespace {

using namespace import_test;
namespace fs = std::filesystem;

// The plan of one CSV text.
import::ImportPlan plan_of(const std::string& text, import::ImportOptions options = {}) {
  std::istringstream in(text);
  return import::plan_import({{"t.csv", &in}}, options);
}

// ---------------------------------------------------------------------------
// What is written

TEST(ImportPlan, WritesTheRecordLayoutsExactly) {
  const import::ImportPlan plan = plan_of(
      "station,year,month,value,flag\n"
      "HILL,1951,12,0,+\n"
      "HILL,1950,1,12,\n"
      "\"VALLEY FLOOR\",1950,3,12345,E\n"
      "HILL,1950,2,9999,@\n");
  ASSERT_EQ(plan.files.size(), 4u);
  EXPECT_EQ(plan.files[0].name, "HILL.DAT");
  EXPECT_EQ(plan.files[0].text,
            "HILL       1950 1951      0.\n"
            "HILL     1950   12 9999@   0@   0@   0@   0@   0@   0@   0@   0@   0@   0@\n"
            "HILL     1951    0@   0@   0@   0@   0@   0@   0@   0@   0@   0@   0@   0+\n");
  EXPECT_EQ(plan.files[1].name, "VALLEYF.DAT");
  EXPECT_EQ(
      plan.files[1].text,
      "VALLEYF    1950 1950      0. L\n"
      "VALLEYF  1950     0@    0@12345E    0@    0@    0@    0@    0@    0@    0@    0@    0@\n");
  EXPECT_EQ(plan.files[3].name, "GAUGES.LST");
  EXPECT_EQ(plan.files[3].text, "HILL.DAT\nVALLEYF.DAT\n");
  EXPECT_EQ(plan.files[2].name, "STATIONS.CSV");
  EXPECT_EQ(plan.files[2].text,
            "station,file,first_year,last_year,unit,digits,observed,flagged,missing,"
            "years_before_1899,name,latitude,longitude,elevation\n"
            "HILL,HILL.DAT,1950,1951,1 mm,4,1,0,23,0,,,,\n"
            "VALLEY FLOOR,VALLEYF.DAT,1950,1950,1 mm,5,0,1,11,0,,,,\n");
  EXPECT_EQ(plan.summary,
            "read t.csv: separator \",\", header on line 1\n"
            "layout: one row per station and month\n"
            "columns: station \"station\", year \"year\", month \"month\", value \"value\", flag "
            "\"flag\"\n"
            "values: whole numbers, stored as they are\n"
            "unit: 1 mm (values in mm, the default; give --unit cm or in for others), so the "
            "report's outlier listing (100 units from the year's mean) means 100 mm\n"
            "file          years      unit           digits  observed  quality-flagged  missing  "
            "<1899  station\n"
            "HILL.DAT      1950-1951  1 mm                4         1                0       23  "
            "    0  \"HILL\"\n"
            "VALLEYF.DAT   1950-1950  1 mm                5         0                1       11  "
            "    0  \"VALLEY FLOOR\"\n"
            "GAUGES.LST    lists 2 rainfall files\n"
            "STATIONS.CSV  the table above\n");
}

TEST(ImportPlan, FourDigitsOnlyWhenEveryValueFits) {
  static const struct {
    const char* value;
    bool long_values;
  } cases[] = {{"9999", false}, {"999.9", false}, {"10000", true},
               {"1000.0", false}, {"1000.5", true}, {"99999", true}};
  for (const auto& c : cases) {
    const std::string text = plan_of("station,year,month,value\nA,1950,1,1\nA,1950,2," +
                                             std::string(c.value) + "\n")
                                 .files[0]
                                 .text;
    const std::string header = text.substr(0, text.find('\n'));
    EXPECT_EQ(header.ends_with(" L"), c.long_values) << c.value;
  }
}

// ---------------------------------------------------------------------------
// Round trips through TOVRIN's own reader

TEST(RoundTrip, EveryValueAndFlagComesBack) {
  // Negative values are refused (a missing code needs --missing), so the
  // widest values here are positive.
  std::vector<Month> months = {
      {"LONGMNT", 1931, 1, 0, ' '},
      {"LONGMNT", 1931, 2, 31, ' '},
      {"LONGMNT", 1931, 3, 9999, 'E'},
      {"LONGMNT", 1933, 12, 999, '+'},
      {"LONGMNT", 1932, 6, 7, '@'},
      {"LONGMNT", 1932, 7, 8, '#'},
      {"BIG, \"wet\" one", 1950, 4, 99999, ' '},
      {"BIG, \"wet\" one", 1950, 5, 9999, '*'},
      {"BIG, \"wet\" one", 1952, 1, 10000, '0'},
      {"EARLY", 1899, 1, 1, ' '},
      {"EARLY", 1900, 12, 2, 'x'},
      {"LATE", 2098, 12, 3, ' '},
      {"LATE", 2097, 1, 4, '\''},
  };
  std::shuffle(months.begin(), months.end(), std::mt19937(7));  // rows in any order
  const import::ImportPlan plan = plan_of(csv_of(months));
  std::map<std::string, std::string> files;
  for (const auto& f : plan.files) files[f.name] = f.text;
  const ReadBack back = read_back(files, "GAUGES.LST");
  expect_round_trip(back, months);
  const auto& labels = back.data.labels;  // a plain name shows whole
  EXPECT_NE(std::find(labels.begin(), labels.end(), " LONGMNT"), labels.end());
  EXPECT_EQ(back.window.first_year(), 1899);
  EXPECT_EQ(back.window.last_year(), 2098);
}

// ---------------------------------------------------------------------------
// The shapes of CSV an import takes, each read back through TOVRIN's reader

// The twelve months of a year, each month's value its number.
std::vector<Month> every_month(const std::string& station, int year) {
  std::vector<Month> months;
  for (int m = 1; m <= kMonths; ++m) months.push_back({station, year, m, m, ' '});
  return months;
}

struct Shape {
  const char* what;
  std::vector<std::string> options;
  std::string csv;
  std::vector<Month> months;            // as stored: in the unit chosen
  std::string gauges;                   // the file-names file
  std::vector<std::string> says;        // lines of the summary, each found whole
};

std::vector<Shape> shapes() {
  const std::string head = "station,year,month,value,flag\n";
  return {
      {"the plain shape", {}, head + "A,1950,1,12,\nA,1950,2,0,\nA,1951,3,7,E\n",
       {{"A", 1950, 1, 12, ' '}, {"A", 1950, 2, 0, ' '}, {"A", 1951, 3, 7, 'E'}},
       "A.DAT\n",
       {"read in.csv: separator \",\", header on line 1",
        "layout: one row per station and month",
        "values: whole numbers, stored as they are"}},
      {"semicolons and decimal commas", {},
       "station;year;month;value\nA;1950;1;14,2\nA;1950;2;3\n\"B;C\";1950;1;0,5\n",
       {{"A", 1950, 1, 142, ' '}, {"A", 1950, 2, 30, ' '}, {"B;C", 1950, 1, 5, ' '}},
       "A.DAT\nBC.DAT\n",
       {"read in.csv: separator \";\", decimal comma, header on line 1",
        "values: up to 1 decimal, stored in tenths so that every value is whole"}},
      {"tabs and decimal points", {"--delimiter", "tab"},
       "station\tyear\tmonth\tvalue\nA\t1950\t1\t14.25\nA\t1950\t2\t3.5\n",
       {{"A", 1950, 1, 1425, ' '}, {"A", 1950, 2, 350, ' '}}, "A.DAT\n",
       {"read in.csv: separator \"tab\", header on line 1",
        "values: up to 2 decimals, stored in hundredths so that every value is whole"}},
      {"other spellings, other columns", {},
       "Station_ID,Latitude,Year,Month,PRCP,QC,source\n"
       "GB1,51.7,1950,1,12,,gts\nGB1,51.7,1950,2,13,X,gts\n",
       {{"GB1", 1950, 1, 12, ' '}, {"GB1", 1950, 2, 13, 'X'}}, "GB1.DAT\n",
       {"columns: station \"Station_ID\", year \"Year\", month \"Month\", value \"PRCP\", flag "
        "\"QC\", latitude \"Latitude\"",
        "ignored columns: \"source\""}},
      {"a name column when there is no station column", {},
       "id_of_record,name,year,month,rain\n7,Hill,1950,1,1\n8,Hill,1950,2,2\n",
       {{"Hill", 1950, 1, 1, ' '}, {"Hill", 1950, 2, 2, ' '}}, "Hill.DAT\n",
       {"columns: station \"name\", year \"year\", month \"month\", value \"rain\"",
        "ignored columns: \"id_of_record\""}},
      {"dates in three forms", {},
       "station,date,precipitation\nA,1950-01,1\nA,1950-02-28,2\nA,195003,3\n",
       {{"A", 1950, 1, 1, ' '}, {"A", 1950, 2, 2, ' '}, {"A", 1950, 3, 3, ' '}}, "A.DAT\n",
       {"columns: station \"station\", date \"date\", value \"precipitation\""}},
      {"year and month before a date", {},
       "station,date,year,month,value\nA,junk,1950,1,1\n",
       {{"A", 1950, 1, 1, ' '}}, "A.DAT\n",
       {"ignored columns: \"date\""}},
      {"columns named outright", {"--columns", "station=stem,year=yr,month=mo,value=mm"},
       "stem,yr,mo,mm,station\nA,1950,1,5,X\n", {{"A", 1950, 1, 5, ' '}}, "A.DAT\n",
       {"columns: station \"stem\", year \"yr\", month \"mo\", value \"mm\"",
        "ignored columns: \"station\""}},
      {"no header line, columns by position", {"--columns", "station=2,year=3,month=4,value=1"},
       "5,A,1950,1\n6,A,1950,2\n", {{"A", 1950, 1, 5, ' '}, {"A", 1950, 2, 6, ' '}}, "A.DAT\n",
       {"read in.csv: separator \",\", no header line",
        "columns: station 2, year 3, month 4, value 1"}},
      {"a header line, columns by position", {"--columns", "station=1,year=2,month=3,value=4"},
       "site,yyyy,mm,total\nA,1950,1,5\n", {{"A", 1950, 1, 5, ' '}}, "A.DAT\n",
       {"read in.csv: separator \",\", header on line 1"}},
      {"wide, months by name", {},
       "station,year,Jan,feb,MAR,April,may,june,jul,AUGUST,sep,Sept_not,oct,nov,dec\n"
       "A,1950,1,2,3,4,5,6,7,8,9,99,10,11,12\n",
       every_month("A", 1950), "A.DAT\n",
       {"columns: station \"station\", year \"year\", months \"Jan\" to \"dec\"",
        "ignored columns: \"Sept_not\""}},
      {"wide, months by number, marks and missing cells", {"--missing", "---"},
       "stem,station,year,1,2,3,4,5,6,7,8,9,10,11,12\n"
       "o,oxford,1899,62.8,29.3,NA,,---,59.5,80.2*,1.0,0,10,1,2\n",
       {{"oxford", 1899, 1, 628, ' '}, {"oxford", 1899, 2, 293, ' '},
        {"oxford", 1899, 7, 802, '*'}, {"oxford", 1899, 8, 10, ' '},
        {"oxford", 1899, 9, 0, ' '},   {"oxford", 1899, 10, 100, ' '},
        {"oxford", 1899, 11, 10, ' '}, {"oxford", 1899, 12, 20, ' '},
        {"oxford", 1899, 6, 595, ' '}},
       "oxford.DAT\n",
       {"layout: one row per station and year, 12 month columns",
        "columns: station \"station\", year \"year\", months \"1\" to \"12\"",
        "ignored columns: \"stem\"", "missing months: 3 cells (\"---\" 1, \"NA\" 1, empty 1)",
        "quality-flagged by a mark after the value: 1 value (\"*\" 1)"}},
      {"wide without a header", {"--columns", "station=1,year=2,months=3"},
       "A,1950,1,2,3,4,5,6,7,8,9,10,11,12\n", every_month("A", 1950), "A.DAT\n",
       {"columns: station 1, year 2, months 3 to 14"}},
      {"missing values and missing codes", {"--missing", "-999", "--missing", "-9999"},
       head + "A,1950,1,NA,\nA,1950,2,nan,\nA,1950,3,,\nA,1950,4,-999.0,E\nA,1950,5,-9999,\n"
              "A,1950,6,N/A,\nA,1950,7,0,\n",
       {{"A", 1950, 7, 0, ' '}}, "A.DAT\n",
       {"missing months: 6 cells (\"-999\" 1, \"-9999\" 1, \"N/A\" 1, \"NA\" 1, \"nan\" 1, empty "
        "1)"}},
      {"years before 1899 are skipped", {},
       head + "A,1898,12,5,\nA,1899,1,6,\nOLD,1850,1,1,\nA,1897,1,1,\n",
       {{"A", 1899, 1, 6, ' '}}, "A.DAT\n",
       {"years before 1899: 3 station-years skipped",
        "station \"OLD\": every year is before 1899; no file"}},
      {"a scale given rounds half away from zero", {"--scale", "10"},
       head + "A,1950,1,12.34,\nA,1950,2,12.35,\nA,1950,3,0.05,\nA,1950,4,7,\n",
       {{"A", 1950, 1, 123, ' '}, {"A", 1950, 2, 124, ' '}, {"A", 1950, 3, 1, ' '},
        {"A", 1950, 4, 70, ' '}},
       "A.DAT\n", {"values: stored in tenths as --scale says, 3 values rounded"}},
      {"whole units by scale", {"--scale", "1"}, head + "A,1950,1,2.5,\nA,1950,2,2.49,\n",
       {{"A", 1950, 1, 3, ' '}, {"A", 1950, 2, 2, ' '}}, "A.DAT\n",
       {"values: stored in whole units as --scale says, 2 values rounded"}},
      {"names in UTF-8 and identifiers", {},
       head + "Oxf\xC3\xB6rd,1950,1,1,\nGB000056225,1950,1,2,\nGB000056226,1950,1,3,\n"
              "S\xC3\xA3o Jo\xC3\xA3o,1950,1,4,\n",
       {{"Oxf\xC3\xB6rd", 1950, 1, 1, ' '}, {"GB000056225", 1950, 1, 2, ' '},
        {"GB000056226", 1950, 1, 3, ' '}, {"S\xC3\xA3o Jo\xC3\xA3o", 1950, 1, 4, ' '}},
       "Oxford.DAT\n0056225.DAT\n0056226.DAT\nSaoJoao.DAT\n", {}},
  };
}

TEST_F(ImportFolder, EveryShapeComesBackThroughTheReader) {
  const std::vector<Shape> cases = shapes();
  for (const Shape& c : cases) {
    spit(csv_, c.csv);
    std::vector<std::string> args = c.options;
    args.push_back(csv_);
    args.push_back(outdir_);
    const Outcome run = run_import(args);
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
    EXPECT_EQ(run.err, "") << c.what;
    const std::string summary = "\n" + run.out;
    for (std::string line : c.says) {
      if (line.starts_with("read in.csv")) line.replace(5, 6, csv_);
      EXPECT_NE(summary.find("\n" + line + "\n"), std::string::npos) << c.what << ": " << line
                                                                     << "\n" << run.out;
    }
    const auto files = folder_files(outdir_);
    EXPECT_EQ(files.at("GAUGES.LST"), c.gauges) << c.what;
    expect_round_trip(read_back(files, "GAUGES.LST"), c.months);
    fs::remove_all(outdir_);
  }
}

// The Met Office extract of the England and Wales example as a user may keep
// it: decimal millimetres with ";" separators and decimal commas, "NA" for
// every missing month, "*" after an estimate.  Imported in one command, it
// gives TOVRIN's reader the values and flags of the example's own files from
// 1899 on (in tenths of a mm, "*" where they have "E"), and so the same
// completeness tables.
TEST_F(ImportFolder, MetOfficeSourceReshapedGivesTheExampleData) {
  const std::string example = "../examples/uk_metoffice/";
  std::string source = slurp(example + "source/metoffice_rain.csv");
  ASSERT_TRUE(source.starts_with("stem,year,"));
  source.replace(0, 4, "station");
  std::string reshaped;
  for (std::size_t k = 0; k < source.size(); ++k) {
    if (source.compare(k, 3, "---") == 0) {
      reshaped += "NA";
      k += 2;
    } else {
      reshaped += source[k] == ',' ? ';' : source[k] == '.' ? ',' : source[k];
    }
  }
  spit(csv_, reshaped);
  const Outcome run = run_import({csv_, outdir_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("separator \";\", decimal comma"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("stored in tenths"), std::string::npos) << run.out;
  const ReadBack imported = read_back(folder_files(outdir_), "GAUGES.LST");

  std::map<std::string, std::string> shipped_files;
  for (const auto& e : fs::directory_iterator(example)) {
    if (e.is_regular_file()) shipped_files[e.path().filename().string()] = slurp(e.path());
  }
  const ReadBack shipped = read_back(shipped_files, "GAUGES.TXT");
  ASSERT_EQ(imported.stop, "");
  ASSERT_EQ(shipped.stop, "");
  ASSERT_EQ(imported.data.gauge_count, 16);
  ASSERT_EQ(shipped.data.gauge_count, 16);
  EXPECT_EQ(imported.window.first_year(), shipped.window.first_year());
  EXPECT_EQ(imported.window.last_year(), shipped.window.last_year());
  for (int gauge = 1; gauge <= 16; ++gauge) {
    for (int slot = 1; slot <= kYearSlots; ++slot) {
      for (int month = 1; month <= kMonths; ++month) {
        const char flag = shipped.data.flag(slot, gauge, month);
        ASSERT_EQ(imported.data.value(slot, gauge, month), shipped.data.value(slot, gauge, month))
            << gauge << " " << slot;
        ASSERT_EQ(imported.data.flag(slot, gauge, month), flag == 'E' ? '*' : flag)
            << gauge << " " << slot;
      }
    }
  }
}

// Real sources in their own wide layout (one row per station and year, a
// column per month, values in tenths, "NA" or "---" for none, a trailing "*"
// for an estimate), turned into the importer's long rows.
struct WideSource {
  const char* path;
  std::size_t name_column;
  std::size_t year_column;
  std::size_t first_month_column;
};

std::vector<Month> months_from_wide(const WideSource& source) {
  std::ifstream in(source.path);
  std::string line;
  std::getline(in, line);
  std::vector<Month> months;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) f.push_back(cell);
    const int year = std::stoi(f[source.year_column]);
    if (year < kFirstYear) continue;
    for (int k = 0; k < kMonths; ++k) {
      std::string cell = f[source.first_month_column + k];
      if (cell.empty() || !std::isdigit(static_cast<unsigned char>(cell[0]))) continue;  // NA, ---
      const char flag = cell.ends_with("*") ? 'E' : ' ';
      if (flag == 'E') cell.pop_back();
      const int tenths = static_cast<int>(std::lround(std::stod(cell) * 10));
      months.push_back({f[source.name_column], year, k + 1, tenths, flag});
    }
  }
  return months;
}

TEST_F(ImportFolder, RealSourcesComeBackThroughTheProgram) {
  static const WideSource sources[] = {
      {"../examples/colorado_frontrange/source/co_ppt_frontrange.csv", 1, 5, 6},
      {"../examples/uk_metoffice/source/metoffice_rain.csv", 0, 1, 2},
  };
  for (const WideSource& source : sources) {
    const std::vector<Month> months = months_from_wide(source);
    ASSERT_GT(months.size(), 1000u) << source.path;
    spit(csv_, csv_of(months));
    const Outcome run = run_import({"--force", csv_, outdir_});
    ASSERT_EQ(run.status, 0) << run.err;
    expect_round_trip(read_back(folder_files(outdir_), "GAUGES.LST"), months);
    fs::remove_all(outdir_);
  }
}

// ---------------------------------------------------------------------------
// Refusals

// The standard error of a refusal: each line behind "tovrin-import: ", with
// a leading "@" standing for the CSV's path.
std::string refusal(const std::string& csv, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += "tovrin-import: " + (line.starts_with("@") ? csv + line.substr(1) : line) + "\n";
  }
  return out;
}

TEST_F(ImportFolder, RefusesEveryWrongRowWithItsLineAndWritesNothing) {
  const std::string head = "station,year,month,value,flag\n";
  std::string bad30 = head;
  for (int n = 1; n <= 30; ++n) bad30 += "A,1950,13,1,\n";
  std::vector<std::string> bad30_lines;
  for (int n = 2; n <= 21; ++n) bad30_lines.push_back("@, line " + std::to_string(n) +
                                                      ": month 13 is outside 1-12");
  bad30_lines.push_back("10 more problems not shown (30 in all)");
  const std::string kNoValue =
      "@, line 1: no value column: the header names none of value, precipitation, prcp, rain";
  const std::string kGiveValue = " (give --columns value=COLUMN)";
  const struct {
    std::vector<std::string> options;
    std::string csv;
    std::vector<std::string> err;
  } cases[] = {
      {{}, head + "A,1950,3,1,\nA,1951,3,1,\n\nA,1950,3,2,\n",
       {"@, line 5: station \"A\" year 1950 month 3 was already given on line 2"}},
      {{}, head + "A,1950,0,1,\nA,1950,13,1,\nA,1950,one,1,\nA,19 50,1,1,\n",
       {"@, line 2: month 0 is outside 1-12", "@, line 3: month 13 is outside 1-12",
        "@, line 4: month \"one\" is not a whole number",
        "@, line 5: year \"19 50\" is not a whole number"}},
      {{}, head + "A,2099,1,1,\nA,1950,1,1,\n",
       {"@, line 2: year 2099 is after 2098, the last year TOVRIN can hold"}},
      {{}, head + "A,1950,1,100000,\nA,1950,2,99999999999999999999,\n",
       {"@, line 2: value 100000 does not fit 5 digits (-9999 to 99999)",
        "@, line 3: value 99999999999999999999 does not fit 5 digits (-9999 to 99999)"}},
      {{}, head + "A,1950,1,12345.6,\n",
       {"@, line 2: value 12345.6 is 123456 tenths, which does not fit 5 digits (-9999 to "
        "99999)"}},
      // The unit comes from the values that have at most 2 decimals.
      {{}, head + "A,1950,1,1.234,\nA,1950,2,1.5,\nA,1950,3,10000,\n",
       {"@, line 2: value 1.234 has 3 decimals; give --scale 100 to round it to hundredths (or "
        "--scale 10, --scale 1)",
        "@, line 4: value 10000 is 100000 tenths, which does not fit 5 digits (-9999 to 99999)"}},
      {{}, head + "A,1950,1,1e3,\nA,1950,2,.5,\nA,1950,3,\"14,2\",\nA,1950,4,12mm,\n",
       {"@, line 2: value \"1e3\" is not a number", "@, line 3: value \".5\" is not a number",
        "@, line 4: value \"14,2\" is not a number (a decimal comma needs \";\" or tab as the "
        "separator)",
        "@, line 5: value \"12mm\" is not a number"}},
      {{}, head + "A,1950,1,-999,\n",
       {"@, line 2: value -999 is negative; if it marks a missing month, give --missing -999"}},
      {{"--missing", "-999"}, head + "A,1950,1,-99.9,\n",
       {"@, line 2: value -99.9 is negative; if it marks a missing month, give --missing "
        "-99.9"}},
      {{}, head + "A,1950,1,1,ab\nA,1950,2,1,\xC3\xA9\nA,1950,3,1,\x01\nA,1950,4,1*,E\n",
       {"@, line 2: flag \"ab\" is longer than one character",
        "@, line 3: flag \"\xC3\xA9\" is longer than one character",
        "@, line 4: flag \"\\x01\" is not a printable character",
        "@, line 5: value 1* carries a mark and the flag column \"E\" too"}},
      {{}, head + " ,1950,1,1,\nA,1950,1,1\nA,1950,1,1,,\n\"A,1950,1,1,\n",
       {"@, line 2: the station name is empty", "@, line 3: 4 fields where the header has 5",
        "@, line 4: 6 fields where the header has 5",
        "@, line 5: a quoted field has no closing quote"}},
      {{}, "station,date,value\nA,1950-13,1\nA,50-01,1\n",
       {"@, line 2: date \"1950-13\" is not a month in a form tovrin-import reads (such as "
        "1990-01, 199001, 01/1990, 31.01.1990 or Jan 1990)",
        "@, line 3: date \"50-01\" is not a month in a form tovrin-import reads (such as "
        "1990-01, 199001, 01/1990, 31.01.1990 or Jan 1990)"}},
      {{}, bad30, bad30_lines},
      {{}, head + "A,1850,1,1,\n",
       {"no station has a year from 1899 on; nothing to write"}},
      {{}, "place,year,month,value\n",
       {"@, line 1: no station column: the header names none of station, station_id, id, name "
        "(give --columns station=COLUMN)"}},
      {{}, "station,year,flag,month\nA,1950,,1\n", {kNoValue + kGiveValue}},
      {{}, "station,year,jan,feb,mar,apr,may,jun,jul,aug,sep,oct,nov\n",
       {kNoValue + ", and 11 of the 12 month columns" + kGiveValue}},
      {{}, "station,value,month\nA,5,1\n",
       {"@, line 1: no year column: the header names neither year nor date (give --columns "
        "year=COLUMN)"}},
      {{}, "\n\nStation,YEAR,value\n",
       {"@, line 3: no month column: the header names neither month nor date (give --columns "
        "month=COLUMN)"}},
      {{}, "station,year,month,value,Year\n", {"@, line 1: column \"Year\" appears twice"}},
      {{}, "station,year,month,value,jan,January\n",
       {"@, line 1: column \"January\" is a second column for month 1"}},
      {{"--columns", "station=stem"}, head,
       {"@, line 1: --columns station=stem: the header has no such column"}},
      {{"--columns", "station=1,year=2,month=3,value=7"}, "A,1950,1,2\n",
       {"@, line 1: --columns value=7: the line has only 4 fields"}},
      {{"--columns", "station=1,year=2,month=3,value=1"}, "A,1950,1,2\n",
       {"@, line 1: --columns value=1: column 1 is given another role too"}},
      {{"--columns", "station=1,year=2,month=3"}, "A,1950,1,2\n",
       {"@, line 1: no value column: --columns gives none (give --columns value=COLUMN)"}},
      {{"--columns", "station=1,year=2,month=3,value=4"}, "A,1950,1,2\nB,1950,1\n",
       {"@, line 2: 3 fields where line 1 has 4"}},
      {{"--delimiter", ";"}, head + "A,1950,1,2,\n",
       {"@, line 1: no station column: the header names none of station, station_id, id, name; "
        "no year column: the header names neither year nor date; no month column: the header "
        "names neither month nor date; no value column: the header names none of value, "
        "precipitation, prcp, rain (give --columns station=COLUMN,year=COLUMN,month=COLUMN,"
        "value=COLUMN)"}},
      {{}, head, {"@, line 1: no rows follow the header"}},
      {{}, "\n \n", {"the CSV is empty; it needs a header line and rows"}},
  };
  for (const auto& c : cases) {
    spit(csv_, c.csv);
    std::vector<std::string> args = c.options;
    args.push_back(csv_);
    args.push_back(outdir_);
    const Outcome run = run_import(args);
    EXPECT_EQ(run.err, refusal(csv_, c.err)) << c.csv;
    EXPECT_EQ(run.status, import::kImportRefused) << c.csv;
    EXPECT_EQ(run.out, "") << c.csv;
    EXPECT_FALSE(fs::exists(outdir_)) << c.csv;
  }
}

TEST(Arguments, UsageErrorsAndHelp) {
  static const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "give the CSV and the output folder"},
      {{"a.csv"}, "give the CSV and the output folder"},
      {{"a.csv", "out", "more"}, "give the CSV and the output folder"},
      {{"--format", "ghcnm4", "out"}, "give the GHCN-M files and the output folder"},
      {{"--format", "ghcnm2", "--stations", "42500050848", "a", "b", "out"},
       "give the GHCN-M file and the output folder"},
      {{"--froce", "a.csv", "out"}, "unknown option --froce"},
      {{"a.csv", "out", "--names"}, "--names needs a value"},
      {{"--names", "../GAUGES.LST", "a.csv", "out"},
       "--names \"../GAUGES.LST\" is not a plain file name of at most 40 characters"},
      {{"--names=.hidden", "a.csv", "out"},
       "--names \".hidden\" is not a plain file name of at most 40 characters"},
      {{"--names", "sub/X", "a.csv", "out"},
       "--names \"sub/X\" is not a plain file name of at most 40 characters"},
      {{"--names", "Stations.csv", "a.csv", "out"},
       "--names \"Stations.csv\" is the station table's name"},
      {{"--delimiter", "|", "a.csv", "out"}, "--delimiter \"|\" is not \",\", \";\" or tab"},
      {{"--scale", "5", "a.csv", "out"}, "--scale \"5\" is not 1, 10, 100 or 1000"},
      {{"--format=ghcn", "a.csv", "out"}, "--format \"ghcn\" is not csv, ghcnm4 or ghcnm2"},
      {{"--columns", "stn=1", "a.csv", "out"},
       "--columns: unknown role \"stn\" (station, year, month, date, value, flag, months, name, "
       "latitude, longitude, elevation)"},
      {{"--columns", "station", "a.csv", "out"},
       "--columns: station needs a column: station=NAME or station=POSITION"},
      {{"--columns", "station=1,Station=2", "a.csv", "out"}, "--columns: station is given twice"},
      {{"--format", "ghcnm4", "--missing", "-999", "a.csv", "out"},
       "--missing is for CSV input only"},
      {{"--format", "ghcnm2", "v2.prcp", "out"}, "--format ghcnm2 needs --stations ID,..."},
      {{"--stations", "42500050848", "a.csv", "out"}, "--stations is for --format ghcnm2 only"},
      {{"--format", "ghcnm2", "--stations", "4250005084", "v2.prcp", "out"},
       "--stations: \"4250005084\" is not a station number of 11 digits (or 12 with the "
       "duplicate digit)"},
      {{"--format", "ghcnm2", "--stations", "42500050848,", "v2.prcp", "out"},
       "--stations: \"\" is not a station number of 11 digits (or 12 with the duplicate digit)"},
  };
  for (const auto& c : cases) {
    const Outcome run = run_import(c.args);
    EXPECT_EQ(run.status, import::kImportUsage) << c.message;
    EXPECT_EQ(run.err, std::string("tovrin-import: ") + c.message +
                           "\nusage: tovrin-import [options] CSV OUTDIR, or --format "
                           "ghcnm4|ghcnm2 FILE... OUTDIR  (--help for more)\n");
    EXPECT_EQ(run.out, "");
  }
  const Outcome help = run_import({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, import::usage());
  EXPECT_EQ(help.err, "");
}

// ---------------------------------------------------------------------------
// The output folder

const char kTwoStations[] = "station,year,month,value\nA,1950,1,5\nLONG NAME,1950,1,6\n";

TEST_F(ImportFolder, CreatesTheFolderWithThoseFilesAndNothingElse) {
  spit(csv_, kTwoStations);
  outdir_ = (root_ / "new" / "deeper").string();
  const Outcome run = run_import({csv_, outdir_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.DAT", "GAUGES.LST", "LONGNAM.DAT",
                                                  "STATIONS.CSV"}));
  EXPECT_TRUE(run.out.ends_with(
      "file          years      unit           digits  observed  quality-flagged  missing  <1899  "
      "station\n"
      "A.DAT         1950-1950  1 mm                4         1                0       11      0  "
      "\"A\"\n"
      "LONGNAM.DAT   1950-1950  1 mm                4         1                0       11      0  "
      "\"LONG NAME\"\n"
      "GAUGES.LST    lists 2 rainfall files\n"
      "STATIONS.CSV  the table above\n"
      "written to " +
      outdir_ + "\n"))
      << run.out;
  EXPECT_EQ(slurp(fs::path(outdir_) / "STATIONS.CSV"),
            "station,file,first_year,last_year,unit,digits,observed,flagged,missing,"
            "years_before_1899,name,latitude,longitude,elevation\n"
            "A,A.DAT,1950,1950,1 mm,4,1,0,11,0,,,,\n"
            "LONG NAME,LONGNAM.DAT,1950,1950,1 mm,4,1,0,11,0,,,,\n");
}

TEST_F(ImportFolder, OverwritesOnlyWithForce) {
  spit(csv_, kTwoStations);
  fs::create_directories(outdir_);
  spit(fs::path(outdir_) / "LONGNAM.DAT", "precious");
  const Outcome refused = run_import({csv_, outdir_});
  EXPECT_EQ(refused.status, import::kImportRefused);
  EXPECT_EQ(refused.err, "tovrin-import: " + (fs::path(outdir_) / "LONGNAM.DAT").string() +
                             " already exists; give --force to overwrite it\n");
  EXPECT_EQ(listing(), std::vector<std::string>{"LONGNAM.DAT"});  // not even A.DAT
  EXPECT_EQ(slurp(fs::path(outdir_) / "LONGNAM.DAT"), "precious");

  const Outcome forced = run_import({"--force", csv_, outdir_});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_TRUE(slurp(fs::path(outdir_) / "LONGNAM.DAT").starts_with("LONGNAM    1950 1950"));
}

TEST_F(ImportFolder, NeverWritesThroughALinkEvenWithForce) {
  spit(csv_, kTwoStations);
  fs::create_directories(outdir_);
  const fs::path victim = root_ / "victim.txt";
  spit(victim, "untouched");
  fs::create_symlink(victim, fs::path(outdir_) / "A.DAT");
  const Outcome run = run_import({"--force", csv_, outdir_});
  EXPECT_EQ(run.status, import::kImportRefused);
  EXPECT_EQ(run.err, "tovrin-import: " + (fs::path(outdir_) / "A.DAT").string() +
                         " exists and is not a regular file\n");
  EXPECT_EQ(slurp(victim), "untouched");
  EXPECT_EQ(listing(), std::vector<std::string>{"A.DAT"});
}

TEST_F(ImportFolder, OtherNamesFileAndUnusableFolder) {
  spit(csv_, "station,year,month,value\nA,1950,1,5\nLIST,1950,1,6\n");
  const Outcome run = run_import({"--names", "list.dat", csv_, outdir_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(listing(),
            (std::vector<std::string>{"A.DAT", "LIST2.DAT", "STATIONS.CSV", "list.dat"}));
  EXPECT_EQ(slurp(fs::path(outdir_) / "list.dat"), "A.DAT\nLIST2.DAT\n");

  const std::string file = (root_ / "in.csv").string();
  const Outcome not_a_folder = run_import({csv_, file});
  EXPECT_EQ(not_a_folder.status, import::kImportRefused);
  EXPECT_EQ(not_a_folder.err, "tovrin-import: " + file + " is not a folder\n");

  const Outcome no_csv = run_import({(root_ / "absent.csv").string(), outdir_ + "2"});
  EXPECT_EQ(no_csv.status, import::kImportRefused);
  EXPECT_EQ(no_csv.err, "tovrin-import: cannot read " + (root_ / "absent.csv").string() + ": no such file\n");
  EXPECT_FALSE(fs::exists(outdir_ + "2"));
}

}  // namespace
}  // namespace tovrin
