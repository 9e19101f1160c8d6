// The export's writers at capacity: 20 gauges over the 200 years, about 10 %
// of the values flagged, patched, and the classification of one month over
// the 200 years.  Each writer renders into a stream that discards its text
// (or into its string, for a figure), so these time the formatting alone;
// session.sh times the whole program with the files.  BM_PatchIntervals
// times the calibration of the patch's intervals (three patches of the
// window with 5 % hidden), which the export of a patch adds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "classify/classify.h"
#include "classify/work.h"
#include "completeness/completeness.h"
#include "export/figures.h"
#include "export/page.h"
#include "export/records.h"
#include "export/tables.h"
#include "null_stream.h"
#include "patch/patch.h"

namespace tovrin {
namespace {

// The data set, its patch, its completeness tables and one month classified.
struct Capacity {
  std::unique_ptr<GaugeData> data = std::make_unique<GaugeData>();
  YearWindow window = YearWindow::of(kFirstYear, kLastYear);
  PatchResult patch;
  PatchIntervals intervals;
  std::unique_ptr<GaugeData> before;
  CompletenessTables tables;
  AnalysisRecord month;
  DataSetRecord record;

  Capacity() {
    std::mt19937 rng(1899);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    GaugeData& d = *data;
    d.gauge_count = kMaxGauges;
    for (int I = 1; I <= kMaxGauges; ++I) {
      d.labels[I - 1] = "GAUGE" + std::to_string(10 + I);
      d.file_names[I - 1] = "GAUGE" + std::to_string(10 + I) + ".DAT";
      d.files[I - 1] = {kFirstYear, kLastYear, I % 2 == 0};
    }
    for (int J = 1; J <= kYearSlots; ++J) {
      for (int K = 1; K <= kMonths; ++K) {
        const double regional = normal(rng);
        for (int I = 1; I <= kMaxGauges; ++I) {
          d.value(J, I, K) =
              static_cast<int>((40.0 + 4.0 * I) * std::exp(0.4 * regional + 0.25 * normal(rng)));
          d.flag(J, I, K) = uniform(rng) < 0.1 ? 'E' : ' ';
        }
      }
    }
    tables = completeness_tables(d, window);
    auto work = std::make_unique<PatchWork>();
    before = std::make_unique<GaugeData>(d);
    patch = rough_patch(d, window, *work);
    intervals = patch_intervals(*before, window, *work);
    auto month_values = std::make_unique<FixedMatrix<float, kYearSlots, kMaxGauges>>();
    for (int J = 1; J <= kYearSlots; ++J) {
      for (int I = 1; I <= kMaxGauges; ++I) (*month_values)(J, I) = static_cast<float>(d.value(J, I, 7));
    }
    auto classify_work = std::make_unique<ClassifyWork>();
    month.c = classify(*classify_work, month_values->view(kYearSlots, kMaxGauges), kFirstYear,
                  Analysis::one_month(7), Patched::kYes, Shift::kNone);
    month.context = {window, Patched::kYes, Shift::kNone};
    for (int I = 1; I <= kMaxGauges; ++I) month.labels.push_back(d.labels[I - 1]);
    record = describe_data_set(d, window, "GAUGES.TXT", "capacity");
  }
};

const Capacity& capacity() {
  static const Capacity c;
  return c;
}

void BM_PatchedCsv(benchmark::State& state) {
  const Capacity& c = capacity();
  bench::NullStream out;
  for (auto _ : state) patched_csv(c.record, c.patch, *c.data, c.intervals, out);
  state.SetItemsProcessed(state.iterations() * kMaxGauges * kYearSlots * kMonths);
}
BENCHMARK(BM_PatchedCsv)->Unit(benchmark::kMillisecond);

void BM_PatchIntervals(benchmark::State& state) {
  const Capacity& c = capacity();
  ZeroedPtr<PatchWork> work = make_zeroed<PatchWork>();
  for (auto _ : state) {
    const PatchIntervals intervals = patch_intervals(*c.before, c.window, *work);
    benchmark::DoNotOptimize(intervals.gauges.data());
  }
}
BENCHMARK(BM_PatchIntervals)->Unit(benchmark::kMillisecond);

void BM_CompletenessCsv(benchmark::State& state) {
  const Capacity& c = capacity();
  bench::NullStream out;
  for (auto _ : state) completeness_csv(c.record, c.tables, out);
}
BENCHMARK(BM_CompletenessCsv)->Unit(benchmark::kMillisecond);

void BM_PatchFigure(benchmark::State& state) {
  const Capacity& c = capacity();
  for (auto _ : state) benchmark::DoNotOptimize(patch_figure(c.record, c.patch, *c.data));
}
BENCHMARK(BM_PatchFigure)->Unit(benchmark::kMillisecond);

void BM_CompletenessFigure(benchmark::State& state) {
  const Capacity& c = capacity();
  for (auto _ : state) benchmark::DoNotOptimize(completeness_figure(c.record, c.tables));
}
BENCHMARK(BM_CompletenessFigure)->Unit(benchmark::kMillisecond);

void BM_BiplotFigure(benchmark::State& state) {
  const Capacity& c = capacity();
  for (auto _ : state) benchmark::DoNotOptimize(biplot_figure(c.month));
}
BENCHMARK(BM_BiplotFigure)->Unit(benchmark::kMillisecond);

void BM_OutliersCsv(benchmark::State& state) {
  const Capacity& c = capacity();
  const std::vector<OutlierRecord> outliers =
      outlier_records({c.month.c}, *c.data, Patched::kYes);
  bench::NullStream out;
  for (auto _ : state) outliers_csv(c.record, outliers, out);
  state.counters["rows"] = static_cast<double>(outliers.size());
}
BENCHMARK(BM_OutliersCsv)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovrin
