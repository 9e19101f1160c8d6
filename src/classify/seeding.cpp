#include "classify/seeding.h"

#include "numeric/matrix.h"

namespace tovrin {
namespace {

// Rank position of centre c (1..clusters) among `stations` ranked stations
// for mode 1..3; every operand is non-negative, so the integer divisions are
// floors.
int rank_position(int mode, int stations, int clusters, int c) {
  switch (mode) {
    case 1:  // the last rank of each of the equal slices
      return (stations * c) / clusters;
    case 2:  // the first rank of each of the equal slices
      return ((c - 1) * stations) / clusters + 1;
    default:  // evenly spread from the first rank to the last
      return ((c - 1) * stations + (clusters - c)) / (clusters - 1);
  }
}

bool valid_seeding(const int* ranked, int stations, int coordinates, int clusters,
                   int coordinate_capacity, int centre_capacity, int point_capacity, int mode) {
  if (mode < 1 || mode > 3) return false;
  if (clusters < 1 || clusters > stations || (mode == 3 && clusters < 2)) return false;
  if (stations > point_capacity || clusters > centre_capacity ||
      coordinates > coordinate_capacity || coordinates > centre_capacity) {
    return false;
  }
  const VectorView<const int> rank{ranked};
  for (int c = 1; c <= clusters; ++c) {
    const int station = rank(rank_position(mode, stations, clusters, c));
    if (station < 1 || station > stations) return false;
  }
  return true;
}

}  // namespace

void indexx(int NCAP, int N, const float* ARRIN, int* INDX) {
  // Heapsort on the index (Numerical Recipes INDEXX).  The heap is built by
  // sifting down from position N div 2 to 1; then the largest remaining entry
  // is moved behind the heap and the displaced one sifted down from the top.
  // Comparisons are strict, so equal values end in the heap's order.
  if (N < 1 || N > NCAP) return;
  const VectorView<const float> arrin{ARRIN};
  const IVector indx{INDX};
  for (int j = 1; j <= N; ++j) indx(j) = j;
  if (N == 1) return;

  int l = N / 2 + 1;
  int r = N;
  for (;;) {
    int t;
    if (l > 1) {
      l = l - 1;
      t = indx(l);
    } else {
      t = indx(r);
      indx(r) = indx(1);
      r = r - 1;
      if (r == 1) {
        indx(1) = t;
        return;
      }
    }
    const float q = arrin(t);
    int i = l;
    int j = l + l;
    while (j <= r) {
      if (j < r && arrin(indx(j)) < arrin(indx(j + 1))) j = j + 1;
      if (!(q < arrin(indx(j)))) break;
      indx(i) = indx(j);
      i = j;
      j = j + j;
    }
    indx(i) = t;
  }
}

void seed_centres(const float* points, const int* ranked, int stations, int coordinates,
                  int clusters, float* centres, int coordinate_capacity, int centre_capacity,
                  int point_capacity, int mode) {
  if (!valid_seeding(ranked, stations, coordinates, clusters, coordinate_capacity, centre_capacity,
                     point_capacity, mode)) {
    return;
  }
  const CFMatrix point{points, point_capacity};
  const FMatrix centre{centres, centre_capacity};
  const VectorView<const int> rank{ranked};
  for (int c = 1; c <= clusters; ++c) {
    const int station = rank(rank_position(mode, stations, clusters, c));
    for (int j = 1; j <= coordinates; ++j) centre(c, j) = point(station, j);
  }
}

}  // namespace tovrin
