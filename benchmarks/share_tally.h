// A share measured over many constructed networks: the pooled share of hits
// and the standard error of the per-network shares, as the breaks' skill
// programs report them.
#pragma once

#include <cmath>
#include <vector>

namespace tovrin::bench {

struct Tally {
  std::vector<double> shares;  // one per network that had cases
  long hits = 0, cases = 0;
  void add(int h, int c) {
    if (c == 0) return;
    shares.push_back(static_cast<double>(h) / c);
    hits += h;
    cases += c;
  }
  double share() const { return cases ? static_cast<double>(hits) / cases : 0.0; }
  double standard_error() const {
    const double m = static_cast<double>(shares.size());
    if (m < 2) return 0.0;
    double mean = 0.0;
    for (double s : shares) mean += s / m;
    double squares = 0.0;
    for (double s : shares) squares += (s - mean) * (s - mean);
    return std::sqrt(squares / (m - 1) / m);
  }
};

}  // namespace tovrin::bench
