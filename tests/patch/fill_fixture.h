// A makfil call at full capacity, with the raw matrix built by hand, and the
// progress lines it wrote read back.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "completeness/gauge_fixture.h"
#include "patch/makfil.h"

namespace tovrin::testing {

struct Progress {
  int ITER = 0;
  float DIFF = 0.0f;
};

class FillRun {
 public:
  FillRun(int M, int N)
      : M(M),
        N(N),
        Z(kCells, 0.0f),
        ZOR(kCells),
        ZOLD(kCells),
        U(kCells),
        W(kFillGauges),
        V(kSquare),
        STATS(3 * kFillGauges),
        BETA(kSquare),
        A(kSquare) {}

  float& z(int i, int j) { return Z[index(i, j)]; }
  float zor(int i, int j) const { return ZOR[index(i, j)]; }
  float zold(int i, int j) const { return ZOLD[index(i, j)]; }
  float stats(int k, int j) const { return STATS[(j - 1) * 3 + (k - 1)]; }

  // Runs makfil with the constants of the patch; returns the console text
  // of its report.
  const std::string& run() {
    const std::vector<float> before = Z;
    report = infill_by_regression(Z.data(), ZOR.data(), ZOLD.data(), U.data(), W.data(), V.data(), STATS.data(),
                    BETA.data(), M, N, 0.001f, 1.0E-5f, A.data(), kFillRows, kFillGauges,
                    kFillRows, kFillGauges);
    std::ostringstream out;
    write_fill_report(report, out);
    console = out.str();
    z_unchanged = before == Z;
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
          std::sscanf(line.c_str(), "%10d%10f%c", &p.ITER, &p.DIFF, &rest) == 2) {
        lines.push_back(p);
      }
    }
    return lines;
  }

  // NMISS: the entries at or below -900.0; TOL is 0.001 times it.
  int missing_count() const {
    int n = 0;
    for (int j = 1; j <= N; ++j) {
      for (int i = 1; i <= M; ++i) n += Z[index(i, j)] <= -900.0f ? 1 : 0;
    }
    return n;
  }

  bool all_finite() const {
    for (int j = 1; j <= N; ++j) {
      for (int i = 1; i <= M; ++i) {
        if (!std::isfinite(ZOR[index(i, j)]) || !std::isfinite(ZOLD[index(i, j)])) return false;
      }
    }
    return true;
  }

  const int M;
  const int N;
  std::vector<float> Z, ZOR, ZOLD, U, W, V, STATS, BETA, A;
  FillReport report;
  std::string console;
  bool z_unchanged = false;

 private:
  static constexpr int kCells = kFillRows * kFillGauges;
  static constexpr int kSquare = kFillGauges * kFillGauges;
  static int index(int i, int j) { return (j - 1) * kFillRows + (i - 1); }
};

// Fills rows 1..M, gauges 1..N of `run` with correlated values.
inline void fill_rain(FillRun& run, std::uint32_t seed, double noise = 0.3) {
  Rain rain(seed);
  for (int i = 1; i <= run.M; ++i) {
    const double r = 0.2 + 3.0 * rain.uniform();
    for (int j = 1; j <= run.N; ++j) run.z(i, j) = rain.value(r, j, noise);
  }
}

}  // namespace tovrin::testing
