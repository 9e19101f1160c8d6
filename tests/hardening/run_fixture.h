// Whole dialogues on rainfall files held in memory, for the hardening tests.
//
//   TovrinRun r;
//   r.gauge("A.DAT", Gauge(1950, 1952).values(10).flag(1951, 3, '@'));
//   r.answers("3\n0\n6\n");        // after the start-up answers
//   EXPECT_EQ(r.status, kExitOk);
//   r.report();                     // the report file as it was left
//
// Rainfall files are written in the 4-digit layout unless a gauge asks for
// 5 digits.  The start-up answers are "0", "NAMES", a label and "OUT".
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/tovrin.h"
#include "input/file_system.h"
#include "support/rainfall_text.h"
#include "text/answers.h"

namespace tovrin::testing {

// One gauge's rainfall file: a header for first..last and a record per year.
class Gauge {
 public:
  Gauge(int first, int last) : first_(first), last_(last) {
    const int years = last >= first ? last - first + 1 : 0;
    values_.assign(static_cast<std::size_t>(years) * 12, 0);
    flags_.assign(values_.size(), ' ');
  }

  // Every value set to v.
  Gauge& values(int v) {
    for (int& x : values_) x = v;
    return *this;
  }
  // Every value from f(year, month).
  Gauge& values(const std::function<int(int, int)>& f) {
    for (int y = first_; y <= last_; ++y) {
      for (int k = 1; k <= 12; ++k) at(y, k) = f(y, k);
    }
    return *this;
  }
  Gauge& value(int year, int month, int v) {
    at(year, month) = v;
    return *this;
  }
  // Every flag set to c.
  Gauge& flags(char c) {
    for (char& x : flags_) x = c;
    return *this;
  }
  Gauge& flag(int year, int month, char c) {
    flags_[index(year, month)] = c;
    return *this;
  }
  Gauge& five_digits() {
    width_ = 5;
    return *this;
  }

  std::string text() const {
    return rainfall_text("G7", first_, last_, width_ == 5, [this](int year, int month) {
      return MonthValue{values_[index(year, month)], flags_[index(year, month)]};
    });
  }

 private:
  std::size_t index(int year, int month) const {
    return static_cast<std::size_t>(year - first_) * 12 + static_cast<std::size_t>(month - 1);
  }
  int& at(int year, int month) { return values_[index(year, month)]; }

  int first_, last_;
  int width_ = 4;
  std::vector<int> values_;
  std::vector<char> flags_;
};

struct TovrinRun {
  MemoryFileSystem files;
  std::string names;  // the file-names file, built by gauge()
  std::string console;
  int status = -1;

  TovrinRun& gauge(const std::string& name, const Gauge& g) {
    files.add(name, g.text());
    names += name + "\n";
    return *this;
  }

  // Runs the start-up answers and then `rest`; the file-names file is NAMES.
  TovrinRun& answers(const std::string& rest) { return raw("0\nNAMES\nlabel\nOUT\n" + rest); }

  // Runs exactly `input` as the console input.
  TovrinRun& raw(const std::string& input) {
    if (!files.exists("NAMES")) files.add("NAMES", names);
    std::istringstream in(input);
    std::ostringstream out;
    status = tovrin::run(in, out, files);
    console = out.str();
    return *this;
  }

  std::string report() const { return files.contents("OUT"); }

  bool console_has(const std::string& text) const {
    return console.find(text) != std::string::npos;
  }
  bool report_has(const std::string& text) const {
    return report().find(text) != std::string::npos;
  }
  // The last line the console shows, without its line end.
  std::string last_console_line() const {
    std::string text = console;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t at = text.rfind('\n');
    return at == std::string::npos ? text : text.substr(at + 1);
  }
};

}  // namespace tovrin::testing
