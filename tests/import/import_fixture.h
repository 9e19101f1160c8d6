// Helpers of the importer's tests: running tovrin-import in a scratch
// folder of its own, and reading what it wrote back through TOVRIN's reader.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "import/importer.h"
#include "input/file_system.h"
#include "input/gauge_data.h"
#include "input/reader.h"
#include "text/stop.h"

namespace tovrin::import_test {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// tovrin-import with `args` on `files`.
inline Outcome run_import(FileSystem& files, std::vector<std::string> args) {
  args.insert(args.begin(), "tovrin-import");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  Outcome run;
  run.status = import_main(static_cast<int>(args.size()), argv.data(), files, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// tovrin-import with `args` on the real file system.
inline Outcome run_import(std::vector<std::string> args) {
  DiskFileSystem files;
  return run_import(files, std::move(args));
}

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const fs::path& p, const std::string& text) {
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

inline ReadBack read_back(const std::map<std::string, std::string>& files,
                          const std::string& names_file) {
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

inline std::map<std::string, std::string> folder_files(const fs::path& dir) {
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

inline std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

inline std::string csv_of(const std::vector<Month>& months) {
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
inline void expect_round_trip(const ReadBack& back, const std::vector<Month>& months) {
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
  ASSERT_EQ(back.data.gauge_count, static_cast<int>(order.size()));
  for (int gauge = 1; gauge <= back.data.gauge_count; ++gauge) {
    const std::string& station = order[gauge - 1];
    for (int year = span[station].first; year <= span[station].second; ++year) {
      for (int month = 1; month <= kMonths; ++month) {
        const int slot = year - kFirstYear + 1;
        auto it = given.find({station, year, month});
        const int value = it == given.end() ? 0 : it->second->value;
        const char flag = it == given.end() ? kNoValueFlag : it->second->flag;
        ASSERT_EQ(back.data.value(slot, gauge, month), value)
            << station << " " << year << " " << month;
        ASSERT_EQ(back.data.flag(slot, gauge, month), flag)
            << station << " " << year << " " << month;
      }
    }
  }
}

}  // namespace tovrin::import_test
