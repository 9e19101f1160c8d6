// k-means as the station grouping calls it: 20 stations (points) with up to
// 200 yearly values each, K = 2..4 clusters, centres seeded by seed_centres
// along an indexx ranking, at most 20 iterations, in the grouping's
// fixed-capacity arrays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "classify/seeding.h"
#include "numeric/kmeans.h"

namespace tovrin {
namespace {

constexpr int kLda = 20;   // rows of the station points: stations
constexpr int kNca = 200;  // columns of the station points; work arrays
constexpr int kLdc = 200;  // rows and columns of the centres
constexpr int kStations = 20;

struct Grouping {
  std::vector<float> points = std::vector<float>(kLda * kNca);
  std::vector<float> centres = std::vector<float>(kLdc * kLdc);
  std::vector<float> spreads = std::vector<float>(kNca);
  std::vector<float> an1 = spreads, an2 = spreads, d = spreads, wss = spreads;
  std::vector<int> ranked = std::vector<int>(kNca);
  std::vector<int> ic1 = ranked, ic2 = ranked, nc = ranked, ncp = ranked, itran = ranked,
                   live = ranked;
  int nyear;

  // Stations in three regimes, each year its regime's value plus noise, in
  // whole millimetres as the gauges record them.
  explicit Grouping(int nyear_) : nyear(nyear_) {
    std::uint32_t s = 12345;
    auto next = [&s]() {
      s = s * 1664525u + 1013904223u;
      return static_cast<float>(s >> 8) / 16777216.0f;
    };
    std::vector<float> regime(3 * nyear);
    for (float& v : regime) v = std::floor(400.0f * next());
    for (int st = 1; st <= kStations; ++st) {
      float sum = 0.0f;
      for (int y = 1; y <= nyear; ++y) {
        float& v = points[(y - 1) * kLda + (st - 1)];
        v = regime[(st % 3) * nyear + (y - 1)] + std::floor(120.0f * next());
        sum += v * v;
      }
      spreads[st - 1] = sum;
    }
    indexx(kNca, kStations, spreads.data(), ranked.data());
  }

  int run(int k, int mode) {
    seed_centres(points.data(), ranked.data(), kStations, nyear, k, centres.data(), kNca, kLdc,
                 kLda, mode);
    int ifault = 0;
    kmeans(points.data(), kStations, nyear, centres.data(), k, ic1.data(), ic2.data(), nc.data(),
           an1.data(), an2.data(), kNca, kLdc, kLda, ncp.data(), d.data(), itran.data(),
           live.data(), 20, wss.data(), ifault);
    return ifault;
  }
};

// One try of the grouping (seed_centres then kmeans), the three seeding modes in
// turn.  Arguments: K, number of coordinates.
void BM_KmeansTry(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Grouping g(static_cast<int>(state.range(1)));
  int mode = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.run(k, mode + 1));
    benchmark::DoNotOptimize(g.wss.data());
    mode = (mode + 1) % 3;
  }
}
BENCHMARK(BM_KmeansTry)->ArgNames({"K", "coords"})->Args({2, 200})->Args({3, 200})->Args({4, 200});

// The worst case: a NaN value keeps a quick-transfer stage moving points
// until its step bound ends it.
void BM_KmeansNaN(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Grouping g(200);
  g.points[7 * kLda + 4] = std::numeric_limits<float>::quiet_NaN();
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.run(k, 1));
    benchmark::DoNotOptimize(g.wss.data());
  }
}
BENCHMARK(BM_KmeansNaN)->ArgNames({"K"})->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovrin
