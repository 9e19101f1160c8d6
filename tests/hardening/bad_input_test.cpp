// Whatever files and answers TOVRIN is given, it either does its job or stops
// with one clear line and a non-zero status, and the report keeps what was
// written before the stop.  Reader-level messages, the first twenty names,
// the empty file-names file and most console answers are pinned in
// tests/input/reader_test.cpp and tests/console/dialogue_test.cpp; here each
// bad input runs through a whole dialogue.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "hardening/run_fixture.h"
#include "text/answers.h"

namespace tovrin {
namespace {

using testing::Gauge;
using testing::TovrinRun;

using Files = std::vector<std::pair<std::string, std::string>>;

// These are the answers every case starts with: 0, the file-names file NAMES, the label "label"
// and the report name OUT. The menu answers of each case follow them.
const std::string kStart = "0\nNAMES\nlabel\nOUT\n";
// This is the console's last line when the answers run out; those cases expect status 2.
const std::string kInputEnded = " CONSOLE INPUT ENDED - TOVRIN STOPS";
// This is the console's last line in every case below that ends with status 0.
const std::string kUgo = " There UGO !";

// Gives a fixed value from 5 to 204 for a year and month. For 1950 and month 1, 72203 % 200 + 5 =
// 8.
int rain(int y, int k) { return (y * 37 + k * 53) % 200 + 5; }

// A well-formed gauge file covering first to last, filled with rain().
std::string good(int first, int last) { return Gauge(first, last).values(rain).text(); }

// The report as the start-up writes it, up to the gauge list, for a label
// of "label" and the file-names file NAMES.
std::string heading() {
  // Compared byte for byte in the stop test, so the blank lines and the 60 blanks after the label
  // must match what the start-up writes.
  return " \n \n \n \n \n \n"
         " THE CONTENTS OF THE FILE NAMES                                   \n"
         " AT DATE & TIME label" +
         std::string(60, ' ') + "\n\n THE GAUGE CODES ARE:\n\n\n";
}

std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

// A gauge list line of the report: (5X,A40).
std::string listed(const std::string& name) {
  // listed("A.DAT") is 5 blanks, A.DAT, 35 blanks and a line end.
  return "     " + name + std::string(40 - name.size(), ' ') + "\n";
}

// An empty shown or reported string means that part is not checked; last_line is always compared
// in full.
struct BadInput {
  const char* what;
  Files files;        // NAMES included
  std::string input;  // everything typed
  int status;
  std::string last_line;      // the console's last line
  std::string shown = "";     // also somewhere on the console
  std::string reported = "";  // somewhere in the report
};

std::string with_years(const char* years) {
  // "G7" plus 8 blanks fills columns 1-10, so the years land in columns 11-20. With_years("19S0
  // 1955") therefore puts its letter in columns 11-15, as the message names.
  return std::string("G7        ") + years + "    850.\n";
}

std::string garbage() {
  const char bytes[] = "\x01\xff\xfe\x00 binary\x7f\x80\x1b[2J garbage \x00\x00\n\xc3\x28\t\x90";
  // The length sizeof - 1 drops only the closing NUL and keeps the embedded zero bytes. Built from
  // the pointer alone, the string would stop at the first \x00.
  return std::string(bytes, sizeof bytes - 1);
}

TEST(BadInput, EachEndsAsDecided) {
  const std::string long_line(10000, '7');
  // 37 letters plus ".DAT" is 41 characters. cut40 drops the final T, which is the name the run
  // echoes and then fails to find.
  const std::string name41 = std::string(37, 'A') + ".DAT";
  const std::string cut40 = name41.substr(0, 40);
  // 42 characters with both ends turned into line ends leave exactly 40 blanks between them.
  std::string blank_name_line(42, ' ');  // the (A40) echo of a blank name, on its own line
  blank_name_line.front() = '\n';
  blank_name_line.back() = '\n';
  std::string record_10000 = Gauge(1950, 1950).values(12).text();
  // Inserting before the final line end lengthens the last record. The report must still show its
  // twelve values of 12.
  record_10000.insert(record_10000.size() - 1, std::string(10000 - 74, 'x'));
  std::string names21;
  Files twenty_one;
  // Twenty good gauges plus a 21st name with no file. The run still ends with status 0 and lists
  // G20, so the 21st name is never opened.
  for (int n = 1; n <= 20; ++n) {
    std::string name = "G";
    name += std::to_string(n);
    name += ".DAT";
    twenty_one.emplace_back(name, good(1950, 1952));
    names21 += name + "\n";
  }
  names21 += "MISSING.DAT\n";
  twenty_one.emplace_back("NAMES", names21);
  // A 5-digit file whose first value was typed with six digits: the record
  // is read by its columns, so the sixth digit is that value's flag and
  // every later field is read one column to the left.
  std::string six_digits = "G7         1950 1950    850. L\nG7       1950 123456 ";
  for (int k = 2; k <= 12; ++k) six_digits += "   78 ";
  six_digits += "\n";
  std::string letter = Gauge(1950, 1951).values(12).text();
  letter[letter.rfind("G7") + 21] = 'O';  // column 22 of the second record

  // The statuses the cases expect: 1 for faults in the rainfall and file-names files, 2 where the
  // answers end or are not numbers, 3 where the report cannot be created, and 0 for runs that end
  // normally.
  const std::vector<BadInput> cases = {
      {"empty rainfall file", {{"NAMES", "A.DAT\n"}, {"A.DAT", ""}}, kStart + "6\n", 1,
       " RAINFALL FILE A.DAT IS EMPTY", "", listed("A.DAT")},
      {"binary garbage as a rainfall file", {{"NAMES", "A.DAT\n"}, {"A.DAT", garbage()}},
       kStart + "6\n", 1, " UNREADABLE NUMBER IN RAINFALL FILE A.DAT, LINE 1, COLUMNS 11-15"},
      {"binary garbage as the file-names file", {{"NAMES", garbage()}}, kStart + "6\n", 1,
       "CANNOT FIND THAT DATA FILE - TRY AGAIN"},
      {"letters in the header's years", {{"NAMES", "A.DAT\n"}, {"A.DAT", with_years("19S0 1955")}},
       kStart + "6\n", 1, " UNREADABLE NUMBER IN RAINFALL FILE A.DAT, LINE 1, COLUMNS 11-15"},
      {"a tab in the header's years",
       {{"NAMES", "A.DAT\n"}, {"A.DAT", "G7        \t1950 1955    850.\n"}}, kStart + "6\n", 1,
       " UNREADABLE NUMBER IN RAINFALL FILE A.DAT, LINE 1, COLUMNS 11-15"},
      {"last year before the first, the only gauge",
       {{"NAMES", "A.DAT\n"}, {"A.DAT", with_years(" 1960 1950")}}, kStart + "1\n3\n4\n6\n", 0,
       kUgo, " THE YEAR WINDOW HOLDS NO YEAR - CHOOSE 0 OR 6"},
      {"last year before the first, beside a good gauge",
       {{"NAMES", "A.DAT\nB.DAT\n"},
        {"A.DAT", with_years(" 1962 1958")},
        {"B.DAT", good(1950, 1955)}},
       kStart + "3\n0\n6\n", 0, kUgo,
       " The current limits for start and end years are 1950 and 1958",
       "CURRENT TOTAL OF INTACT YEARS IS  0"},
      {"years before 1899 only", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1850, 1860)}},
       kStart + "4\n0\n6\n", 0, kUgo,
       " The current limits for start and end years are 1899 and 1900",
       " NO INTACT YEARS - CANNOT COMPUTE THE BIPLOT"},
      {"a header without years (not a rainfall file)",
       {{"NAMES", "A.DAT\n"}, {"A.DAT", "STATIONS\n"}}, kStart + "6\n",
       1, " RAINFALL FILE A.DAT HAS NO FIRST AND LAST YEAR IN COLUMNS 11-20 OF ITS FIRST LINE"},
      {"a header with year 0", {{"NAMES", "A.DAT\n"}, {"A.DAT", with_years("    0 1950")}},
       kStart + "6\n", 1,
       " RAINFALL FILE A.DAT HAS NO FIRST AND LAST YEAR IN COLUMNS 11-20 OF ITS FIRST LINE"},
      {"years past 2098", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(2095, 2099)}}, kStart + "6\n", 1,
       " RAINFALL FILE A.DAT HOLDS YEARS AFTER 2098, THE LAST YEAR TOVRIN CAN STORE"},
      {"a letter inside a value field", {{"NAMES", "A.DAT\n"}, {"A.DAT", letter}}, kStart + "6\n",
       1, " UNREADABLE NUMBER IN RAINFALL FILE A.DAT, LINE 3, COLUMNS 20-23"},
      {"a 6-digit value in a 5-digit file", {{"NAMES", "A.DAT\n"}, {"A.DAT", six_digits}},
       kStart + "3\n0\n6\n", 0, kUgo, "",
       " 123456    78    78    78    78    78    78    78    78    78    78    78\n"},
      {"negative values",
       {{"NAMES", "A.DAT\nB.DAT\n"},
        {"A.DAT", Gauge(1950, 1951).values(-12).value(1951, 3, -999).text()},
        {"B.DAT", good(1950, 1951)}},
       kStart + "3\n0\n2\n0\n6\n", 0, kUgo, "", "  -12   -12  -999   -12 "},
      {"a tab as a flag",
       {{"NAMES", "A.DAT\n"}, {"A.DAT", Gauge(1950, 1950).values(9).flag(1950, 2, '\t').text()}},
       kStart + "3\n0\n6\n", 0, kUgo, "", "    9     9\t    9 "},
      {"a rainfall record of 10,000 characters", {{"NAMES", "A.DAT\n"}, {"A.DAT", record_10000}},
       kStart + "3\n0\n6\n", 0, kUgo, "",
       "   12    12    12    12    12    12    12    12    12    12    12    12 \n"},
      {"a file name of 10,000 characters", {{"NAMES", long_line + "\n"}}, kStart + "6\n", 1,
       "CANNOT FIND THAT DATA FILE - TRY AGAIN", std::string(40, '7') + "\n"},
      {"a label of 10,000 characters", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       "0\nNAMES\n" + long_line + "\nOUT\n6\n", 0, kUgo, "",
       " AT DATE & TIME " + std::string(65, '7') + "\n"},
      {"a number of 10,000 digits", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       kStart + long_line + "\n", 2,
       " THE ANSWER \"77777777777777777777...\" IS NOT A NUMBER - TOVRIN STOPS"},
      {"non-ASCII bytes in a file name",
       {{"NAMES", "R\xc3\x89GEN.DAT\nB.DAT\n"},
        {"R\xc3\x89GEN.DAT", good(1950, 1953)},
        {"B.DAT", good(1949, 1952)}},
       kStart + "3\n0\n6\n", 0, kUgo, "", "  R\xc3\x89GEN       B\n"},
      {"a UTF-8 label longer than its 65 bytes: the character that would be split is left out",
       {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1953)}},
       "0\nNAMES\nx" + repeat("\xc3\xa9", 40) + "\nOUT\n6\n", 0, kUgo, "",
       " AT DATE & TIME x" + repeat("\xc3\xa9", 32) + "\n"},
      {"non-ASCII bytes in the label", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1953)}},
       "0\nNAMES\nZ\xc3\xbcrich \xe2\x80\x93 1950\nOUT\n6\n", 0, kUgo, "",
       " AT DATE & TIME Z\xc3\xbcrich \xe2\x80\x93 1950 "},
      {"a non-ASCII name that is missing", {{"NAMES", "\xc3\x85SEN.DAT\n"}}, kStart + "6\n", 1,
       "CANNOT FIND THAT DATA FILE - TRY AGAIN", "\xc3\x85SEN.DAT"},
      {"more than 20 names, the 21st missing", twenty_one, kStart + "6\n", 0, kUgo, "",
       listed("G20.DAT")},
      {"a 41-character file name", {{"NAMES", name41 + "\n"}, {name41, good(1950, 1951)}},
       kStart + "6\n", 1, "CANNOT FIND THAT DATA FILE - TRY AGAIN", cut40 + "\n"},
      {"a file-names file of blank lines", {{"NAMES", "\n   \n"}}, kStart + "6\n", 1,
       "CANNOT FIND THAT DATA FILE - TRY AGAIN", blank_name_line},
      {"the same rainfall file twice",
       {{"NAMES", "A.DAT\nA.DAT\nB.DAT\n"},
        {"A.DAT", good(1950, 1955)},
        {"B.DAT", good(1951, 1956)}},
       kStart + "5\n0\n6\n", 0, kUgo, "", listed("A.DAT") + listed("A.DAT")},
      {"a report named as a missing rainfall file", {{"NAMES", "A.DAT\n"}},
       "0\nNAMES\nlabel\nA.DAT\nOUT\n6\n", 1, "CANNOT FIND THAT DATA FILE - TRY AGAIN",
       " THAT FILE IS AN INPUT FILE OF TOVRIN - ENTER ANOTHER NAME"},
      {"a blank report name", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       "0\nNAMES\nlabel\n   \n6\n", 3, " THE REPORT FILE  CANNOT BE CREATED - TOVRIN STOPS"},
      // Console answers.
      {"an exponent in a real answer", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       kStart + "3E0\n0\n0.6d1\n", 0, kUgo, " Computing and writing to output file  ...."},
      {"an exponent in an integer answer", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       "1e0\n", 2, " THE ANSWER \"1e0\" IS NOT A NUMBER - TOVRIN STOPS"},
      {"commas after the value", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1955)}},
       kStart + "3,9\n1,0\n1951,1950\n1953,\n6,0\n", 0, kUgo, "",
       "  THE NUMBER OF YEARS WITH INTACT DATA IS   3\n"},
      {"a leading plus", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1955)}},
       "+0\nNAMES\nlabel\nOUT\n+3\n+1\n+1951\n+1952\n+6\n", 0, kUgo, "",
       "  THE NUMBER OF YEARS WITH INTACT DATA IS   2\n"},
      {"an answer after 5,000 blanks", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1955)}},
       kStart + std::string(5000, ' ') + "6\n", 0, kUgo},
      {"answers of blanks only", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1955)}},
       "  \n\t\n0\n   \nNAMES\nlabel\nOUT\n \n6\n", 0, kUgo,
       " THAT FILE DOES NOT EXIST - TRY AGAIN OR ENTER ^C"},
      // The end of the input at the prompts the dialogue tests leave out.
      {"input ends at the file-names retry", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       "0\nNOSUCH\n", 2, kInputEnded},
      {"input ends at the report-name retry", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       "0\nNAMES\nlabel\nA.DAT\n", 2, kInputEnded,
       " THAT FILE IS AN INPUT FILE OF TOVRIN - ENTER ANOTHER NAME"},
      {"input ends at the start-year retry", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       kStart + "4\n1\n1800\n", 2, kInputEnded,
       " The year you have chosen lies outside the data bounds"},
      {"input ends at the end-year retry", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       kStart + "4\n1\n1951\n1950\n", 2, kInputEnded,
       " The year you have chosen predates the START year"},
      {"input ends after a refresh", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       kStart + "0\n", 2, kInputEnded},
      {"input ends after a patch", {{"NAMES", "A.DAT\n"}, {"A.DAT", good(1950, 1951)}},
       kStart + "2\n0\n", 2, kInputEnded, "IT HAS BEEN PATCHED"},
  };
  // Each case gets a fresh run with its own files, so no state carries over between cases.
  for (const BadInput& c : cases) {
    TovrinRun r;
    for (const auto& [name, text] : c.files) r.files.add(name, text);
    r.raw(c.input);
    EXPECT_EQ(r.status, c.status) << c.what;
    // The last line must match exactly; shown and reported only need to appear somewhere.
    EXPECT_EQ(r.last_console_line(), c.last_line) << c.what;
    if (!c.shown.empty()) {
      EXPECT_TRUE(r.console_has(c.shown)) << c.what << "\n" << r.console;
    }
    if (!c.reported.empty()) {
      EXPECT_TRUE(r.report_has(c.reported)) << c.what << "\n" << r.report();
    }
  }
}

