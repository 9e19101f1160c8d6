#include "input/reader.h"
#include "support/rainfall_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "text/answers.h"

namespace tovrin {
namespace {

// ---------------------------------------------------------------------------
// Field counter

struct SplitCase {
  std::string line;
  int field_count;
  char last;  // '?' when the last initial must stay unchanged
};

TEST(FieldCounter, CountsFieldsAndTakesTheLastFirstCharacter) {
  const std::vector<SplitCase> cases = {
      {"G7 1920 1990 850. L", 5, 'L'},
      {"   G7    1920  ", 2, '1'},
      {"050848     1895 1997   1672.", 4, '1'},
      {"OXFORD     1853 2024     63. L", 5, 'L'},
      {"OXFORD     1853 2024     63. l", 5, 'l'},
      {"A 'A B'", 2, '\''},
      {"X 'never closed at all", 2, '\''},
      {"AB'C D", 2, 'D'},  // an apostrophe inside a field opens no quote
      {"X\tL", 1, 'X'},      // a tab belongs to its field
      {"", 0, '?'},
      {"     ", 0, '?'},
  };
  for (const SplitCase& c : cases) {
    std::string line = c.line;
    int field_count = -1;
    char last = '?';
    count_fields(line, field_count, last);
    EXPECT_EQ(field_count, c.field_count) << c.line;
    EXPECT_EQ(last, c.last) << c.line;
    EXPECT_EQ(line, std::string(c.line.size(), ' ')) << c.line;
  }
}

TEST(FieldCounter, TakeFieldCutsLongFieldsAndConsumesThemWhole) {
  std::string line = "  " + std::string(30, 'x') + " NEXT";
  const std::size_t length = line.size();
  std::string field;
  take_field(line, field);
  EXPECT_EQ(field, std::string(20, 'x'));
  EXPECT_EQ(line.size(), length);
  EXPECT_EQ(line.substr(0, 5), " NEXT");
  take_field(line, field);
  EXPECT_EQ(field, "NEXT" + std::string(16, ' '));
  EXPECT_EQ(line, std::string(length, ' '));
  take_field(line, field);
  EXPECT_EQ(field, std::string(20, ' '));
}

TEST(Labels, RightAlignedPartBeforeTheDot) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"RAIN1.DAT", "   RAIN1"},
      {"AB12345X.DAT", "  12345X"},
      {"ABCDEFGHIJ.DAT", "  CDEFGH"},
      {"LONGMNT.DAT", " LONGMNT"},
      {"NODOT", "        "},
      {".HIDDEN", "        "},
      {"A.B.C", "       A"},
  };
  for (const auto& [name, label] : cases) {
    std::string got(8, ' ');
    derive_label(name + std::string(40 - name.size(), ' '), got);
    EXPECT_EQ(got, label) << name;
  }
}

// ---------------------------------------------------------------------------
// Reading gauge files

std::string record(const char* id, int year, const std::vector<int>& values, char flag = ' ',
                   int width = 4) {
  std::string line = id;
  line.resize(8, ' ');
  std::string y = std::to_string(year);
  line += std::string(5 - y.size(), ' ') + y + " ";
  for (int v : values) {
    std::string t = std::to_string(v);
    line += std::string(static_cast<std::size_t>(width) - t.size(), ' ') + t + flag;
  }
  return line;
}

std::string header(int first, int last, const char* tail = "    850.") {
  std::string y1 = std::to_string(first), y2 = std::to_string(last);
  return "G7        " + std::string(5 - y1.size(), ' ') + y1 + std::string(5 - y2.size(), ' ') +
         y2 + tail;
}

// A rainfall file with one record per year first..last (or only the first
// `records`), value = year % 100 + month.
std::string rain_file(int first, int last, int records = -1) {
  return testing::rainfall_text(
      "G7", first, last, false,
      [](int year, int month) { return testing::MonthValue{year % 100 + month}; }, records);
}

struct ReadRun {
  GaugeData data;
  YearWindow window;
  std::ostringstream report;
  std::ostringstream console;
  std::string stop_message;
  int stop_status = -1;

  void read(MemoryFileSystem& files, const std::string& names, int reading = 0) {
    std::istringstream in(names);
    ReadRequest request;
    request.reading = reading == 0 ? Reading::kFirst : Reading::kRefresh;
    try {
      read_gauges(data, window, in, files, report, console, request);
    } catch (const Stop& s) {
      stop_message = s.message;
      stop_status = s.status;
    }
  }
};

