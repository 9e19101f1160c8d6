// Writes a data set at TOVRIN's full capacity into a folder: 20 gauges over
// every year slot 1899-2098, monthly values correlated like a real regional
// network (a shared regional anomaly per month plus each gauge's own noise
// and seasonal cycle), about 10 % of the values flagged ("@", "+", "E"), half
// of the gauges in the 5-digit layout.  Deterministic for a given seed.
//
// Usage: capacity_data OUTDIR [SEED]
// Writes OUTDIR/GAUGES.TXT and OUTDIR/CAP01.DAT ... CAP20.DAT.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "support/rainfall_text.h"

namespace {

constexpr int kGauges = 20;
constexpr int kFirstYear = 1899;
constexpr int kLastYear = 2098;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: capacity_data OUTDIR [SEED]\n";
    return 2;
  }
  const std::string dir = argv[1];
  std::mt19937 rng(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1899u);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);

  // Regional anomaly per year and month, shared by every gauge.
  static double regional[kLastYear - kFirstYear + 1][12];
  for (auto& year : regional) {
    for (double& m : year) m = normal(rng);
  }

  std::ofstream names(dir + "/GAUGES.TXT");
  for (int g = 1; g <= kGauges; ++g) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "CAP%02d", g);
    names << stem << ".DAT\n";
    const bool five = g % 2 == 0;  // even gauges in tenths of mm, 5-digit layout
    const double level = 40.0 + 4.0 * g;
    const double phase = 0.3 * g;
    std::ofstream out(dir + "/" + stem + ".DAT");
    const float header_real = static_cast<float>(1000 + 37 * g);
    out << tovrin::testing::rainfall_text(
        stem, kFirstYear, kLastYear, five,
        [&](int y, int m0) {
          const int m = m0 - 1;
          double season = 1.0 + 0.5 * std::sin((m + phase) * 3.14159265 / 6.0);
          double anomaly = 0.8 * regional[y - kFirstYear][m] + 0.45 * normal(rng);
          double mm = std::max(0.0, level * season * std::exp(0.5 * anomaly));
          tovrin::testing::MonthValue cell{static_cast<int>(five ? mm * 10.0 : mm)};
          double u = uniform(rng);
          if (u < 0.05) {
            cell = {0, '@'};
          } else if (u < 0.08) {
            cell.flag = '+';
          } else if (u < 0.10) {
            cell.flag = 'E';
          }
          return cell;
        },
        -1, header_real);
  }
  return 0;
}
