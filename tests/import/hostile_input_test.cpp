// Inputs and command lines written to mislead or to exhaust tovrin-import:
// each is refused with a message that names what is wrong (or, for names
// that are not UTF-8, read in the one sound way), on files held in memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "import/inputs.h"
#include "import_fixture.h"

namespace tovrin {
namespace {

using namespace import_test;

const std::string kUsageTail =
    "usage: tovrin-import [options] CSV OUTDIR, or --format ghcnm4|ghcnm2 FILE... OUTDIR  "
    "(--help for more)\n";

// A version 4 line of station `id`.
std::string v4(const char* id, const char* date, const char* value) {
  char line[128];
  std::snprintf(line, sizeof line, "%-11s,%40s,%9s,%10s,%8s,%6s,%6s, , , ,      ", id,
                "\"SOMEWHERE\"", "40.0000", "-105.0000", "1500.0", date, value);
  return std::string(line) + "\n";
}

TEST(HostileInput, RefusedWithWhatIsWrong) {
  const std::string head = "station;year;month;value\n";
  const struct {
    const char* what;
    std::vector<std::string> args;  // the input is "in", the folder "out"
    std::string input;
    int status;
    std::string err;  // "@" stands for "tovrin-import: in, line "
  } cases[] = {
      // Decimal marks.
      {"a thousands separator beside a decimal comma", {}, head + "A;1950;1;1.500\nA;1950;2;12,5\nA;1950;3;987\n",
       1, "@3: value 12,5 has a decimal comma but line 2 has a decimal point (1.500): write every "
          "value with one decimal mark and no thousands separator\n"},
      {"in a tab file", {}, "station\tyear\tmonth\tvalue\nA\t1950\t1\t1,500\nA\t1950\t2\t12.5\n", 1,
       "@3: value 12.5 has a decimal point but line 2 has a decimal comma (1,500): write every "
       "value with one decimal mark and no thousands separator\n"},
      // Numbers.
      {"a year beyond every number", {}, head + "A;99999999999999999999999;1;5\n", 1,
       "@2: year 99999999999999999999999 is after 2098, the last year TOVRIN can hold\n"},
      {"years 0 and -5", {}, head + "A;0;1;5\nA;-5;1;5\nA;999;1;5\nA;1000;1;5\nA;1950;1;5\n", 1,
       "@2: year 0 is not a four-digit year\n@3: year -5 is not a four-digit year\n"
       "@4: year 999 is not a four-digit year\n"},
      {"a month beyond every number", {}, head + "A;1950;99999999999999999999;5\n", 1,
       "@2: month 99999999999999999999 is outside 1-12\n"},
      {"a GHCN-M year 0", {"--format", "ghcnm4"}, v4("USC00000001", "000001", "10"), 1,
       "@1: year 0 is not a four-digit year\n"},
      // Text.
      {"a NUL in a name", {}, head + std::string("A\0B;1950;1;5\n", 13), 1,
       "@2: station name \"A\\x00B\" holds a control character\n"},
      {"an escape in a name", {}, head + "\x1b[2J;1950;1;5\n", 1,
       "@2: station name \"\\x1B[2J\" holds a control character\n"},
      // Options.
      {"--names twice", {"--names", "A.LST", "--names=B.LST"}, head, 2,
       "tovrin-import: --names is given twice\n" + kUsageTail},
      {"--force twice", {"--force", "--force"}, head, 2,
       "tovrin-import: --force is given twice\n" + kUsageTail},
      {"a position 0", {"--columns", "station=0"}, head, 2,
       "tovrin-import: --columns: station=0: a position counts from 1 to 9999\n" + kUsageTail},
      {"a position too far", {"--columns", "value=10000"}, head, 2,
       "tovrin-import: --columns: value=10000: a position counts from 1 to 9999\n" + kUsageTail},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.add("in", c.input);
    std::vector<std::string> args = c.args;
    args.push_back("in");
    args.push_back("out");
    const Outcome run = run_import(files, args);
    std::string want;
    for (char ch : c.err) want += ch == '@' ? std::string("tovrin-import: in, line ") : std::string(1, ch);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, want) << c.what;
    EXPECT_EQ(files.file_names(), std::vector<std::string>{"in"}) << c.what;
  }
}

TEST(HostileInput, NamesNotInUtf8AreReadAsWindows1252) {
  MemoryFileSystem files;
  files.add("in", "station,year,month,value\nZ\xFCrich,1950,1,5\nS\xC3\xA3o Paulo,1950,1,6\n");
  const Outcome run = run_import(files, {"in", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nnames: 1 name not in UTF-8, read as Windows-1252\n"),
            std::string::npos)
      << run.out;
  const std::string table = files.contents("out/STATIONS.CSV");
  EXPECT_NE(table.find("\nZ\xC3\xBCrich,Zurich.DAT,"), std::string::npos) << table;
  EXPECT_NE(table.find("\nS\xC3\xA3o Paulo,SaoPaul.DAT,"), std::string::npos) << table;
}

// One series of a GHCN-M version 2 station is read at a time: two series of
// one station each by its 12 digits; the station by its 11 digits only
// when it has one series.
TEST(HostileInput, DuplicateSeriesOfAVersion2Station) {
  const std::string values = "  100  100  100  100  100  100  100  100  100  100  100  100\n";
  MemoryFileSystem files;
  files.add("v2.prcp", "42500050848" "1" "1950" + values + "42500050848" "2" "1950" + values +
                           "42500050849" "0" "1950" + values);
  const Outcome both =
      run_import(files, {"--format", "ghcnm2", "--stations", "425000508481,425000508482", "v2.prcp",
                         "out"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(files.contents("out/GAUGES.LST"), "0508481.DAT\n0508482.DAT\n");
  EXPECT_TRUE(run_import(files, {"--format", "ghcnm2", "--stations", "42500050849", "v2.prcp",
                                 "one"}).status == 0);
  const struct {
    const char* stations;
    int status;
    std::string err;
  } cases[] = {
      {"42500050848", 1,
       "tovrin-import: station 42500050848 has 2 series in v2.prcp (duplicate digits \"1\", "
       "\"2\"); ask for one or more by 12 digits: --stations 425000508481,425000508482\n"},
      {"42500050849,42500050849", 2,
       "tovrin-import: --stations names 42500050849 twice\n" + kUsageTail},
      {"42500050848,425000508481", 2,
       "tovrin-import: --stations names 425000508481, a series of 42500050848, which it names "
       "too\n" + kUsageTail},
  };
  for (const auto& c : cases) {
    const Outcome run = run_import(files, {"--format", "ghcnm2", "--stations", c.stations, "v2.prcp",
                                           "two"});
    EXPECT_EQ(run.status, c.status) << c.stations;
    EXPECT_EQ(run.err, c.err) << c.stations;
  }
}

// A device that never ends is not read; a file is read no further than the
// bound, and then refused as too large.
TEST(HostileInput, InputsThatWouldNeverEnd) {
  const Outcome zero = run_import({"/dev/zero", "/nonexistent/out"});
  EXPECT_EQ(zero.status, import::kImportRefused);
  EXPECT_EQ(zero.err, "tovrin-import: cannot read /dev/zero: not a regular file\n");

  MemoryFileSystem files;
  files.add("big.csv", "station,year,month,value\n" + std::string(5000, 'A') + ",1950,1,5\n");
  const import::Inputs inputs(files, {"big.csv"}, 1024);
  std::string refusal;
  try {
    try {
      import::plan_import(inputs.named(), {});
    } catch (const import::ImportError&) {
      inputs.check_sizes();
      throw;
    }
  } catch (const import::ImportError& e) {
    refusal = e.problems.front().message;
  }
  EXPECT_EQ(refusal, "big.csv is larger than 1 KiB, the most tovrin-import reads of one input");
}

// A million rows that repeat one station-month: every repeat is counted,
// twenty are shown.
TEST(HostileInput, AMillionWrongRowsAreCountedNotKept) {
  constexpr int kRows = 1'000'000;
  std::string csv = "station,year,month,value\n";
  csv.reserve(csv.size() + kRows * 14u);
  for (int k = 0; k < kRows; ++k) csv += "A,1950,1,5\n";
  MemoryFileSystem files;
  files.add("in", std::move(csv));
  const Outcome run = run_import(files, {"in", "out"});
  EXPECT_EQ(run.status, import::kImportRefused);
  std::istringstream lines(run.err);
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), 21u);
  EXPECT_EQ(shown.front(),
            "tovrin-import: in, line 3: station \"A\" year 1950 month 1 was already given on line 2");
  EXPECT_EQ(shown.back(), "tovrin-import: 999979 more problems not shown (999999 in all)");
}

}  // namespace
}  // namespace tovrin