TEST(BadInput, TheReportKeepsEverythingWrittenBeforeAStop) {
  // A stop while reading keeps the heading and the files listed so far.
  TovrinRun short_file;
  short_file.files.add("NAMES", "A.DAT\nB.DAT\nC.DAT\n");
  short_file.files.add("A.DAT", good(1950, 1955));
  // Cutting B.DAT to 200 characters stops the reading at B. C is never listed, and the report ends
  // with B's list line.
  short_file.files.add("B.DAT", good(1950, 1955).substr(0, 200));
  short_file.files.add("C.DAT", good(1950, 1955));
  short_file.answers("6\n");
  EXPECT_EQ(short_file.status, kExitDataError);
  EXPECT_EQ(short_file.report(), heading() + listed("A.DAT") + listed("B.DAT"));

  // A stop in the dialogue (the end of the input, an answer that is not a
  // number) keeps every task finished before it, byte for byte.
  const std::pair<std::string, std::string> endings[] = {{"3\n0\n2\n0\n5\n0\n", ""},
                                                         {"4\n1\n1951\n1954\n3\n0\n", "1x\n"}};
  for (const auto& [tasks, ending] : endings) {
    TovrinRun quit, stopped;
    // Both runs get identical gauges, so their reports can only differ by what the stop changes.
    for (TovrinRun* r : {&quit, &stopped}) {
      r->gauge("A.DAT", Gauge(1950, 1955).values(rain).flag(1951, 4, '@'));
      r->gauge("B.DAT", Gauge(1949, 1955).values([](int y, int k) { return rain(y + 3, k); }));
      r->gauge("C.DAT", Gauge(1950, 1956).values([](int y, int k) { return rain(y, k + 5); }));
    }
    quit.answers(tasks + "6\n");
    stopped.answers(tasks + ending);
    EXPECT_EQ(quit.status, kExitOk) << tasks;
    EXPECT_EQ(stopped.status, kExitConsoleError) << tasks;
    // The stopped run's report equals the one from quitting with 6. The stop adds and drops
    // nothing after the last finished task, and quitting writes nothing more either.
    EXPECT_EQ(stopped.report(), quit.report()) << tasks;
  }
}

