// Initial cluster centres by ranking: the stations are ranked by indexx and
// optc copies the rows of K stations at evenly spaced ranks into the centre
// matrix.  Arrays are indexed from 1 in the documentation (entry i is
// p[i - 1]); matrices are column-major.
#pragma once

namespace tovrin {

// Heapsort index sort (Numerical Recipes INDEXX): INDX(1..N) becomes a
// permutation of 1..N with ARRIN non-decreasing along it.  Not stable; the
// order of equal values is the heapsort's.  ARRIN is not changed.  N >= 2;
// NCAP is the capacity of both arrays.
void indexx(int NCAP, int N, const float* ARRIN, int* INDX);

// Copies into rows 1..K (columns 1..N) of C the rows of ATRAN of the stations
// at the rank positions that MODE (1, 2 or 3) picks from INDX(1..M).
// ATRAN has capacity LDA rows (stations) x NCA columns; C has capacity
// LDC x LDC.  Requires 1 <= K <= M, and K >= 2 for mode 3.
void optc(const float* ATRAN, const int* INDX, int M, int N, int K, float* C, int NCA, int LDC,
          int LDA, int MODE);

}  // namespace tovrin
