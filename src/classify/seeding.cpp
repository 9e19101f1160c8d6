#include "classify/seeding.h"

#include "numeric/matrix.h"

namespace tovrin {
namespace {

// Rank position of centre L (1..K) among M ranked stations for MODE 1..3;
// every operand is non-negative, so the integer divisions are floors.
int rank_position(int MODE, int M, int K, int L) {
  switch (MODE) {
    case 1:  // the last rank of each of K equal slices
      return (M * L) / K;
    case 2:  // the first rank of each of K equal slices
      return ((L - 1) * M) / K + 1;
    default:  // evenly spread from the first rank to the last
      return ((L - 1) * M + (K - L)) / (K - 1);
  }
}

bool valid_seeding(const int* INDX, int M, int N, int K, int NCA, int LDC, int LDA, int MODE) {
  if (MODE < 1 || MODE > 3) return false;
  if (K < 1 || K > M || (MODE == 3 && K < 2)) return false;
  if (M > LDA || K > LDC || N > NCA || N > LDC) return false;
  const VectorView<const int> indx{INDX};
  for (int L = 1; L <= K; ++L) {
    const int station = indx(rank_position(MODE, M, K, L));
    if (station < 1 || station > M) return false;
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

void optc(const float* ATRAN, const int* INDX, int M, int N, int K, float* C, int NCA, int LDC,
          int LDA, int MODE) {
  if (!valid_seeding(INDX, M, N, K, NCA, LDC, LDA, MODE)) return;
  const CFMatrix atran{ATRAN, LDA};
  const FMatrix c{C, LDC};
  const VectorView<const int> indx{INDX};
  for (int L = 1; L <= K; ++L) {
    const int station = indx(rank_position(MODE, M, K, L));
    for (int j = 1; j <= N; ++j) c(L, j) = atran(station, j);
  }
}

}  // namespace tovrin
