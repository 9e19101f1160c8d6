#include "numeric/svd.h"

#include <algorithm>
#include <cmath>

#include "numeric/lanes.h"
#include "numeric/matrix.h"
#include "numeric/scaling.h"

namespace tovrin {
namespace {

constexpr float kTolFactor = 1.0E-10f;  // TOL = kTolFactor * ANORM; its root is the rank bound
constexpr int kMaxSweeps = 30;          // QR sweeps allowed for each singular value

// A matrix whose largest |A(i, j)| lies in [2^kLowestExponent,
// 2^kHighestExponent) is decomposed as it stands; any other is first scaled
// by a power of two into [1, 2).  Inside the range TOL = 1.0E-10 * ANORM
// stays above 2^-67, far from the subnormal numbers where rotations lose
// digits (unscaled, LAPACK's accuracy tests fail once the largest singular
// value falls to about 2^-84), and the shift, which can reach 1.0E11 *
// ANORM, and the column sums stay far below the overflow threshold for any
// matrix that fits in memory.
constexpr int kLowestExponent = -32;
constexpr int kHighestExponent = 32;

// Fortran SIGN(a, b): |a| carrying the sign of b, where b >= 0 (also -0.0) is positive.
float sign_of(float a, float b) { return b >= 0.0f ? std::fabs(a) : -std::fabs(a); }

// sqrt(f^2 + g^2) as a plain root of the sum of squares, formed in double so
// that the squares of any float neither overflow nor underflow; rounded once.
float root_sum_squares(float f, float g) {
  const double fd = f;
  const double gd = g;
  return static_cast<float>(std::sqrt(fd * fd + gd * gd));
}

// The arrays of one call and its sizes, shared by the steps.
struct Svd {
  FMatrix U;
  FVector W;
  FMatrix V;
  FVector RV1;
  int M;
  int N;
  bool WANTU;
  bool WANTV;
};

constexpr int kLaneCount = 4;      // columns whose sums share a vector
constexpr int kMostLaneGroups = 5;  // vectors of sums advanced together (20 columns)

// Columns c0 .. c0 + 4G - 1 of column_dots, rows first..M: G vectors of four
// sums stay in registers while the rows go by.  Lanes past column N repeat
// column N and are not stored.
template <int G>
void column_dots_block(FMatrix U, int i, int first, int M, int c0, int N, float* s) {
  const float* ui = U.col(i);
  const float* col[G * kLaneCount];
  for (int c = 0; c < G * kLaneCount; ++c) col[c] = U.col(std::min(c0 + c, N));
  Lanes4 acc[G];
  for (int g = 0; g < G; ++g) acc[g] = lanes_splat(0.0f);
  int k = first - 1;
  for (; k + kLaneCount <= M; k += kLaneCount) {  // four rows: a 4 x 4 block per vector
    Lanes4 u[kLaneCount];
    for (int r = 0; r < kLaneCount; ++r) u[r] = lanes_splat(ui[k + r]);
    for (int g = 0; g < G; ++g) {
      const float* const* c = col + g * kLaneCount;
      Lanes4 rows[kLaneCount] = {lanes_load(c[0] + k), lanes_load(c[1] + k),
                                 lanes_load(c[2] + k), lanes_load(c[3] + k)};
      lanes_transpose(rows);
      for (int r = 0; r < kLaneCount; ++r) acc[g] = acc[g] + u[r] * rows[r];
    }
  }
  for (; k < M; ++k) {
    const Lanes4 u = lanes_splat(ui[k]);
    for (int g = 0; g < G; ++g) {
      const float* const* c = col + g * kLaneCount;
      acc[g] = acc[g] + u * lanes_make(c[0][k], c[1][k], c[2][k], c[3][k]);
    }
  }
  float sums[G * kLaneCount];
  for (int g = 0; g < G; ++g) lanes_store(sums + g * kLaneCount, acc[g]);
  for (int c = 0; c < G * kLaneCount && c0 + c <= N; ++c) s[c0 + c] = sums[c];
}

// s[j] = sum over k = first..M of U(k, i) * U(k, j), for j = l..N, each sum
// accumulated in the order of k.  The sums of four columns advance side by
// side in the lanes of a vector, and up to five vectors row by row together.
void column_dots(FMatrix U, int i, int first, int M, int l, int N, float* s) {
  for (int c0 = l; c0 <= N; c0 += kMostLaneGroups * kLaneCount) {
    switch (std::min((N - c0) / kLaneCount + 1, kMostLaneGroups)) {
      case 1:
        column_dots_block<1>(U, i, first, M, c0, N, s);
        break;
      case 2:
        column_dots_block<2>(U, i, first, M, c0, N, s);
        break;
      case 3:
        column_dots_block<3>(U, i, first, M, c0, N, s);
        break;
      case 4:
        column_dots_block<4>(U, i, first, M, c0, N, s);
        break;
      default:
        column_dots_block<kMostLaneGroups>(U, i, first, M, c0, N, s);
        break;
    }
  }
}

// U(k, j) += f * U(k, i) for k = first..M.
void add_multiple(FMatrix U, int i, int first, int M, int j, float f) {
  const float* ui = U.col(i);
  float* uj = U.col(j);
  for (int k = first - 1; k < M; ++k) uj[k] += f * ui[k];
}

constexpr int kRowLanes = 8;  // vectors of row sums held in registers: 32 rows

// Rows j1 .. j1 + 31 of update_rows, their sums held in registers.
void update_row_lanes(const Svd& d, int i, int j1) {
  const FMatrix U = d.U;
  Lanes4 s[kRowLanes];
  for (Lanes4& v : s) v = lanes_splat(0.0f);
  for (int k = i + 1; k <= d.N; ++k) {
    const Lanes4 r = lanes_splat(U(i, k));
    const float* col = &U(j1, k);
    for (int v = 0; v < kRowLanes; ++v) s[v] = s[v] + lanes_load(col + kLaneCount * v) * r;
  }
  for (int k = i + 1; k <= d.N; ++k) {
    const Lanes4 r = lanes_splat(d.RV1(k));
    float* col = &U(j1, k);
    for (int v = 0; v < kRowLanes; ++v) {
      lanes_store(col + kLaneCount * v, lanes_load(col + kLaneCount * v) + s[v] * r);
    }
  }
}

// Rows j1..j2 of the right-hand reflection of step i, whose vector lies in
// row i of U and, divided by H, in RV1: s_j = sum over k = l..N of
// U(j, k) * U(i, k), then U(j, k) += s_j * RV1(k). The sums of the rows
// advance together, column by column: 32 rows at a time in registers, the
// rest in memory.
void update_rows(const Svd& d, int i, int j1, int j2) {
  const FMatrix U = d.U;
  const int l = i + 1;
  for (; j2 - j1 + 1 >= kRowLanes * kLaneCount; j1 += kRowLanes * kLaneCount) {
    update_row_lanes(d, i, j1);
  }
  const int n = j2 - j1 + 1;
  float s[kRowLanes * kLaneCount];
  for (int t = 0; t < n; ++t) s[t] = 0.0f;
  for (int k = l; k <= d.N; ++k) {
    const float r = U(i, k);
    const float* col = &U(j1, k);
    for (int t = 0; t < n; ++t) s[t] += col[t] * r;
  }
  for (int k = l; k <= d.N; ++k) {
    const float r = d.RV1(k);
    float* col = &U(j1, k);
    for (int t = 0; t < n; ++t) col[t] += s[t] * r;
  }
}

// Householder reflection from the left that zeroes U(i+1..M, i). Sets G and
// SCALE (both 0 when the column is zero).
void reflect_column(const Svd& d, int i, float& G, float& SCALE) {
  const FMatrix U = d.U;
  const int M = d.M;
  const int N = d.N;
  G = 0.0f;
  SCALE = 0.0f;
  for (int k = i; k <= M; ++k) SCALE += std::fabs(U(k, i));
  if (SCALE == 0.0f) return;
  float S = 0.0f;
  for (int k = i; k <= M; ++k) {
    U(k, i) /= SCALE;
    S += U(k, i) * U(k, i);
  }
  const float F = U(i, i);
  G = -sign_of(std::sqrt(S), F);
  const float H = F * G - S;
  U(i, i) = F - G;
  if (i != N) {
    float s[kSvdMaxColumns + 1];
    column_dots(U, i, i, M, i + 1, N, s);
    for (int j = i + 1; j <= N; ++j) add_multiple(U, i, i, M, j, s[j] / H);
  }
  for (int k = i; k <= M; ++k) U(k, i) = SCALE * U(k, i);
}

// Householder reflection from the right that zeroes U(i, i+2..N); the scaled
// reflection vector is left in RV1(i+1..N). Sets G and SCALE.
void reflect_row(const Svd& d, int i, float& G, float& SCALE) {
  const FMatrix U = d.U;
  const FVector RV1 = d.RV1;
  const int M = d.M;
  const int N = d.N;
  const int l = i + 1;
  G = 0.0f;
  SCALE = 0.0f;
  if (i > M || i == N) return;
  for (int k = l; k <= N; ++k) SCALE += std::fabs(U(i, k));
  if (SCALE == 0.0f) return;
  float S = 0.0f;
  for (int k = l; k <= N; ++k) {
    U(i, k) /= SCALE;
    S += U(i, k) * U(i, k);
  }
  const float F = U(i, l);
  G = -sign_of(std::sqrt(S), F);
  const float H = F * G - S;
  U(i, l) = F - G;
  for (int k = l; k <= N; ++k) RV1(k) = U(i, k) / H;
  if (i != M) {
    update_rows(d, i, l, M);
  }
  for (int k = l; k <= N; ++k) U(i, k) = SCALE * U(i, k);
}

// Reduction to upper bidiagonal form: diagonal in W, superdiagonal in RV1
// (RV1(1) = 0); the reflection vectors stay in U. Returns ANORM, which a NaN
// term leaves as it is.
float reduce_to_bidiagonal(const Svd& d) {
  float G = 0.0f;
  float SCALE = 0.0f;
  float ANORM = 0.0f;
  for (int i = 1; i <= d.N; ++i) {
    d.RV1(i) = SCALE * G;
    G = 0.0f;
    SCALE = 0.0f;
    if (i <= d.M) reflect_column(d, i, G, SCALE);
    d.W(i) = SCALE * G;
    reflect_row(d, i, G, SCALE);
    ANORM = std::max(ANORM, std::fabs(d.W(i)) + std::fabs(d.RV1(i)));
  }
  return ANORM;
}

// V = product of the right-hand reflections, read back from rows of U.
void accumulate_right(const Svd& d) {
  const FMatrix U = d.U;
  const FMatrix V = d.V;
  const int N = d.N;
  float G = 0.0f;
  int l = N + 1;
  for (int i = N; i >= 1; --i) {
    if (i < N) {
      if (G != 0.0f) {
        for (int j = l; j <= N; ++j) V(j, i) = (U(i, j) / U(i, l)) / G;
        for (int j = l; j <= N; ++j) {
          float s = 0.0f;
          for (int k = l; k <= N; ++k) s += U(i, k) * V(k, j);
          for (int k = l; k <= N; ++k) V(k, j) += s * V(k, i);
        }
      }
      for (int j = l; j <= N; ++j) {
        V(i, j) = 0.0f;
        V(j, i) = 0.0f;
      }
    }
    V(i, i) = 1.0f;
    G = d.RV1(i);
    l = i;
  }
}

// U = product of the left-hand reflections, formed in place over min(M, N)
// columns.
void accumulate_left(const Svd& d) {
  const FMatrix U = d.U;
  const int M = d.M;
  const int N = d.N;
  const int MN = std::min(M, N);
  for (int i = MN; i >= 1; --i) {
    const int l = i + 1;
    const float G = d.W(i);
    for (int j = l; j <= N; ++j) U(i, j) = 0.0f;
    if (G != 0.0f) {
      if (i != MN) {
        float s[kSvdMaxColumns + 1];
        column_dots(U, i, l, M, l, N, s);
        for (int j = l; j <= N; ++j) add_multiple(U, i, i, M, j, (s[j] / U(i, i)) / G);
      }
      for (int j = i; j <= M; ++j) U(j, i) /= G;
    } else {
      for (int j = i; j <= M; ++j) U(j, i) = 0.0f;
    }
    U(i, i) += 1.0f;
  }
}

// Columns p and q of X (rows 1..n) become c*x_p + s*x_q and -s*x_p + c*x_q.
void rotate(FMatrix X, int n, int p, int q, float c, float s) {
  float* xp = X.col(p);
  float* xq = X.col(q);
  for (int j = 0; j < n; ++j) {
    const float y = xp[j];
    const float z = xq[j];
    xp[j] = y * c + z * s;
    xq[j] = -y * s + z * c;
  }
}

// W(l-1) is negligible: RV1(l) is chased down the block l..k and annihilated
// by Givens rotations in the planes (l-1, i), applied to the columns of U.
void cancel(const Svd& d, int l, int k, float TOL) {
  const int l1 = l - 1;
  float C = 0.0f;
  float S = 1.0f;
  for (int i = l; i <= k; ++i) {
    const float F = S * d.RV1(i);
    d.RV1(i) = C * d.RV1(i);
    if (std::fabs(F) <= TOL) return;
    const float G = d.W(i);
    const float H = root_sum_squares(F, G);
    d.W(i) = H;
    C = G / H;
    S = -F / H;
    if (d.WANTU) rotate(d.U, d.M, l1, i, C, S);
  }
}

// Finds the start l of the unreduced block ending at k, cancelling RV1(l)
// first when W(l-1) is negligible.
int split(const Svd& d, int k, float TOL) {
  for (int l = k; l >= 1; --l) {
    // RV1(1) is always 0, so the walk ends at l = 1 at the latest.
    if (l == 1 || std::fabs(d.RV1(l)) <= TOL) return l;
    if (std::fabs(d.W(l - 1)) <= TOL) {
      cancel(d, l, k, TOL);
      return l;
    }
  }
  return 1;
}

// The shift from the trailing 2 x 2 of the block l..k, formed in double like
// the roots so that no square leaves the float range; rounded when stored.
float shift(const Svd& d, int l, int k) {
  const double x = d.W(l);
  const double y = d.W(k - 1);
  const double z = d.W(k);
  const double g = d.RV1(k - 1);
  const double h = d.RV1(k);
  const float F = static_cast<float>(((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y));
  const float G = root_sum_squares(F, 1.0f);
  const double fg = static_cast<double>(F) + static_cast<double>(sign_of(G, F));
  return static_cast<float>(((x - z) * (x + z) + h * (y / fg - h)) / x);
}

// One implicitly shifted QR sweep of Givens rotations over the block l..k.
void sweep(const Svd& d, int l, int k) {
  const FVector W = d.W;
  const FVector RV1 = d.RV1;
  float F = shift(d, l, k);
  float X = W(l);
  float C = 1.0f;
  float S = 1.0f;
  for (int i1 = l; i1 < k; ++i1) {
    const int i = i1 + 1;
    float G = RV1(i);
    float Y = W(i);
    float H = S * G;
    G = C * G;
    float Z = root_sum_squares(F, H);
    RV1(i1) = Z;
    // Z = 0 only past the first step (there H = RV1(l + 1) > TOL): keep the
    // C and S of the step before, a rotation like any other.
    if (Z != 0.0f) {
      C = F / Z;
      S = H / Z;
    }
    F = X * C + G * S;
    G = -X * S + G * C;
    H = Y * S;
    Y = Y * C;
    if (d.WANTV) rotate(d.V, d.N, i1, i, C, S);
    Z = root_sum_squares(F, H);
    W(i1) = Z;
    if (Z != 0.0f) {  // otherwise the rotation may be arbitrary: keep C and S
      C = F / Z;
      S = H / Z;
    }
    F = C * G + S * Y;
    X = -S * G + C * Y;
    if (d.WANTU) rotate(d.U, d.M, i1, i, C, S);
  }
  RV1(l) = 0.0f;
  RV1(k) = F;
  W(k) = X;
}

// Diagonalises the bidiagonal form, k = N down to 1. Returns IERR.
int diagonalize(const Svd& d, float TOL) {
  for (int k = d.N; k >= 1; --k) {
    for (int its = 0;; ++its) {
      const int l = split(d, k, TOL);
      if (l == k) break;
      if (its == kMaxSweeps) return k;
      sweep(d, l, k);
    }
    const float Z = d.W(k);
    if (!(Z >= 0.0f)) {
      d.W(k) = -Z;
      if (d.WANTV) {
        for (int j = 1; j <= d.N; ++j) d.V(j, k) = -d.V(j, k);
      }
    }
  }
  return 0;
}

// Zeroes every W(j) below the first steep drop of the sorted values: from a
// value of at least SMALL by a factor of more than 1/SMALL to one under SMALL.
// RV1 receives the sorted copy.
void rank_test(const Svd& d) {
  const FVector W = d.W;
  const FVector RV1 = d.RV1;
  const int N = d.N;
  for (int j = 1; j <= N; ++j) RV1(j) = W(j);
  // Insertion sort, largest first: bounded even when NaN breaks the order.
  for (int j = 2; j <= N; ++j) {
    const float t = RV1(j);
    int p = j - 1;
    for (; p >= 1 && RV1(p) < t; --p) RV1(p + 1) = RV1(p);
    RV1(p + 1) = t;
  }
  const float SMALL = std::sqrt(kTolFactor);
  for (int i = 1; i < N; ++i) {
    if (std::fabs(RV1(i)) < SMALL) continue;
    if (RV1(i + 1) / RV1(i) < SMALL && RV1(i + 1) < SMALL) {
      const float T = (RV1(i) + RV1(i + 1)) / 2.0f;
      for (int j = 1; j <= N; ++j) {
        if (W(j) < T) W(j) = 0.0f;
      }
      return;
    }
  }
}

// Copies A into U, scaled into the comfortable range when it lies outside.
// Returns the exponent k of the factor 2^k applied (0: none).
int copy_in_range(const CFMatrix a, const Svd& d) {
  const float amax = largest_magnitude(a.data, d.M, d.N, a.ld);
  const int k = range_exponent(amax, kLowestExponent, kHighestExponent);
  for (int j = 1; j <= d.N; ++j) {
    for (int i = 1; i <= d.M; ++i) d.U(i, j) = a(i, j);
    if (k != 0) scale_by_power_of_two(d.U.col(j), d.M, k);
  }
  return k;
}

}  // namespace

void svd(const float* A, int M, int N, float* U, float* W, float* V, bool WANTU, bool WANTV,
         int& IERR, int NDA, int NDU, int NDV) {
  // Golub and Reinsch (Numer. Math. 14, 1970) as EISPACK's SVD codes it. A is
  // copied into U, where Householder reflections from the left and the right
  // reduce it to an upper bidiagonal matrix (W, RV1), each column and row
  // scaled by the sum of its absolute values first. V and then U are built
  // from the stored reflections. Implicitly shifted QR sweeps then drive the
  // superdiagonal to zero from the bottom up, splitting the matrix wherever
  // an element is negligible (<= TOL) and cancelling a superdiagonal element
  // where a diagonal one is. Values come out >= 0 by negating them with their
  // column of V; the rank test zeroes the values below a steep drop.
  //
  // A matrix outside the comfortable range is decomposed as a copy scaled by
  // a power of two (exact), and its values scaled back before the rank test,
  // whose bound 1.0E-5 is absolute, judges them.
  //
  // For speed on tall matrices the sums of a reflection that belong to
  // different rows or columns are formed together, never reordering the
  // terms of any one sum, so the rounding is that of the plain loops.
  float RV1[kSvdMaxColumns];
  const Svd d{FMatrix{U, NDU}, FVector{W}, FMatrix{V, NDV}, FVector{RV1}, M, N, WANTU, WANTV};
  const int k = copy_in_range(CFMatrix{A, NDA}, d);
  const float ANORM = reduce_to_bidiagonal(d);
  if (WANTV) accumulate_right(d);
  if (WANTU) accumulate_left(d);
  IERR = diagonalize(d, kTolFactor * ANORM);
  if (k != 0) scale_by_power_of_two(W, N, -k);
  if (IERR == 0) rank_test(d);
}

}  // namespace tovrin