TEST(BadInput, LineEndsMakeNoDifference) {
  // CR LF everywhere, or no line end after the last line of each file and of
  // the answers: the same run as with LF.
  auto run = [](auto transform) {
    TovrinRun r;
    // The transform is applied to every file and to the answers alike.
    r.files.add("NAMES", transform("A.DAT\nB.DAT\n"));
    r.files.add("A.DAT", transform(Gauge(1950, 1954).values(rain).flag(1952, 3, 'E').text()));
    r.files.add("B.DAT", transform(Gauge(1951, 1955).values(30).five_digits().text()));
    r.raw(transform(kStart + "3\n1\n1951\n1954\n2\n0\n4\n0\n6\n"));
    return r;
  };
  const TovrinRun lf = run([](const std::string& s) { return s; });
  ASSERT_EQ(lf.status, kExitOk);
  const TovrinRun crlf = run([](const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  });
  // Dropping the last character removes the final line end of each text.
  const TovrinRun unended = run([](const std::string& s) { return s.substr(0, s.size() - 1); });
  for (const TovrinRun* r : {&crlf, &unended}) {
    EXPECT_EQ(r->status, kExitOk);
    // The console must match too, not only the report and the status.
    EXPECT_EQ(r->console, lf.console);
    EXPECT_EQ(r->report(), lf.report());
  }
}

