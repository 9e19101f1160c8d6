// Tiny hand-made gauge data sets for the completeness and patch tests.
//
//   Gauges g(3);                                  // gauge_count = 3, all "@" and 0
//   g.year(1950, 1, {10, 20, ...});               // twelve values, blank flags
//   g.year(1950, 2, {...}, "  +         ");       // flags given per month
//   g.flag(1950, 3, 7, 'E');
//
// Rain gives correlated, rainfall-like values from a fixed seed.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "input/gauge_data.h"

namespace tovrin::testing {

using Months = std::array<int, kMonths>;

inline int slot(int year) { return year - kFirstYear + 1; }

class Gauges {
 public:
  explicit Gauges(int gauge_count) : data_(std::make_unique<GaugeData>()) {
    data_->gauge_count = gauge_count;
  }

  // Gauge `gauge` in `year`: twelve values with the twelve flags (blank = observed).
  Gauges& year(int year, int gauge, const Months& values, std::string_view flags = "            ") {
    for (int month = 1; month <= kMonths; ++month) {
      data_->value(slot(year), gauge, month) = values[month - 1];
      data_->flag(slot(year), gauge, month) = flags[month - 1];
    }
    return *this;
  }
  // Every month of gauge `gauge` in `year` set to `value`, flags blank.
  Gauges& flat(int year, int gauge, int value) {
    Months m;
    m.fill(value);
    return this->year(year, gauge, m);
  }
  Gauges& flag(int year, int gauge, int month, char c) {
    data_->flag(slot(year), gauge, month) = c;
    return *this;
  }
  Gauges& value(int year, int gauge, int month, int v) {
    data_->value(slot(year), gauge, month) = v;
    return *this;
  }

  GaugeData& data() { return *data_; }
  const GaugeData& data() const { return *data_; }

 private:
  std::unique_ptr<GaugeData> data_;
};

// Monthly-rainfall-like values for `gauges` gauges over `rows` rows: a
// shared regional signal scaled per gauge, plus a little gauge noise.
// Deterministic for a given seed.
class Rain {
 public:
  explicit Rain(std::uint32_t seed) : state_(seed) {}
  double uniform() {  // in [0, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 16777216.0;
  }
  // Value of gauge j in a row whose regional signal is r.
  float value(double r, int j, double noise) {
    return static_cast<float>(std::floor((20.0 + 8.0 * j) * r + noise * 30.0 * uniform()));
  }

 private:
  std::uint32_t state_;
};

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace tovrin::testing
