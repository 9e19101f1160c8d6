// tovrin --check-patch at capacity: 20 gauges over all 200 year slots,
// three repeats of 5 % hidden (three patches of 2400 year-months and the
// two simple fills), as the command line runs it by default.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "input/gauge_data.h"
#include "numeric/matrix.h"
#include "patch/patch.h"
#include "skill/patch_skill.h"

namespace tovrin {
namespace {

// Correlated rainfall-like values, about 10 % of them flagged.
std::unique_ptr<GaugeData> capacity_network() {
  auto data = std::make_unique<GaugeData>();
  data->gauge_count = kMaxGauges;
  std::uint32_t s = 1899;
  auto next = [&s] { return s = s * 1664525u + 1013904223u; };
  for (int J = 1; J <= kYearSlots; ++J) {
    for (int K = 1; K <= kMonths; ++K) {
      const int regional = static_cast<int>(next() >> 24);  // 0..255
      for (int I = 1; I <= kMaxGauges; ++I) {
        data->value(J, I, K) = regional * (4 + I % 5) / 4 + static_cast<int>(next() >> 27);
        data->flag(J, I, K) = next() >> 28 == 0 ? '@' : ' ';
      }
    }
  }
  return data;
}

void BM_CheckPatchCapacity(benchmark::State& state) {
  const auto data = capacity_network();
  const YearWindow window = YearWindow::of(kFirstYear, kLastYear);
  ZeroedPtr<PatchWork> work = make_zeroed<PatchWork>();
  int hidden = 0;
  for (auto _ : state) {
    const PatchSkill skill = check_patch(*data, window, SkillOptions{}, *work);
    hidden = skill.all.hidden;
    benchmark::DoNotOptimize(skill.all.errors[0].rmse);
  }
  state.counters["hidden"] = hidden;
}
BENCHMARK(BM_CheckPatchCapacity)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovrin
