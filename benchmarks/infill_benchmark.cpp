// infill_by_regression at capacity: 2400 year-month rows by 20 gauges with
// about 10 % of the entries missing, values correlated across the gauges
// like a regional network, so that the passes run as they do on real data
// (the counter "decompositions" shows how many svd calls one infilling
// made).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "patch/infill.h"

namespace tovrin {
namespace {

constexpr int kRows = kFillRows;
constexpr int kGauges = kFillGauges;

struct Infilling {
  std::vector<float> raw = std::vector<float>(kRows * kGauges);
  std::vector<float> filled = raw, standardised = raw, left_vectors = raw;
  std::vector<float> singular_values = std::vector<float>(kGauges);
  std::vector<float> right_vectors = std::vector<float>(kGauges * kGauges);
  std::vector<float> coefficients = right_vectors, pseudo_inverse = right_vectors;
  std::vector<float> gauge_stats = std::vector<float>(3 * kGauges);

  explicit Infilling(double missing_share) {
    std::mt19937 rng(1899);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < kRows; ++i) {
      const double regional = normal(rng);
      for (int j = 0; j < kGauges; ++j) {
        const double season = 1.0 + 0.5 * std::sin((i % 12 + 0.3 * j) * 3.14159265 / 6.0);
        const double mm = (40.0 + 4.0 * j) * season * std::exp(0.4 * regional + 0.25 * normal(rng));
        raw[j * kRows + i] =
            uniform(rng) < missing_share ? -999.0f : std::floor(static_cast<float>(mm));
      }
    }
  }
};

void BM_InfillCapacity(benchmark::State& state) {
  Infilling f(0.10);
  int passes = 0;
  for (auto _ : state) {
    const FillReport report = infill_by_regression(
        f.raw.data(), f.filled.data(), f.standardised.data(), f.left_vectors.data(),
        f.singular_values.data(), f.right_vectors.data(), f.gauge_stats.data(),
        f.coefficients.data(), kRows, kGauges, 0.001f, 1.0E-5f, f.pseudo_inverse.data(), kRows,
        kGauges, kRows, kGauges);
    passes = static_cast<int>(report.passes.size());
    benchmark::DoNotOptimize(f.filled.data());
  }
  state.counters["decompositions"] = passes;
}
BENCHMARK(BM_InfillCapacity)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovrin
