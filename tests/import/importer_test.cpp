// tovrin-import as a whole: what it writes, that TOVRIN's own reader gets
// every value and flag back, what it refuses, and how it treats the output
// folder.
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
#include <tuple>
#include <vector>

#include "import/csv.h"
#include "input/file_system.h"
#include "input/gauge_data.h"
#include "input/reader.h"
#include "text/answers.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Helpers

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome run_import(std::vector<std::string> args) {
  args.insert(args.begin(), "tovrin-import");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  Outcome run;
  run.status = import_main(static_cast<int>(args.size()), argv.data(), out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A scratch folder of its own for every test, removed afterwards.
class ImportFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("tovrin-import-test-" + std::to_string(rd()));
    fs::create_directories(root_);
    csv_ = (root_ / "in.csv").string();
    outdir_ = (root_ / "out").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(outdir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  std::string csv_;
  std::string outdir_;
};

// What TOVRIN's reader makes of a set of output files.
struct ReadBack {
  GaugeData data;
  YearWindow window;
  std::string stop;
};

ReadBack read_back(const std::map<std::string, std::string>& files, const std::string& names_file) {
  MemoryFileSystem fs;
  for (const auto& [name, text] : files) fs.add(name, text);
  std::istringstream names(files.at(names_file));
  std::ostringstream report, console;
  ReadBack back;
  try {
    read_gauges(back.data, back.window, names, fs, report, console, ReadRequest{});
  } catch (const Stop& s) {
    back.stop = s.message;
  }
  return back;
}

std::map<std::string, std::string> folder_files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = slurp(e.path());
  return files;
}

// One month of one station as written into a CSV.
struct Month {
  std::string station;
  int year;
  int month;
  int value;
  char flag;  // ' ' written as an empty flag field
};

std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string csv_of(const std::vector<Month>& months) {
  std::string text = "station,year,month,value,flag\n";
  for (const Month& m : months) {
    text += csv_field(m.station) + "," + std::to_string(m.year) + "," + std::to_string(m.month) +
            "," + std::to_string(m.value) + "," + (m.flag == ' ' ? "" : std::string(1, m.flag)) +
            "\n";
  }
  return text;
}

// Checks that the gauges read back hold exactly `months`: each given month
// with its value and flag, every other month of a station's span as 0 "@",
// and stations in order of first appearance.
void expect_round_trip(const ReadBack& back, const std::vector<Month>& months) {
  ASSERT_EQ(back.stop, "");
  std::vector<std::string> order;
  std::map<std::string, std::pair<int, int>> span;
  std::map<std::tuple<std::string, int, int>, const Month*> given;
  for (const Month& m : months) {
    if (std::find(order.begin(), order.end(), m.station) == order.end()) order.push_back(m.station);
    auto [it, fresh] = span.try_emplace(m.station, m.year, m.year);
    it->second = {std::min(it->second.first, m.year), std::max(it->second.second, m.year)};
    given[{m.station, m.year, m.month}] = &m;
  }
  ASSERT_EQ(back.data.NSTAT, static_cast<int>(order.size()));
  for (int I = 1; I <= back.data.NSTAT; ++I) {
    const std::string& station = order[I - 1];
    for (int year = span[station].first; year <= span[station].second; ++year) {
      for (int K = 1; K <= kMonths; ++K) {
        const int J = year - IBASE + 1;
        auto it = given.find({station, year, K});
        const int value = it == given.end() ? 0 : it->second->value;
        const char flag = it == given.end() ? kNoValueFlag : it->second->flag;
        ASSERT_EQ(back.data.IDATA(J, I, K), value) << station << " " << year << " " << K;
        ASSERT_EQ(back.data.JCODE(J, I, K), flag) << station << " " << year << " " << K;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// What is written

TEST(ImportPlan, WritesTheRecordLayoutsExactly) {
  std::istringstream csv(
      "station,year,month,value,flag\n"
      "HILL,1951,12,-999,+\n"
      "HILL,1950,1,12,\n"
      "\"VALLEY FLOOR\",1950,3,12345,E\n"
      "HILL,1950,2,9999,@\n");
  const import::ImportPlan plan = import::plan_import(csv, "GAUGES.LST");
  ASSERT_EQ(plan.files.size(), 3u);
  EXPECT_EQ(plan.files[0].name, "HILL.DAT");
  EXPECT_EQ(plan.files[0].text,
            "HILL       1950 1951      0.\n"
            "HILL     1950   12 9999@   0@   0@   0@   0@   0@   0@   0@   0@   0@   0@\n"
            "HILL     1951    0@   0@   0@   0@   0@   0@   0@   0@   0@   0@   0@-999+\n");
  EXPECT_EQ(plan.files[1].name, "VALLEYF.DAT");
  EXPECT_EQ(
      plan.files[1].text,
      "VALLEYF    1950 1950      0. L\n"
      "VALLEYF  1950     0@    0@12345E    0@    0@    0@    0@    0@    0@    0@    0@    0@\n");
  EXPECT_EQ(plan.files[2].name, "GAUGES.LST");
  EXPECT_EQ(plan.files[2].text, "HILL.DAT\nVALLEYF.DAT\n");
  EXPECT_EQ(
      plan.summary,
      "HILL.DAT     station \"HILL\", 1950-1951, 4-digit values, 21 months without a row (\"@\")\n"
      "VALLEYF.DAT  station \"VALLEY FLOOR\", 1950-1950, 5-digit values, 11 months without a row "
      "(\"@\")\n"
      "GAUGES.LST   lists 2 rainfall files\n");
}

TEST(ImportPlan, FourDigitsOnlyWhenEveryValueFits) {
  static const struct {
    int value;
    bool long_values;
  } cases[] = {{9999, false}, {-999, false}, {10000, true},
               {-1000, true}, {99999, true}, {-9999, true}};
  for (const auto& c : cases) {
    std::istringstream csv("station,year,month,value\nA,1950,1,1\nA,1950,2," +
                           std::to_string(c.value) + "\n");
    const std::string text = import::plan_import(csv, "GAUGES.LST").files[0].text;
    const std::string header = text.substr(0, text.find('\n'));
    EXPECT_EQ(header.ends_with(" L"), c.long_values) << c.value;
  }
}

// ---------------------------------------------------------------------------
// Round trips through TOVRIN's own reader

TEST(RoundTrip, EveryValueAndFlagComesBack) {
  std::vector<Month> months = {
      {"LONGMNT", 1931, 1, 0, ' '},
      {"LONGMNT", 1931, 2, 31, ' '},
      {"LONGMNT", 1931, 3, 9999, 'E'},
      {"LONGMNT", 1933, 12, -999, '+'},
      {"LONGMNT", 1932, 6, 7, '@'},
      {"LONGMNT", 1932, 7, 8, '#'},
      {"BIG, \"wet\" one", 1950, 4, 99999, ' '},
      {"BIG, \"wet\" one", 1950, 5, -9999, '*'},
      {"BIG, \"wet\" one", 1952, 1, 10000, '0'},
      {"EARLY", 1899, 1, 1, ' '},
      {"EARLY", 1900, 12, 2, 'x'},
      {"LATE", 2098, 12, 3, ' '},
      {"LATE", 2097, 1, 4, '\''},
  };
  std::shuffle(months.begin(), months.end(), std::mt19937(7));  // rows in any order
  std::istringstream csv(csv_of(months));
  const import::ImportPlan plan = import::plan_import(csv, "GAUGES.LST");
  std::map<std::string, std::string> files;
  for (const auto& f : plan.files) files[f.name] = f.text;
  const ReadBack back = read_back(files, "GAUGES.LST");
  expect_round_trip(back, months);
  const auto& labels = back.data.LABEL;  // a plain name shows whole
  EXPECT_NE(std::find(labels.begin(), labels.end(), " LONGMNT"), labels.end());
  EXPECT_EQ(back.window.ISTART, 1899);
  EXPECT_EQ(back.window.IEND, 2098);
}

// Real sources in their own wide layout (one row per station and year, a
// column per month, values in tenths, "NA" or "---" for none, a trailing "*"
// for an estimate), turned into the importer's rows.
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
    if (year < IBASE) continue;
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

TEST_F(ImportFolder, RefusesWithTheLineAndWritesNothing) {
  const std::string head = "station,year,month,value,flag\n";
  std::string stations21 = head;
  for (int n = 1; n <= 21; ++n) {
    stations21 += 'S';
    stations21 += std::to_string(n);
    stations21 += ",1950,1,1,\n";
  }
  static const std::string kColumns =
      " (the header names station, year, month, value and optionally flag)";
  const struct {
    std::string csv;
    std::string message;
  } cases[] = {
      {head + "A,1950,3,1,\nA,1951,3,1,\n\nA,1950,3,2,\n",
       "line 5: station \"A\" year 1950 month 3 was already given on line 2"},
      {head + "A,1950,0,1,\n", "line 2: month 0 is outside 1-12"},
      {head + "A,1950,13,1,\n", "line 2: month 13 is outside 1-12"},
      {head + "A,1898,1,1,\n", "line 2: year 1898 is outside 1899-2098, the years TOVRIN can hold"},
      {head + "A,2099,1,1,\n", "line 2: year 2099 is outside 1899-2098, the years TOVRIN can hold"},
      {head + "A,1950,1,100000,\n", "line 2: value 100000 does not fit 5 digits (-9999 to 99999)"},
      {head + "A,1950,1,-10000,\n", "line 2: value -10000 does not fit 5 digits (-9999 to 99999)"},
      {head + "A,1950,1,99999999999999999999,\n",
       "line 2: value 99999999999999999999 does not fit 5 digits (-9999 to 99999)"},
      {head + "A,1950,1,12.5,\n", "line 2: value \"12.5\" is not a whole number"},
      {head + "A,1950,1,1e3,\n", "line 2: value \"1e3\" is not a whole number"},
      {head + "A,1950,1,,\n", "line 2: value \"\" is not a whole number"},
      {head + "A,1950,1,.0,\n", "line 2: value \".0\" is not a whole number"},
      {head + "A,19 50,1,1,\n", "line 2: year \"19 50\" is not a whole number"},
      {head + "A,1950,one,1,\n", "line 2: month \"one\" is not a whole number"},
      {head + "A,1950,1,1,ab\n", "line 2: flag \"ab\" is longer than one character"},
      {head + "A,1950,1,1,\xC3\xA9\n", "line 2: flag \"\\xC3\\xA9\" is longer than one character"},
      {head + "A,1950,1,1,\x01\n", "line 2: flag \"\\x01\" is not a printable character"},
      {stations21, "line 22: station \"S21\" would be station 21; TOVRIN reads at most 20"},
      {"station,year,flag,month\nA,1950,,1\n", "line 1: missing column \"value\"" + kColumns},
      {"\n\nStation,YEAR,month\n", "line 3: missing column \"value\"" + kColumns},
      {"station,year,month,value,flg\n", "line 1: unknown column \"flg\"" + kColumns},
      {"station,year,month,value,\n", "line 1: unknown column \"\"" + kColumns},
      {"station,year,month,value,Year\n", "line 1: column \"Year\" appears twice"},
      {head + "A,1950,1,1\n", "line 2: 4 fields where the header has 5"},
      {head + "A,1950,1,1,,\n", "line 2: 6 fields where the header has 5"},
      {head + " ,1950,1,1,\n", "line 2: the station name is empty"},
      {head + "\"A,1950,1,1,\n", "line 2: a quoted field has no closing quote"},
      {head, "line 1: no rows follow the header"},
      {"\n \n", "the CSV is empty; it needs a header line and rows"},
  };
  for (const auto& c : cases) {
    spit(csv_, c.csv);
    const Outcome run = run_import({csv_, outdir_});
    const std::string where = c.message.starts_with("line") ? csv_ + ", " : "";
    EXPECT_EQ(run.err, "tovrin-import: " + where + c.message + "\n") << c.csv;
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
      {{"--froce", "a.csv", "out"}, "unknown option --froce"},
      {{"a.csv", "out", "--names"}, "--names needs a file name"},
      {{"--names", "../GAUGES.LST", "a.csv", "out"},
       "--names \"../GAUGES.LST\" is not a plain file name of at most 40 characters"},
      {{"--names=.hidden", "a.csv", "out"},
       "--names \".hidden\" is not a plain file name of at most 40 characters"},
      {{"--names", "sub/X", "a.csv", "out"},
       "--names \"sub/X\" is not a plain file name of at most 40 characters"},
  };
  for (const auto& c : cases) {
    const Outcome run = run_import(c.args);
    EXPECT_EQ(run.status, import::kImportUsage) << c.message;
    EXPECT_EQ(
        run.err,
        std::string("tovrin-import: ") + c.message +
            "\nusage: tovrin-import [--force] [--names FILE] CSV OUTDIR  (--help for more)\n");
    EXPECT_EQ(run.out, "");
  }
  const Outcome help = run_import({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, import::kUsage);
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
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.DAT", "GAUGES.LST", "LONGNAM.DAT"}));
  EXPECT_EQ(
      run.out,
      "A.DAT        station \"A\", 1950-1950, 4-digit values, 11 months without a row (\"@\")\n"
      "LONGNAM.DAT  station \"LONG NAME\", 1950-1950, 4-digit values, 11 months without a row "
      "(\"@\")\n"
      "GAUGES.LST   lists 2 rainfall files\n"
      "written to " +
          outdir_ + "\n");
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
  EXPECT_EQ(listing(), (std::vector<std::string>{"A.DAT", "LIST2.DAT", "list.dat"}));
  EXPECT_EQ(slurp(fs::path(outdir_) / "list.dat"), "A.DAT\nLIST2.DAT\n");

  const std::string file = (root_ / "in.csv").string();
  const Outcome not_a_folder = run_import({csv_, file});
  EXPECT_EQ(not_a_folder.status, import::kImportRefused);
  EXPECT_EQ(not_a_folder.err, "tovrin-import: " + file + " is not a folder\n");

  const Outcome no_csv = run_import({(root_ / "absent.csv").string(), outdir_ + "2"});
  EXPECT_EQ(no_csv.status, import::kImportRefused);
  EXPECT_EQ(no_csv.err, "tovrin-import: cannot read " + (root_ / "absent.csv").string() + "\n");
  EXPECT_FALSE(fs::exists(outdir_ + "2"));
}

}  // namespace
}  // namespace tovrin
