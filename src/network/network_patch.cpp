#include "network/network_patch.h"

#include <algorithm>

#include "network/parallel.h"

namespace tovrin {

namespace {

// The gauge's values of `years` as read.
std::vector<std::int32_t> as_read(const NetworkGauge& gauge, const YearWindow& years) {
  std::vector<std::int32_t> values;
  values.reserve(static_cast<std::size_t>(std::max(0, years.years()) * kMonths));
  for (int year = years.first_year(); year <= years.last_year(); ++year) {
    for (int month = 1; month <= kMonths; ++month) values.push_back(gauge.value(year, month));
  }
  return values;
}

// Column `column` of work.raw: the gauge's values of `years`, -999.0 where
// the flag is not blank or the year lies outside its record.
void fill_column(const NetworkGauge& gauge, const YearWindow& years, PatchWork& work, int column) {
  float* z = work.raw.view().col(column);
  for (int year = years.first_year(); year <= years.last_year(); ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      *z++ = gauge.observed(year, month) ? static_cast<float>(gauge.value(year, month)) : kMissing;
    }
  }
}

}  // namespace

GaugePatch patch_gauge(const NetworkData& data, const Neighbourhoods& neighbourhoods, int index,
                       PatchWork& work) {
  const NetworkGauge& gauge = data.gauge(index);
  GaugePatch result;
  result.years = own_years(gauge, neighbourhoods.window);
  const std::vector<Neighbour>& neighbours = neighbourhoods.neighbours(index);
  if (neighbours.empty() || result.years.years() < 1) {
    result.values = as_read(gauge, result.years);
    return result;
  }
  // The columns in the order of the file-names file.
  std::vector<int> columns = {index};
  for (const Neighbour& n : neighbours) columns.push_back(n.index);
  std::sort(columns.begin(), columns.end());
  const int own = static_cast<int>(std::find(columns.begin(), columns.end(), index) - columns.begin()) + 1;
  const int M = kMonths * result.years.years();
  const int N = static_cast<int>(columns.size());
  for (int k = 1; k <= N; ++k) {
    fill_column(data.gauge(columns[static_cast<std::size_t>(k - 1)]), result.years, work, k);
  }
  const FillReport fill = run_infilling(work, M, N);
  result.fit = gauge_fits(work, fill, M, N)[static_cast<std::size_t>(own - 1)];
  const float* filled = work.filled.view().col(own);
  result.values.resize(static_cast<std::size_t>(M));
  for (int r = 0; r < M; ++r) result.values[static_cast<std::size_t>(r)] = stored_estimate(filled[r]);
  result.patched = true;
  result.neighbours = N - 1;
  return result;
}

NetworkPatch patch_network(const NetworkData& data, const Neighbourhoods& neighbourhoods,
                           int threads, const std::function<void(int done)>& progress) {
  NetworkPatch result;
  result.window = neighbourhoods.window;
  result.gauges.resize(static_cast<std::size_t>(data.gauge_count()));
  const int pool = std::max(1, std::min(threads, data.gauge_count()));
  std::vector<ZeroedPtr<PatchWork>> work;
  for (int w = 0; w < pool; ++w) work.push_back(make_zeroed<PatchWork>());
  for_each_index(
      data.gauge_count(), pool,
      [&](int index, int worker) {
        result.gauges[static_cast<std::size_t>(index)] =
            patch_gauge(data, neighbourhoods, index, *work[static_cast<std::size_t>(worker)]);
      },
      progress);
  return result;
}

int NetworkPatch::patched_count() const {
  int n = 0;
  for (const GaugePatch& g : gauges) n += g.patched ? 1 : 0;
  return n;
}

long long NetworkPatch::estimates() const {
  long long n = 0;
  for (const GaugePatch& g : gauges) n += g.patched ? g.fit.estimated : 0;
  return n;
}

}  // namespace tovrin