// A report stream that takes `room` characters and then fails.
class FullDisk : public std::streambuf {
 public:
  explicit FullDisk(std::size_t room) : room_(room) {}

 protected:
  // No put area is set, so every character reaches overflow. Returning eof after room characters
  // makes the ostream set badbit.
  int_type overflow(int_type c) override {
    // overflow(eof) is a flush request, not a character. Answering it with success uses no room.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (room_ == 0) return traits_type::eof();
    --room_;
    return c;
  }

 private:
  std::size_t room_;
};

class FullDiskFiles : public MemoryFileSystem {
 public:
  explicit FullDiskFiles(std::size_t room) : disk_(room) {}
  // Every created stream shares the one disk_, whatever the name, so the room is shared among all
  // files created in the run.
  std::unique_ptr<std::ostream> create(const std::string&) override {
    return std::make_unique<std::ostream>(&disk_);
  }

 private:
  FullDisk disk_;
};

TEST(BadInput, AReportThatCannotBeWrittenStopsTheRun) {
  // With room 0 the first report write fails; with room 2000 some output fits before the failure.
  for (std::size_t room : {std::size_t{0}, std::size_t{2000}}) {
    FullDiskFiles files(room);
    files.add("NAMES", "A.DAT\nB.DAT\n");
    files.add("A.DAT", good(1950, 1955));
    files.add("B.DAT", good(1950, 1955));
    std::istringstream in(kStart + "3\n0\n3\n0\n6\n");
    std::ostringstream out;
    EXPECT_EQ(tovrin::run(in, out, files), kExitReportError) << room;
    const std::string console = out.str();
    // 33 is the length of the whole expected ending, both line ends included.
    EXPECT_EQ(console.substr(console.size() - 33), "\n WRITING THE REPORT FILE FAILED\n") << room;
    // It stops at the first menu after the failure, not at the end.
    const std::size_t first = console.find(" Computing and writing to output file");
    // With room 0 no task is ever computed. Otherwise exactly one is, and the second "3" in the
    // answers is never reached.
    EXPECT_EQ(first == std::string::npos, room == 0) << room;
    if (first != std::string::npos) {
      EXPECT_EQ(console.find(" Computing and writing", first + 1), std::string::npos) << room;
    }
  }
}

TEST(BadInput, AConsoleThatCannotBeWrittenIsNotASuccess) {
  MemoryFileSystem files;
  files.add("NAMES", "A.DAT\n");
  files.add("A.DAT", good(1950, 1955));
  std::istringstream in(kStart + "6\n");
  std::ostringstream out;
  // With badbit set beforehand, every console write fails. The report OUT is still written, but
  // the run must not return success.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(tovrin::run(in, out, files), kExitConsoleError);
  EXPECT_NE(files.contents("OUT"), "");
}

}  // namespace
}  // namespace tovrin
