// An infill_by_regression call at full capacity, with the raw matrix built
// by hand, and the progress lines it wrote read back.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "completeness/gauge_fixture.h"
#include "patch/infill.h"

namespace tovrin::testing {

struct Progress {
  int pass = 0;
  float total_change = 0.0f;
};

class FillRun {
 public:
  FillRun(int rows, int gauges)
      : rows(rows),
        gauges(gauges),
        raw(kCells, 0.0f),
        filled(kCells),
        standardised(kCells),
        left_vectors(kCells),
        singular_values(kFillGauges),
        right_vectors(kSquare),
        gauge_stats(3 * kFillGauges),
        coefficients(kSquare),
        pseudo_inverse(kSquare) {}

  float& raw_at(int i, int j) { return raw[index(i, j)]; }
  float filled_at(int i, int j) const { return filled[index(i, j)]; }
  float standardised_at(int i, int j) const { return standardised[index(i, j)]; }
  float gauge_stat(int k, int j) const { return gauge_stats[(j - 1) * 3 + (k - 1)]; }

  // Runs the infilling with the constants of the patch; returns the console
  // text of its report.
  const std::string& run() {
    const std::vector<float> before = raw;
    report = infill_by_regression(
        raw.data(), filled.data(), standardised.data(), left_vectors.data(), singular_values.data(),
        right_vectors.data(), gauge_stats.data(), coefficients.data(), rows, gauges, 0.001f,
        1.0E-5f, pseudo_inverse.data(), kFillRows, kFillGauges, kFillRows, kFillGauges);
    std::ostringstream out;
    write_fill_report(report, out);
    console = out.str();
    raw_unchanged = before == raw;
    return console;
  }

  // The (I10,2F10.4) lines of the console.
  std::vector<Progress> progress() const {
    std::vector<Progress> lines;
    std::istringstream in(console);
    for (std::string line; std::getline(in, line);) {
      Progress p;
      char rest = 0;
      if (line.size() == 20 &&
          std::sscanf(line.c_str(), "%10d%10f%c", &p.pass, &p.total_change, &rest) == 2) {
        lines.push_back(p);
      }
    }
    return lines;
  }

  // The missing entries (at or below -900.0); the tolerance is 0.001 times
  // their number.
  int missing_count() const {
    int n = 0;
    for (int j = 1; j <= gauges; ++j) {
      for (int i = 1; i <= rows; ++i) n += raw[index(i, j)] <= -900.0f ? 1 : 0;
    }
    return n;
  }

  bool all_finite() const {
    for (int j = 1; j <= gauges; ++j) {
      for (int i = 1; i <= rows; ++i) {
        if (!std::isfinite(filled[index(i, j)]) || !std::isfinite(standardised[index(i, j)]))
          return false;
      }
    }
    return true;
  }

  const int rows;
  const int gauges;
  std::vector<float> raw, filled, standardised, left_vectors, singular_values, right_vectors,
      gauge_stats, coefficients, pseudo_inverse;
  FillReport report;
  std::string console;
  bool raw_unchanged = false;

 private:
  static constexpr int kCells = kFillRows * kFillGauges;
  static constexpr int kSquare = kFillGauges * kFillGauges;
  static int index(int i, int j) { return (j - 1) * kFillRows + (i - 1); }
};

// Fills the rows and gauges of `run` with correlated values.
inline void fill_rain(FillRun& run, std::uint32_t seed, double noise = 0.3) {
  Rain rain(seed);
  for (int i = 1; i <= run.rows; ++i) {
    const double r = 0.2 + 3.0 * rain.uniform();
    for (int j = 1; j <= run.gauges; ++j) run.raw_at(i, j) = rain.value(r, j, noise);
  }
}

}  // namespace tovrin::testing