TEST(Reader, SkipsYearsBefore1899AndStoresByPosition) {
  MemoryFileSystem files;
  files.add("OLD.DAT", rain_file(1890, 1950));
  ReadRun run;
  run.read(files, "OLD.DAT\n");
  ASSERT_EQ(run.stop_message, "");
  EXPECT_EQ(run.data.gauge_count, 1);
  EXPECT_EQ(run.window.first_year(), 1899);
  EXPECT_EQ(run.window.last_year(), 1950);
  EXPECT_EQ(run.data.value(1, 1, 1), 99 + 1);  // 1899 is in slot 1
  EXPECT_EQ(run.data.value(52, 1, 12), 50 + 12);
  EXPECT_EQ(run.data.flag(52, 1, 12), ' ');
  EXPECT_EQ(run.data.flag(53, 1, 1), '@');
  EXPECT_EQ(run.report.str(), "     OLD.DAT                                 \n");
  EXPECT_EQ(run.data.labels[0], "     OLD");
}

TEST(Reader, WindowSpansAllFilesAndUncoveredSlotsKeepTheirFlag) {
  MemoryFileSystem files;
  files.add("A.DAT", rain_file(1920, 1960));
  files.add("B.DAT", rain_file(1950, 1990));
  ReadRun run;
  run.read(files, "A.DAT\r\nB.DAT\r\n");  // CR LF line ends read like LF
  ASSERT_EQ(run.stop_message, "");
  EXPECT_EQ(run.window.first_year(), 1920);
  EXPECT_EQ(run.window.last_year(), 1990);
  EXPECT_EQ(run.window.first_slot(), 22);
  EXPECT_EQ(run.window.last_slot(), 92);
  EXPECT_EQ(run.window.years(), 71);
  EXPECT_EQ(run.data.flag(22, 2, 5), '@');
  EXPECT_EQ(run.data.value(22, 2, 5), 0);
  EXPECT_EQ(run.data.flag(63, 1, 5), '@');
  EXPECT_EQ(run.data.flag(52, 2, 5), ' ');
}

