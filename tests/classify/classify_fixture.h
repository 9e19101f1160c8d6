// Small hand-made inputs for the classification tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classify/classify.h"
#include "classify/work.h"
#include "input/gauge_data.h"

namespace tovrin::testing {

// A value matrix of up to 200 rows by 20 gauges (row capacity 200, as for a
// single month), filled one row at a time.
struct ValueMatrix {
  static constexpr int kRowCapacity = kYearSlots;
  std::vector<float> cells =
      std::vector<float>(static_cast<std::size_t>(kRowCapacity) * kMaxGauges, 0.0f);
  int row_count = 0;

  ValueMatrix& row(std::initializer_list<float> values) {
    ++row_count;
    int j = 0;
    for (float v : values)
      cells[static_cast<std::size_t>(j++) * kRowCapacity + (row_count - 1)] = v;
    return *this;
  }
  const float* data() const { return cells.data(); }
  // The rows so far, gauges 1..gauge_count.
  CFMatrix view(int gauge_count) const {
    return {cells.data(), kRowCapacity, row_count, gauge_count};
  }
};

// Work storage of its own for each test (it is too large for the stack).
inline std::unique_ptr<ClassifyWork> new_work() { return std::make_unique<ClassifyWork>(); }

// A classification of gauge_count stations holding only what a writer test
// sets.
inline Classification classification(Analysis analysis, int gauge_count) {
  Classification c;
  c.analysis = analysis;
  c.gauge_count = gauge_count;
  return c;
}

// Labels "GAUGE 01", "GAUGE 02", ... (8 characters each).
inline Labels gauge_labels() {
  Labels l;
  for (int j = 1; j <= kMaxGauges; ++j) {
    l[j - 1] = std::string("GAUGE ") + static_cast<char>('0' + j / 10) +
               static_cast<char>('0' + j % 10);
  }
  return l;
}

// Puts the rows of `rows` into the analysis matrix, labelled from `first`.
inline void fill_analysis(ClassifyWork& w, std::initializer_list<std::initializer_list<float>> rows,
                          int first) {
  int i = 0;
  for (const auto& r : rows) {
    ++i;
    int j = 0;
    for (float v : r) w.analysis(i, ++j) = v;
    w.row_labels[i - 1] = first + i - 1;
  }
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// 57 or 58 blanks, as in the month headings.
inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace tovrin::testing
