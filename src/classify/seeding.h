// Initial cluster centres by ranking: the stations are ranked by indexx and
// optc copies the rows of K stations at evenly spaced ranks into the centre
// matrix, so every initial centre is an actual station.  Arrays are indexed
// from 1 in the documentation (entry i is p[i - 1]); matrices are
// column-major.
#pragma once

namespace tovrin {

// Heapsort index sort (Numerical Recipes INDEXX): INDX(1..N) becomes a
// permutation of 1..N with ARRIN non-decreasing along it.  Not stable; the
// order of equal values is the heapsort's: (1, 1, 1) gives 2, 3, 1 and
// (2, 2, 1, 1) gives 4, 3, 2, 1.  ARRIN is not changed.  NCAP is the capacity
// of both arrays.  N = 1 gives INDX(1) = 1; N < 1 or N > NCAP writes nothing.
// Returns for any input, NaN included (the order of NaN entries is then arbitrary).
void indexx(int NCAP, int N, const float* ARRIN, int* INDX);

// Copies into rows 1..K (columns 1..N) of C the rows of ATRAN of the stations
// INDX(p) at the rank positions p that MODE picks among M ranked stations:
//   MODE 1: p = (M * L) div K                 last rank of each of K slices
//   MODE 2: p = ((L - 1) * M) div K + 1       first rank of each slice
//   MODE 3: p = ((L - 1) * M + (K - L)) div (K - 1)
//             = 1 + ((L - 1) * (M - 1)) div (K - 1)  first to last rank
// for L = 1..K; with K < M the K stations are all different.
// ATRAN has capacity LDA rows (stations) x NCA columns; C has capacity
// LDC x LDC.  Requires MODE 1..3, 1 <= K <= M (K >= 2 for mode 3),
// M <= LDA, K <= LDC, N <= NCA, N <= LDC and every INDX(p) picked in 1..M;
// otherwise C is left unchanged.
void optc(const float* ATRAN, const int* INDX, int M, int N, int K, float* C, int NCA, int LDC,
          int LDA, int MODE);

}  // namespace tovrin