TEST(Reader, HeaderLastFieldChoosesTheValueWidth) {
  MemoryFileSystem files;
  std::string long_file = header(1950, 1950, "    850. L") + "\n" +
                          record("X", 1950, {12345, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -12}, ' ', 5) +
                          "\n";
  std::string lower_l = header(1950, 1950, "    850. l") + "\n" +
                        record("X", 1950, {1234, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, '+') + "\n";
  files.add("LONG.DAT", long_file);
  files.add("SHORT.DAT", lower_l);
  ReadRun run;
  run.read(files, "LONG.DAT\nSHORT.DAT\n");
  ASSERT_EQ(run.stop_message, "");
  EXPECT_EQ(run.data.value(52, 1, 1), 12345);
  EXPECT_EQ(run.data.value(52, 1, 12), -12);
  EXPECT_EQ(run.data.value(52, 2, 1), 1234);
  EXPECT_EQ(run.data.flag(52, 2, 12), '+');
}

TEST(Reader, OddButReadableFiles) {
  MemoryFileSystem files;
  // Year fields that disagree with the header, extra records, a last line
  // without a line end.
  std::string odd = header(1950, 1951) + "\n" + record("X", 1900, std::vector<int>(12, 7)) +
                    "\n" + record("X", 1777, std::vector<int>(12, 8)) + "\n" +
                    record("X", 1952, std::vector<int>(12, 9));
  files.add("ODD.DAT", odd);
  files.add("REV.DAT", rain_file(1970, 1960, 0));      // last year before first
  files.add("ANCIENT.DAT", rain_file(1850, 1860, 11));  // every year before 1899
  ReadRun run;
  run.read(files, "ODD.DAT\nREV.DAT\nANCIENT.DAT");
  ASSERT_EQ(run.stop_message, "");
  EXPECT_EQ(run.data.gauge_count, 3);
  EXPECT_EQ(run.data.value(52, 1, 1), 7);
  EXPECT_EQ(run.data.value(53, 1, 1), 8);
  EXPECT_EQ(run.data.flag(54, 1, 1), '@');
  EXPECT_EQ(run.window.first_year(), 1899);
  EXPECT_EQ(run.window.last_year(), 1960);
  for (int slot = 1; slot <= 200; ++slot) ASSERT_EQ(run.data.flag(slot, 3, 1), '@');
  EXPECT_EQ(run.console.str(),
            " RAINFALL FILE ODD.DAT, LINE 2: YEAR 1900 FOUND WHERE 1950 IS EXPECTED - YEARS "
            "FOLLOW THE ORDER OF THE LINES\n");
}

// A file's yearly records as years: `years[n]` is the year field of record n.
std::string file_with_years(int first, int last, const std::vector<int>& years) {
  std::string text = header(first, last) + "\n";
  for (int year : years) text += record("G7", year, std::vector<int>(12, year % 100)) + "\n";
  return text;
}

TEST(Reader, TellsOfYearFieldsThatAreNotTheYearStored) {
  const std::string kTail = " - YEARS FOLLOW THE ORDER OF THE LINES\n";
  const struct {
    const char* what;
    std::string file;
    std::string console;  // besides the values, which are stored by position
  } cases[] = {
      {"in order", file_with_years(1950, 1953, {1950, 1951, 1952, 1953}), ""},
      {"a line deleted", file_with_years(1950, 1953, {1950, 1952, 1953, 1954}),
       " RAINFALL FILE A.DAT, LINE 3: YEAR 1952 FOUND WHERE 1951 IS EXPECTED" + kTail},
      {"a line twice, only the first told", file_with_years(1950, 1953, {1950, 1950, 1951, 1952}),
       " RAINFALL FILE A.DAT, LINE 3: YEAR 1950 FOUND WHERE 1951 IS EXPECTED" + kTail},
      {"a blank year field", header(1950, 1950) + "\n        " + std::string(60, ' ') + "\n",
       " RAINFALL FILE A.DAT, LINE 2: YEAR 0 FOUND WHERE 1950 IS EXPECTED" + kTail},
      // Records before 1899 are skipped unread, their year fields with them.
      {"skipped years are not read", file_with_years(1897, 1900, {1, 2, 1899, 1900}), ""},
      {"the first stored year", file_with_years(1897, 1900, {1897, 1898, 1900, 1901}),
       " RAINFALL FILE A.DAT, LINE 4: YEAR 1900 FOUND WHERE 1899 IS EXPECTED" + kTail},
      // Lines after the last year announced are not read either.
      {"extra lines", file_with_years(1950, 1950, {1950, 1777}), ""},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.add("A.DAT", c.file);
    files.add("B.DAT", rain_file(1950, 1951));
    ReadRun run;
    run.read(files, "A.DAT\nB.DAT\n");
    EXPECT_EQ(run.stop_message, "") << c.what;
    EXPECT_EQ(run.console.str(), c.console) << c.what;
    run.console.str("");
    run.read(files, "A.DAT\nB.DAT\n", 1);  // a refresh tells it again
    EXPECT_EQ(run.console.str(), c.console) << c.what;
  }
}

TEST(Reader, ShortFileAfterAYearFieldTold) {
  MemoryFileSystem files;
  files.add("A.DAT", file_with_years(1950, 1953, {1950, 1952, 1953}));
  ReadRun run;
  run.read(files, "A.DAT\n");
  EXPECT_EQ(run.stop_message, " THE END OF A RAINFALL FILE WAS READ");
  EXPECT_EQ(run.console.str(),
            " RAINFALL FILE A.DAT, LINE 3: YEAR 1952 FOUND WHERE 1951 IS EXPECTED - YEARS "
            "FOLLOW THE ORDER OF THE LINES\n"
            "       A 1950 1953    850.\n");
}

TEST(Reader, OnlyTheFirstTwentyNamesAreRead) {
  MemoryFileSystem files;
  std::string names;
  for (int n = 1; n <= 22; ++n) {
    std::string name = "G";
    name += std::to_string(n);
    name += ".DAT";
    files.add(name, rain_file(1950, 1951));
    names += name + "\n";
  }
  ReadRun run;
  run.read(files, names);
  EXPECT_EQ(run.data.gauge_count, 20);
  EXPECT_EQ(run.data.labels[19], "     G20");
  EXPECT_EQ(run.console.str(),
            " ONLY THE FIRST 20 FILES OF THE FILE-NAMES FILE ARE USED - 2 MORE ARE LEFT OUT\n");
}

TEST(Reader, TellsHowManyNamesAreLeftOut) {
  MemoryFileSystem files;
  files.add("G.DAT", rain_file(1950, 1951));
  std::string twenty;
  for (int n = 1; n <= 20; ++n) twenty += "G.DAT\n";
  const struct {
    std::string names;
    std::string console;
  } cases[] = {
      {twenty, ""},
      {twenty + "\n  \n\n", ""},  // blank lines name no file
      {twenty + "X.DAT",
       " ONLY THE FIRST 20 FILES OF THE FILE-NAMES FILE ARE USED - 1 MORE IS LEFT OUT\n"},
      {twenty + "\nX.DAT\n\nY.DAT\r\nZ.DAT\n",
       " ONLY THE FIRST 20 FILES OF THE FILE-NAMES FILE ARE USED - 3 MORE ARE LEFT OUT\n"},
  };
  for (const auto& c : cases) {
    ReadRun run;
    run.read(files, c.names);
    EXPECT_EQ(run.data.gauge_count, 20);
    EXPECT_EQ(run.console.str(), c.console) << c.names;
    run.console.str("");
    run.read(files, c.names, 1);  // a refresh tells it again
    EXPECT_EQ(run.console.str(), c.console) << c.names;
  }
}

TEST(Reader, RefreshRestoresValuesWithoutCountingOrListing) {
  MemoryFileSystem files;
  files.add("A.DAT", rain_file(1950, 1952));
  ReadRun run;
  run.read(files, "A.DAT\n");
  run.data.value(52, 1, 3) = 999;
  run.data.value(60, 1, 3) = 55;  // a slot no file covers keeps what it holds
  run.window.set_first_year(1951);
  run.report.str("");
  run.read(files, "A.DAT\n", 1);
  EXPECT_EQ(run.data.gauge_count, 1);
  EXPECT_EQ(run.report.str(), "");
  EXPECT_EQ(run.data.value(52, 1, 3), 53);
  EXPECT_EQ(run.data.value(60, 1, 3), 55);
  EXPECT_EQ(run.window.first_year(), 1950);
}

struct FailCase {
  const char* what;
  std::string file;  // "" = the file does not exist
  std::string console;
  std::string message;
};

TEST(Reader, FatalStopsWithTheirMessages) {
  const char kGarbage[] = "\x01\xff\xfe binary \x7f\x80 garbage";
  const std::string garbage(kGarbage, sizeof kGarbage - 1);
  const std::vector<FailCase> cases = {
      {"missing file", "", "RAIN1.DAT                               \n",
       "CANNOT FIND THAT DATA FILE - TRY AGAIN"},
      {"short file", rain_file(1950, 1955, 3), "   RAIN1 1950 1955    850.\n",
       " THE END OF A RAINFALL FILE WAS READ"},
      {"short while skipping", rain_file(1890, 1950, 4), "   RAIN1 1890 1950    850.\n",
       " THE END OF A RAINFALL FILE WAS READ"},
      {"empty file", "", "", " RAINFALL FILE RAIN1.DAT IS EMPTY"},
      {"letters in the year", "G7        19A0 1955    850.\n", "",
       " UNREADABLE NUMBER IN RAINFALL FILE RAIN1.DAT, LINE 1, COLUMNS 11-15"},
      {"letter in a value",
       header(1950, 1950) + "\nG7       1950    1    2 3x4    4\n", "",
       " UNREADABLE NUMBER IN RAINFALL FILE RAIN1.DAT, LINE 2, COLUMNS 25-28"},
      {"tab in a value", header(1950, 1950) + "\nG7       1950    1 \t 2\n", "",
       " UNREADABLE NUMBER IN RAINFALL FILE RAIN1.DAT, LINE 2, COLUMNS 20-23"},
      {"binary garbage", garbage, "",
       " UNREADABLE NUMBER IN RAINFALL FILE RAIN1.DAT, LINE 1, COLUMNS 11-15"},
      {"years after 2098", rain_file(2090, 2099), "",
       " RAINFALL FILE RAIN1.DAT HOLDS YEARS AFTER 2098, THE LAST YEAR TOVRIN CAN STORE"},
  };
  for (const FailCase& c : cases) {
    MemoryFileSystem files;
    if (c.what != std::string("missing file")) files.add("RAIN1.DAT", c.file);
    ReadRun run;
    run.read(files, "RAIN1.DAT\n");
    EXPECT_EQ(run.stop_message, c.message) << c.what;
    EXPECT_EQ(run.stop_status, kExitDataError) << c.what;
    EXPECT_EQ(run.console.str(), c.console) << c.what;
  }
}

}  // namespace
}  // namespace tovrin
