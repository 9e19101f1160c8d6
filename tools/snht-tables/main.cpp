// Makes the tables of critical values of the Standard Normal Homogeneity
// Test kept in src/breaks/snht_tables.cpp.
//
// For each tabulated series length n it draws SERIES series of n
// independent standard normal values (tests/support/random_numbers.h:
// xoshiro256** seeded with mix_seed(SEED, n), normal deviates by the polar
// method), standardises each as the test does (breaks::standardise) and
// takes T0 over every split and over the trimmed splits (breaks::snht).
// The critical value is the 95th percentile: the value of rank
// ceil(0.95 * SERIES) of the sorted T0.  Each n has its own stream, so the
// tables do not depend on the number of threads.
//
// Usage: snht_tables [SERIES [SEED [THREADS]]]   (defaults 500000 1986 4)
// Writes the rows of the table to standard output, and to standard error
// the relative half-width of a 95 % confidence interval of each percentile
// (from the order statistics of ranks 0.95 SERIES -+ 1.96 sqrt(SERIES *
// 0.95 * 0.05)).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "breaks/snht.h"
#include "support/random_numbers.h"

namespace {

using tovrin::breaks::kMinSideYears;

std::vector<int> tabulated_lengths() {
  std::vector<int> lengths;
  for (int n = 10; n <= 30; ++n) lengths.push_back(n);
  for (int n = 35; n <= 100; n += 5) lengths.push_back(n);
  for (int n = 110; n <= 200; n += 10) lengths.push_back(n);
  return lengths;
}

struct Row {
  int n = 0;
  double all = 0.0, trimmed = 0.0;
  double all_halfwidth = 0.0, trimmed_halfwidth = 0.0;  // relative
};

// The percentile and the relative half-width of its confidence interval.
void percentile(std::vector<double>& t, double& value, double& halfwidth) {
  std::sort(t.begin(), t.end());
  const double m = static_cast<double>(t.size());
  const auto rank = static_cast<std::size_t>(std::ceil(tovrin::breaks::kTestLevel * m));
  const double spread = 1.96 * std::sqrt(m * 0.95 * 0.05);
  const auto low = static_cast<std::size_t>(static_cast<double>(rank) - spread);
  const auto high = std::min(t.size(), static_cast<std::size_t>(static_cast<double>(rank) + spread));
  value = t[rank - 1];
  halfwidth = (t[high - 1] - t[low - 1]) / 2.0 / value;
}

Row simulate(int n, long series, std::uint64_t seed) {
  tovrin::testing::Random random(tovrin::testing::mix_seed(seed, static_cast<std::uint64_t>(n)));
  std::vector<double> all, trimmed, q(static_cast<std::size_t>(n)), z;
  all.reserve(static_cast<std::size_t>(series));
  trimmed.reserve(static_cast<std::size_t>(series));
  for (long s = 0; s < series; ++s) {
    for (double& v : q) v = random.normal();
    tovrin::breaks::standardise(q, z);
    all.push_back(tovrin::breaks::snht(z, 1).statistic);
    trimmed.push_back(tovrin::breaks::snht(z, kMinSideYears).statistic);
  }
  Row row;
  row.n = n;
  percentile(all, row.all, row.all_halfwidth);
  percentile(trimmed, row.trimmed, row.trimmed_halfwidth);
  return row;
}

}  // namespace

int main(int argc, char** argv) {
  const long series = argc > 1 ? std::atol(argv[1]) : 500000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1986;
  const int threads = argc > 3 ? std::atoi(argv[3]) : 4;
  if (series < 100 || threads < 1) {
    std::fprintf(stderr, "usage: snht_tables [SERIES >= 100 [SEED [THREADS >= 1]]]\n");
    return 2;
  }
  const std::vector<int> lengths = tabulated_lengths();
  std::vector<Row> rows(lengths.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < lengths.size(); i = next++) {
        rows[i] = simulate(lengths[i], series, seed);
      }
    });
  }
  for (std::thread& t : pool) t.join();

  std::printf("// %ld series per n, seed %llu\n", series, static_cast<unsigned long long>(seed));
  double worst = 0.0;
  for (const Row& row : rows) {
    std::printf("    {%d, %.3f, %.3f},\n", row.n, row.all, row.trimmed);
    std::fprintf(stderr, "n %3d  all %.3f +- %.2f %%  trimmed %.3f +- %.2f %%\n", row.n, row.all,
                 100.0 * row.all_halfwidth, row.trimmed, 100.0 * row.trimmed_halfwidth);
    worst = std::max({worst, row.all_halfwidth, row.trimmed_halfwidth});
  }
  std::fprintf(stderr, "largest relative half-width of a 95 %% interval: %.2f %%\n", 100.0 * worst);
  return 0;
}
