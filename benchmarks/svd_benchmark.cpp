// Timing of svd for the two callers: the infilling (W and V of up to
// 2400 x 20, U only as work) and the biplot analysis (U, W and V of up to
// 200 x 20), at the callers' capacities.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numeric/svd.h"

namespace {

void run(benchmark::State& state, bool WANTU, int NDA) {
  const int M = static_cast<int>(state.range(0));
  const int N = static_cast<int>(state.range(1));
  const int NDV = 20;
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  std::vector<float> A(static_cast<size_t>(NDA) * NDV);
  for (float& a : A) a = value(rng);
  std::vector<float> U(A.size()), W(NDV), V(NDV * NDV);
  int IERR = 0;
  for (auto _ : state) {
    tovrin::svd(A.data(), M, N, U.data(), W.data(), V.data(), WANTU, true, IERR, NDA, NDA, NDV);
    benchmark::DoNotOptimize(W.data());
    benchmark::ClobberMemory();
  }
  if (IERR != 0) state.SkipWithError("svd did not converge");
}

// infill_by_regression: W and V only.
void BM_SvdWV(benchmark::State& state) { run(state, false, 2400); }
BENCHMARK(BM_SvdWV)->Args({2400, 20})->Args({600, 20})->Unit(benchmark::kMicrosecond);

// biplot_analysis: U, W and V.
void BM_SvdUWV(benchmark::State& state) { run(state, true, 200); }
BENCHMARK(BM_SvdUWV)->Args({200, 20})->Unit(benchmark::kMicrosecond);

}  // namespace
