// Initial cluster centres by ranking: the stations are ranked by indexx and
// seed_centres copies the rows of k stations at evenly spaced ranks into the
// centre matrix, so every initial centre is an actual station.  Arrays are
// indexed from 1 in the documentation (entry i is p[i - 1]); matrices are
// column-major.
#pragma once

namespace tovrin {

// Heapsort index sort (Numerical Recipes INDEXX): INDX(1..N) becomes a
// permutation of 1..N with ARRIN non-decreasing along it.  Not stable; the
// order of equal values is the heapsort's: (1, 1, 1) gives 2, 3, 1 and
// (2, 2, 1, 1) gives 4, 3, 2, 1.  ARRIN is not changed.  NCAP is the capacity
// of both arrays.  N = 1 gives INDX(1) = 1; N < 1 or N > NCAP writes nothing.
// Returns for any input, NaN included (the order of NaN entries is then
// arbitrary).
void indexx(int NCAP, int N, const float* ARRIN, int* INDX);

// Copies into rows 1..clusters (columns 1..coordinates) of `centres` the
// rows of `points` of the stations ranked[p] at the rank positions p that
// `mode` picks among m = `stations` ranked stations, for the centres
// c = 1..k, k = `clusters`:
//   mode 1: p = (m * c) div k                 last rank of each of k slices
//   mode 2: p = ((c - 1) * m) div k + 1       first rank of each slice
//   mode 3: p = ((c - 1) * m + (k - c)) div (k - 1)
//             = 1 + ((c - 1) * (m - 1)) div (k - 1)  first to last rank
// With k < m the k stations are all different.  `points` has capacity
// point_capacity rows (stations) x coordinate_capacity columns; `centres`
// has capacity centre_capacity x centre_capacity.  Requires mode 1..3,
// 1 <= k <= m (k >= 2 for mode 3), m <= point_capacity,
// k <= centre_capacity, coordinates <= coordinate_capacity,
// coordinates <= centre_capacity and every ranked[p] picked in 1..m;
// otherwise `centres` is left unchanged.
void seed_centres(const float* points, const int* ranked, int stations, int coordinates,
                  int clusters, float* centres, int coordinate_capacity, int centre_capacity,
                  int point_capacity, int mode);

}  // namespace tovrin
