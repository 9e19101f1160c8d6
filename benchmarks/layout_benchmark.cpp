// The line writer on the layouts that make up most of a report: the yearly
// record of the data listing and the two kinds of scatter-plot row.  Each
// iteration writes one line to a stream that discards it; items_per_second
// is lines per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "null_stream.h"
#include "text/layout.h"

namespace tovrin {
namespace {

// "(1X,12(I5,A1))": twelve monthly values, each with its flag.
void BM_WriteYearlyRecord(benchmark::State& state) {
  static const fmt::Layout kValues{"(1X,12(I5,A1))"};
  static constexpr char kFlags[] = " @ +E         ";
  std::vector<fmt::Item> items;
  for (int k = 0; k < 12; ++k) {
    items.emplace_back(37 * k * k + 5 * k);
    items.emplace_back(kFlags[k]);
  }
  bench::NullStream out;
  for (auto _ : state) fmt::write(out, kValues, items);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteYearlyRecord);

// A plot row that carries a Y label: the label, the tick, the axis and 68
// cells, as the biplots draw them.
void BM_WritePlotRowLabelled(benchmark::State& state) {
  static const fmt::Layout kRow{"(' ',F8.2,1X,152A1)"};
  std::vector<fmt::Item> items{-12.5f, '-', ':'};
  for (int c = 0; c < 68; ++c) items.emplace_back(c % 17 == 3 ? 'A' : ' ');
  bench::NullStream out;
  for (auto _ : state) fmt::write(out, kRow, items);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WritePlotRowLabelled);

// A plot row without a label: 68 cells after the axis.
void BM_WritePlotRowPlain(benchmark::State& state) {
  static const fmt::Layout kRow{"(11X,':',151A1)"};
  std::vector<fmt::Item> items;
  for (int c = 0; c < 68; ++c) items.emplace_back(c % 23 == 5 ? 'b' : ' ');
  bench::NullStream out;
  for (auto _ : state) fmt::write(out, kRow, items);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WritePlotRowPlain);

// A row of the published data: year, letter and 20 values in F8.0, two
// lines.
void BM_WriteDataRow(benchmark::State& state) {
  static const fmt::Layout kRow{"(I5,A3,9F8.0/1(8X,9F8.0))"};
  std::vector<fmt::Item> items{1987, 'q'};
  for (int j = 0; j < 20; ++j) items.emplace_back(static_cast<float>(41 * j + 3));
  bench::NullStream out;
  for (auto _ : state) fmt::write(out, kRow, items);
  state.SetItemsProcessed(3 * state.iterations());
}
BENCHMARK(BM_WriteDataRow);

}  // namespace
}  // namespace tovrin
