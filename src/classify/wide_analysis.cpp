#include "classify/wide_analysis.h"

#include <algorithm>
#include <vector>

#include "classify/biplot.h"
#include "classify/grouping.h"
#include "input/gauge_data.h"
#include "numeric/svd.h"

namespace tovrin {

namespace {

std::size_t size_of(int rows, int cols) {
  return static_cast<std::size_t>(std::max(rows, 1)) * static_cast<std::size_t>(std::max(cols, 1));
}

bool intact_row(CFMatrix values, int i) {
  for (int j = 1; j <= values.cols; ++j) {
    if (is_missing(values(i, j))) return false;
  }
  return true;
}

// The rows without a missing value, in order, with their labels: the
// analysis matrix (rows x stations, row capacity = rows) as published.
void keep_rows(CFMatrix values, int first_label, Biplot& biplot) {
  for (int i = 1; i <= values.rows; ++i) {
    if (intact_row(values, i)) biplot.row_labels.push_back(first_label + i - 1);
  }
  const int rows = static_cast<int>(biplot.row_labels.size());
  biplot.intact_row_count = rows;
  biplot.data.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(values.cols));
  for (int j = 1; j <= values.cols; ++j) {
    for (int k = 1; k <= rows; ++k) {
      const int i = biplot.row_labels[static_cast<std::size_t>(k - 1)] - first_label + 1;
      biplot.data[static_cast<std::size_t>((j - 1) * rows + (k - 1))] = values(i, j);
    }
  }
}

// The decomposition of the centred (or plain) matrix and the points.
void decompose_and_place(const std::vector<float>& decomposed, int rows, int stations,
                         Biplot& biplot) {
  std::vector<float> w;
  std::vector<float> station_vectors, row_vectors;
  int station_ld = stations;
  int row_ld = rows;
  int fault = 0;  // not examined, as in the session
  if (rows >= stations) {
    // As the session: rows x stations; U (rows x stations) holds the rows'
    // vectors, V (stations x stations) the stations'.
    w.resize(static_cast<std::size_t>(stations));
    row_vectors.resize(size_of(rows, stations));
    station_vectors.resize(size_of(stations, stations));
    svd(decomposed.data(), rows, stations, row_vectors.data(), w.data(), station_vectors.data(),
        true, true, fault, rows, rows, stations);
  } else {
    // The transpose, stations x rows: its U (stations x rows) holds the
    // stations' vectors, its V (rows x rows) the rows'.
    std::vector<float> transposed(size_of(stations, rows));
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= stations; ++j) {
        transposed[static_cast<std::size_t>((i - 1) * stations + (j - 1))] =
            decomposed[static_cast<std::size_t>((j - 1) * rows + (i - 1))];
      }
    }
    w.resize(static_cast<std::size_t>(rows));
    station_vectors.resize(size_of(stations, rows));
    row_vectors.resize(size_of(rows, rows));
    svd(transposed.data(), stations, rows, station_vectors.data(), w.data(), row_vectors.data(),
        true, true, fault, stations, stations, rows);
  }
  const int count = static_cast<int>(w.size());
  const Components c = choose_components(w.data(), count);
  biplot.first_axis = c.first;
  biplot.second_axis = c.second;
  biplot.share_percent = c.share_percent;
  biplot.first_share_percent = c.first_share_percent;
  biplot.second_share_percent = c.second_share_percent;
  biplot.singular_values = w;
  const FMatrix v{station_vectors.data(), station_ld};
  const FMatrix u{row_vectors.data(), row_ld};
  biplot.station_scale = station_scale(CFMatrix(v), stations, c.first);
  biplot_points(v, u, w.data(), rows, stations, c, biplot.station_scale, biplot);
}

// The stations clustered on the published values, storage sized to them.
Groupings group(const Biplot& biplot, const std::vector<float>& spreads, int stations,
                int most_clusters) {
  const int rows = biplot.intact_row_count;
  const int centre_capacity = std::max(rows, most_clusters);
  const int array_capacity = std::max(stations, centre_capacity);
  std::vector<float> points(size_of(stations, rows));
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= stations; ++j) {
      points[static_cast<std::size_t>((i - 1) * stations + (j - 1))] =
          biplot.data[static_cast<std::size_t>((j - 1) * rows + (i - 1))];
    }
  }
  std::vector<float> centres(size_of(centre_capacity, centre_capacity));
  const auto n = static_cast<std::size_t>(array_capacity);
  std::vector<int> ranked(n), cluster_of(n), second(n), sizes(n), last_update(n), live(n),
      quick(n);
  std::vector<float> costs(n), removal(n), addition(n), within(n);
  GroupingArea a;
  a.points = points.data();
  a.point_capacity = stations;
  a.coordinate_capacity = std::max(rows, 1);
  a.centres = centres.data();
  a.centre_capacity = centre_capacity;
  a.array_capacity = array_capacity;
  a.ranked_stations = ranked.data();
  a.cluster_of = cluster_of.data();
  a.second_cluster_of = second.data();
  a.removal_costs = costs.data();
  a.cluster_sizes = sizes.data();
  a.removal_factors = removal.data();
  a.addition_factors = addition.data();
  a.within_ss = within.data();
  a.last_update_step = last_update.data();
  a.live_until_step = live.data();
  a.updated_in_quick_transfer = quick.data();
  return group_points(a, spreads.data(), stations, rows, most_clusters);
}

}  // namespace

WideAnalysis analyse_wide(CFMatrix values, int first_label, Shift shift, int most_clusters) {
  WideAnalysis r;
  Biplot& biplot = r.biplot;
  const int stations = values.cols;
  keep_rows(values, first_label, biplot);
  const int rows = biplot.intact_row_count;
  if (rows < 1) {
    biplot.outcome = Biplot::Outcome::kNoRows;
    return r;
  }
  if (stations < 2) {
    biplot.outcome = Biplot::Outcome::kOneStation;
    return r;
  }
  biplot.outcome = Biplot::Outcome::kAnalysed;
  std::vector<float> row_means(static_cast<std::size_t>(rows));
  std::vector<float> spreads(static_cast<std::size_t>(stations));
  std::vector<float> decomposed(size_of(rows, stations));
  centre_rows(CFMatrix{biplot.data.data(), rows}, rows, stations, shift, row_means.data(),
              FMatrix{decomposed.data(), rows}, spreads.data());
  decompose_and_place(decomposed, rows, stations, biplot);
  r.groups = group(biplot, spreads, stations, most_clusters);
  return r;
}

}  // namespace tovrin
