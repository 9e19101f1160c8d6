#include "numeric/svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tovrin {
namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const double kEps = std::ldexp(1.0, -23);  // float ulp at 1
const float kGuard = -12345.0f;            // fills storage outside the used region

// An M x N problem in column-major storage with the callers' capacities.
struct Problem {
  int M = 0;
  int N = 0;
  int NDA = 0;
  int NDU = 0;
  int NDV = 0;
  std::vector<float> A;
  float& a(int i, int j) { return A[static_cast<size_t>(j - 1) * NDA + i - 1]; }
  float a(int i, int j) const { return A[static_cast<size_t>(j - 1) * NDA + i - 1]; }
};

Problem make_problem(int M, int N, int NDA, int NDU, int NDV) {
  Problem p{M, N, NDA, NDU, NDV, {}};
  p.A.assign(static_cast<size_t>(NDA) * NDV, kGuard);
  return p;
}

Problem from_columns(const std::vector<std::vector<float>>& columns) {
  const int M = static_cast<int>(columns[0].size());
  const int N = static_cast<int>(columns.size());
  Problem p = make_problem(M, N, M + 2, M + 3, N + 1);
  for (int j = 1; j <= N; ++j) {
    for (int i = 1; i <= M; ++i) p.a(i, j) = columns[j - 1][i - 1];
  }
  return p;
}

Problem diagonal(const std::vector<float>& d) {
  const int n = static_cast<int>(d.size());
  std::vector<std::vector<float>> columns(n, std::vector<float>(n, 0.0f));
  for (int j = 0; j < n; ++j) columns[j][j] = d[j];
  return from_columns(columns);
}

struct Result {
  std::vector<float> U;
  std::vector<float> W;
  std::vector<float> V;
  int IERR = -1;
  int NDU = 0;
  int NDV = 0;
  float u(int i, int j) const { return U[static_cast<size_t>(j - 1) * NDU + i - 1]; }
  float v(int i, int j) const { return V[static_cast<size_t>(j - 1) * NDV + i - 1]; }
};

Result decompose(const Problem& p, bool WANTU, bool WANTV) {
  Result r;
  r.NDU = p.NDU;
  r.NDV = p.NDV;
  r.U.assign(static_cast<size_t>(p.NDU) * p.NDV, kGuard);
  r.W.assign(p.NDV, kGuard);
  r.V.assign(static_cast<size_t>(p.NDV) * p.NDV, kGuard);
  svd(p.A.data(), p.M, p.N, r.U.data(), r.W.data(), r.V.data(), WANTU, WANTV, r.IERR, p.NDA,
      p.NDU, p.NDV);
  return r;
}

bool same_bits(const std::vector<float>& x, const std::vector<float>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(float)) == 0;
}

// ---------------------------------------------------------------------------
// The decomposition in its plain loop order, one statement of the published
// routine after another, against which the restructured loops of svd must
// agree bit for bit.

namespace plain {

float sign_of(float a, float b) { return b >= 0.0f ? std::fabs(a) : -std::fabs(a); }

float root(float f, float g) {
  return static_cast<float>(std::sqrt(static_cast<double>(f) * f + static_cast<double>(g) * g));
}

void svd(const float* A, int M, int N, float* Up, float* Wp, float* Vp, bool WANTU, bool WANTV,
         int& IERR, int NDA, int NDU, int NDV) {
  auto a = [&](int i, int j) { return A[(j - 1) * NDA + i - 1]; };
  auto U = [&](int i, int j) -> float& { return Up[(j - 1) * NDU + i - 1]; };
  auto V = [&](int i, int j) -> float& { return Vp[(j - 1) * NDV + i - 1]; };
  auto W = [&](int i) -> float& { return Wp[i - 1]; };
  float rv1[200];
  auto RV1 = [&](int i) -> float& { return rv1[i - 1]; };
  IERR = 0;
  for (int i = 1; i <= M; ++i)
    for (int j = 1; j <= N; ++j) U(i, j) = a(i, j);
  // Householder reduction to bidiagonal form.
  float G = 0, SCALE = 0, ANORM = 0, S, F, H;
  int l = 0;
  for (int i = 1; i <= N; ++i) {
    l = i + 1;
    RV1(i) = SCALE * G;
    G = S = SCALE = 0;
    if (i <= M) {
      for (int k = i; k <= M; ++k) SCALE += std::fabs(U(k, i));
      if (SCALE != 0) {
        for (int k = i; k <= M; ++k) {
          U(k, i) /= SCALE;
          S += U(k, i) * U(k, i);
        }
        F = U(i, i);
        G = -sign_of(std::sqrt(S), F);
        H = F * G - S;
        U(i, i) = F - G;
        if (i != N) {
          for (int j = l; j <= N; ++j) {
            S = 0;
            for (int k = i; k <= M; ++k) S += U(k, i) * U(k, j);
            F = S / H;
            for (int k = i; k <= M; ++k) U(k, j) += F * U(k, i);
          }
        }
        for (int k = i; k <= M; ++k) U(k, i) = SCALE * U(k, i);
      }
    }
    W(i) = SCALE * G;
    G = S = SCALE = 0;
    if (i <= M && i != N) {
      for (int k = l; k <= N; ++k) SCALE += std::fabs(U(i, k));
      if (SCALE != 0) {
        for (int k = l; k <= N; ++k) {
          U(i, k) /= SCALE;
          S += U(i, k) * U(i, k);
        }
        F = U(i, l);
        G = -sign_of(std::sqrt(S), F);
        H = F * G - S;
        U(i, l) = F - G;
        for (int k = l; k <= N; ++k) RV1(k) = U(i, k) / H;
        if (i != M) {
          for (int j = l; j <= M; ++j) {
            S = 0;
            for (int k = l; k <= N; ++k) S += U(j, k) * U(i, k);
            for (int k = l; k <= N; ++k) U(j, k) += S * RV1(k);
          }
        }
        for (int k = l; k <= N; ++k) U(i, k) = SCALE * U(i, k);
      }
    }
    ANORM = std::max(ANORM, std::fabs(W(i)) + std::fabs(RV1(i)));
  }
  // Accumulation of the right-hand transformations.
  if (WANTV) {
    for (int i = N; i >= 1; --i) {
      if (i != N) {
        if (G != 0) {
          for (int j = l; j <= N; ++j) V(j, i) = (U(i, j) / U(i, l)) / G;
          for (int j = l; j <= N; ++j) {
            S = 0;
            for (int k = l; k <= N; ++k) S += U(i, k) * V(k, j);
            for (int k = l; k <= N; ++k) V(k, j) += S * V(k, i);
          }
        }
        for (int j = l; j <= N; ++j) V(i, j) = V(j, i) = 0;
      }
      V(i, i) = 1;
      G = RV1(i);
      l = i;
    }
  }
  // Accumulation of the left-hand transformations.
  if (WANTU) {
    const int MN = std::min(M, N);
    for (int i = MN; i >= 1; --i) {
      l = i + 1;
      G = W(i);
      for (int j = l; j <= N; ++j) U(i, j) = 0;
      if (G != 0) {
        if (i != MN) {
          for (int j = l; j <= N; ++j) {
            S = 0;
            for (int k = l; k <= M; ++k) S += U(k, i) * U(k, j);
            F = (S / U(i, i)) / G;
            for (int k = i; k <= M; ++k) U(k, j) += F * U(k, i);
          }
        }
        for (int j = i; j <= M; ++j) U(j, i) /= G;
      } else {
        for (int j = i; j <= M; ++j) U(j, i) = 0;
      }
      U(i, i) += 1;
    }
  }
  // Diagonalisation of the bidiagonal form.
  const float TOL = 1.0E-10f * ANORM;
  float C, X, Y, Z;
  for (int k = N; k >= 1; --k) {
    for (int its = 0;; ++its) {
      bool cancel = false;
      for (l = k; l >= 1; --l) {
        if (l == 1 || std::fabs(RV1(l)) <= TOL) break;
        if (std::fabs(W(l - 1)) <= TOL) {
          cancel = true;
          break;
        }
      }
      if (cancel) {
        C = 0;
        S = 1;
        for (int i = l; i <= k; ++i) {
          F = S * RV1(i);
          RV1(i) = C * RV1(i);
          if (std::fabs(F) <= TOL) break;
          G = W(i);
          H = root(F, G);
          W(i) = H;
          C = G / H;
          S = -F / H;
          if (WANTU) {
            for (int j = 1; j <= M; ++j) {
              Y = U(j, l - 1);
              Z = U(j, i);
              U(j, l - 1) = Y * C + Z * S;
              U(j, i) = -Y * S + Z * C;
            }
          }
        }
      }
      Z = W(k);
      if (l == k) break;
      if (its == 30) {
        IERR = k;
        return;
      }
      X = W(l);
      Y = W(k - 1);
      G = RV1(k - 1);
      H = RV1(k);
      const double x = X, y = Y, z = Z, g = G, h = H;
      F = static_cast<float>(((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y));
      G = root(F, 1.0f);
      F = static_cast<float>(
          ((x - z) * (x + z) + h * (y / (static_cast<double>(F) + sign_of(G, F)) - h)) / x);
      C = S = 1;
      for (int i1 = l; i1 <= k - 1; ++i1) {
        const int i = i1 + 1;
        G = RV1(i);
        Y = W(i);
        H = S * G;
        G = C * G;
        Z = root(F, H);
        RV1(i1) = Z;
        C = F / Z;
        S = H / Z;
        F = X * C + G * S;
        G = -X * S + G * C;
        H = Y * S;
        Y = Y * C;
        if (WANTV) {
          for (int j = 1; j <= N; ++j) {
            X = V(j, i1);
            Z = V(j, i);
            V(j, i1) = X * C + Z * S;
            V(j, i) = -X * S + Z * C;
          }
        }
        Z = root(F, H);
        W(i1) = Z;
        if (Z != 0) {
          C = F / Z;
          S = H / Z;
        }
        F = C * G + S * Y;
        X = -S * G + C * Y;
        if (WANTU) {
          for (int j = 1; j <= M; ++j) {
            Y = U(j, i1);
            Z = U(j, i);
            U(j, i1) = Y * C + Z * S;
            U(j, i) = -Y * S + Z * C;
          }
        }
      }
      RV1(l) = 0;
      RV1(k) = F;
      W(k) = X;
    }
    if (Z < 0) {
      W(k) = -Z;
      if (WANTV)
        for (int j = 1; j <= N; ++j) V(j, k) = -V(j, k);
    }
  }
  // Rank test.
  for (int j = 1; j <= N; ++j) RV1(j) = W(j);
  std::sort(rv1, rv1 + N, [](float x, float y) { return x > y; });
  const float SMALL = std::sqrt(1.0E-10f);
  for (int i = 1; i <= N - 1; ++i) {
    if (std::fabs(RV1(i)) < SMALL) continue;
    if (RV1(i + 1) / RV1(i) < SMALL && RV1(i + 1) < SMALL) {
      const float T = (RV1(i) + RV1(i + 1)) / 2.0f;
      for (int j = 1; j <= N; ++j)
        if (W(j) < T) W(j) = 0;
      break;
    }
  }
}

}  // namespace plain

// ---------------------------------------------------------------------------
// Exact small cases.

TEST(Svd, ZeroMatrixGivesZeroValuesAndIdentityV) {
  for (const auto& [M, N] : {std::pair{1, 1}, {3, 3}, {5, 2}, {2, 5}}) {
    SCOPED_TRACE(std::to_string(M) + " x " + std::to_string(N));
    Problem p = make_problem(M, N, M, M, N);
    std::fill(p.A.begin(), p.A.end(), 0.0f);
    const Result r = decompose(p, true, true);
    EXPECT_EQ(r.IERR, 0);
    for (int j = 1; j <= N; ++j) {
      EXPECT_EQ(r.W[j - 1], 0.0f);
      for (int i = 1; i <= N; ++i) EXPECT_EQ(r.v(i, j), i == j ? 1.0f : 0.0f);
    }
  }
}

TEST(Svd, SingleColumnGivesItsNormAndSignedV) {
  struct Case {
    std::vector<float> column;
    double norm;
    float V11;
  };
  const Case cases[] = {
      {{3.0f, 4.0f}, 5.0, -1.0f},
      {{-3.0f, 4.0f}, 5.0, 1.0f},
      {{0.0f, -2.0f, 1.0f}, std::sqrt(5.0), -1.0f},  // first element 0 counts as >= 0
      {{-0.5f}, 0.5, 1.0f},
      {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, std::sqrt(55.0), -1.0f},
      {{0.0f, 0.0f, 0.0f}, 0.0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.column));
    const Result r = decompose(from_columns({c.column}), true, true);
    EXPECT_EQ(r.IERR, 0);
    EXPECT_FLOAT_EQ(r.W[0], static_cast<float>(c.norm));
    EXPECT_EQ(r.v(1, 1), c.V11);
  }
}

// Diagonal matrices have their |diagonal| as singular values, in place, so
// the rank test can be fed any list of values in any order.
TEST(Svd, RankTestZeroesOnlyValuesBelowTheFirstSteepDrop) {
  struct Case {
    std::vector<float> diagonal;
    std::vector<float> W;
  };
  const Case cases[] = {
      // Drop from 2 to 1e-6 (sorted i = 2): 1e-6 becomes 0.
      {{4.0f, 2.0f, 1.0E-6f}, {4.0f, 2.0f, 0.0f}},
      {{1.0E-6f, -4.0f, 2.0f}, {0.0f, 4.0f, 2.0f}},
      // 4 -> 3e-5 is steep but 3e-5 is not small; 3e-5 -> 1e-12 stops the walk.
      {{3.0E-5f, 1.0E-12f, 4.0f}, {3.0E-5f, 0.0f, 4.0f}},
      // 4 -> 2e-5 ends above the bound, 2e-5 -> 1e-6 is only a factor 20.
      {{4.0f, 2.0E-5f, 1.0E-6f}, {4.0f, 2.0E-5f, 1.0E-6f}},
      // Every value below the bound: steep drops do not count.
      {{9.0E-6f, 1.0E-12f, 1.0E-20f}, {9.0E-6f, 1.0E-12f, 1.0E-20f}},
      // Everything below the first drop goes, however far below.
      {{1.0E-7f, 4.0f, 1.0E-6f, 3.0f}, {0.0f, 4.0f, 0.0f, 3.0f}},
      // Ratio exactly at the bound is not steep enough.
      {{1.0f, 1.0E-5f}, {1.0f, 1.0E-5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.diagonal));
    const Result r = decompose(diagonal(c.diagonal), false, true);
    EXPECT_EQ(r.IERR, 0);
    for (size_t j = 0; j < c.W.size(); ++j) EXPECT_EQ(r.W[j], c.W[j]) << "W(" << j + 1 << ")";
  }
}

Problem random_matrix(int M, int N, int NDA, int NDU, int NDV, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  Problem p = make_problem(M, N, NDA, NDU, NDV);
  for (int j = 1; j <= N; ++j) {
    for (int i = 1; i <= M; ++i) p.a(i, j) = value(rng);
  }
  return p;
}

// A is only read; U is written in rows 1..M, columns 1..N alone; W in 1..N;
// V in its N x N corner and only when WANTV is set. The flags only select
// outputs: what is computed equals the full run bit for bit.
TEST(Svd, FlagsSelectOutputsAndNothingElseIsWritten) {
  for (const auto& [M, N] : {std::pair{7, 4}, {300, 20}, {3, 6}}) {
    const Problem p = random_matrix(M, N, M + 5, M + 3, N + 2, 99);
    const Result full = decompose(p, true, true);
    for (const bool WANTU : {false, true}) {
      for (const bool WANTV : {false, true}) {
        SCOPED_TRACE(std::to_string(M) + " x " + std::to_string(N) + " WANTU=" +
                     std::to_string(WANTU) + " WANTV=" + std::to_string(WANTV));
        const std::vector<float> before = p.A;
        const Result r = decompose(p, WANTU, WANTV);
        EXPECT_TRUE(same_bits(p.A, before));
        EXPECT_EQ(r.IERR, 0);
        EXPECT_TRUE(same_bits(r.W, full.W));
        if (WANTU) { EXPECT_TRUE(same_bits(r.U, full.U)); }
        if (WANTV) { EXPECT_TRUE(same_bits(r.V, full.V)); }
        for (int j = 1; j <= p.NDV; ++j) {
          for (int i = 1; i <= p.NDU; ++i) {
            if (i > M || j > N) { EXPECT_EQ(r.u(i, j), kGuard) << "U(" << i << "," << j << ")"; }
          }
          for (int i = 1; i <= p.NDV; ++i) {
            if (!WANTV || i > N || j > N) { EXPECT_EQ(r.v(i, j), kGuard) << "V(" << i << "," << j << ")"; }
          }
          if (j > N) { EXPECT_EQ(r.W[j - 1], kGuard); }
        }
      }
    }
  }
}

// Non-finite input: the call returns (bounded sweeps), writes nothing outside
// its region and leaves no negative value.
TEST(Svd, NonFiniteInputReturns) {
  struct Case {
    const char* name;
    int i, j;
    float value;
  };
  const Case cases[] = {
      {"NaN first", 1, 1, kNaN}, {"NaN last", 40, 6, kNaN},  {"+inf", 3, 2, kInf},
      {"-inf", 1, 6, -kInf},     {"NaN row 1", 1, 4, kNaN},
  };
  for (const Case& c : cases) {
    for (const bool WANTU : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + " WANTU=" + std::to_string(WANTU));
      Problem p = random_matrix(40, 6, 41, 42, 7, 5);
      p.a(c.i, c.j) = c.value;
      const Result r = decompose(p, WANTU, true);
      EXPECT_GE(r.IERR, 0);
      EXPECT_LE(r.IERR, p.N);
      for (int j = 1; j <= p.N; ++j) EXPECT_FALSE(r.W[j - 1] < 0.0f) << j;
      EXPECT_EQ(r.W[p.N], kGuard);
      EXPECT_EQ(r.u(p.M + 1, 1), kGuard);
    }
  }
  Problem all_nan = make_problem(5, 5, 5, 5, 5);
  std::fill(all_nan.A.begin(), all_nan.A.end(), kNaN);
  EXPECT_EQ(decompose(all_nan, true, true).IERR, 5);
}

// The restructured loops (sums of many rows or columns advanced together)
// change no rounding: W, V and U agree bit for bit with the plain order, on
// the callers' shapes and capacities and on shapes that exercise the edges
// of the row blocks.
TEST(Svd, AgreesBitForBitWithThePlainLoopOrder) {
  struct Shape {
    int M, N, NDA, NDU, NDV;
  };
  const Shape shapes[] = {{2400, 20, 2400, 2400, 20}, {2399, 19, 2400, 2400, 20},
                          {257, 20, 2400, 2400, 20},  {256, 7, 300, 260, 9},
                          {200, 20, 200, 200, 20},    {41, 13, 200, 200, 20},
                          {5, 20, 200, 200, 20},      {1, 3, 2, 2, 3},
                          {20, 20, 20, 20, 20},       {21, 1, 22, 23, 1}};
  unsigned seed = 1;
  for (const Shape& sh : shapes) {
    for (const bool WANTU : {false, true}) {
      SCOPED_TRACE(std::to_string(sh.M) + " x " + std::to_string(sh.N) +
                   " WANTU=" + std::to_string(WANTU));
      const Problem p = random_matrix(sh.M, sh.N, sh.NDA, sh.NDU, sh.NDV, seed++);
      const Result r = decompose(p, WANTU, true);
      Result q = r;
      std::fill(q.U.begin(), q.U.end(), kGuard);
      std::fill(q.W.begin(), q.W.end(), kGuard);
      std::fill(q.V.begin(), q.V.end(), kGuard);
      plain::svd(p.A.data(), p.M, p.N, q.U.data(), q.W.data(), q.V.data(), WANTU, true, q.IERR,
                 p.NDA, p.NDU, p.NDV);
      EXPECT_EQ(r.IERR, q.IERR);
      EXPECT_TRUE(same_bits(r.W, q.W));
      EXPECT_TRUE(same_bits(r.V, q.V));
      if (WANTU) { EXPECT_TRUE(same_bits(r.U, q.U)); }
    }
  }
}

// ---------------------------------------------------------------------------
// Accuracy on random matrices of the shapes the callers use.

// Singular values of the M x N matrix b (column-major, double) by one-sided
// (Hestenes) Jacobi, largest first: plane rotations make the columns
// pairwise orthogonal; their norms are then the singular values.
std::vector<double> reference_singular_values(std::vector<double> b, int M, int N) {
  for (int sweep = 0; sweep < 100; ++sweep) {
    bool rotated = false;
    for (int q = 1; q < N; ++q) {
      for (int r = 0; r < q; ++r) {
        double* x = b.data() + static_cast<size_t>(r) * M;
        double* y = b.data() + static_cast<size_t>(q) * M;
        double alpha = 0, beta = 0, gamma = 0;
        for (int i = 0; i < M; ++i) {
          alpha += x[i] * x[i];
          beta += y[i] * y[i];
          gamma += x[i] * y[i];
        }
        if (std::fabs(gamma) <= 1e-15 * std::sqrt(alpha * beta)) continue;
        rotated = true;
        const double zeta = (beta - alpha) / (2 * gamma);
        const double t = std::copysign(1.0, zeta) / (std::fabs(zeta) + std::hypot(1.0, zeta));
        const double c = 1 / std::sqrt(1 + t * t);
        const double s = c * t;
        for (int i = 0; i < M; ++i) {
          const double xi = x[i];
          x[i] = c * xi - s * y[i];
          y[i] = s * xi + c * y[i];
        }
      }
    }
    if (!rotated) break;
  }
  std::vector<double> sigma(N);
  for (int j = 0; j < N; ++j) {
    const double* x = b.data() + static_cast<size_t>(j) * M;
    double ss = 0;
    for (int i = 0; i < M; ++i) ss += x[i] * x[i];
    sigma[j] = std::sqrt(ss);
  }
  std::sort(sigma.rbegin(), sigma.rend());
  return sigma;
}

// The same for the M x N matrix of a problem.
std::vector<double> reference_singular_values(const Problem& p) {
  std::vector<double> b(static_cast<size_t>(p.M) * p.N);
  for (int j = 1; j <= p.N; ++j) {
    for (int i = 1; i <= p.M; ++i) b[static_cast<size_t>(j - 1) * p.M + i - 1] = p.a(i, j);
  }
  return reference_singular_values(std::move(b), p.M, p.N);
}

double norm1(const std::vector<double>& X, int rows, int cols) {
  double worst = 0;
  for (int j = 0; j < cols; ++j) {
    double sum = 0;
    for (int i = 0; i < rows; ++i) sum += std::fabs(X[static_cast<size_t>(j) * rows + i]);
    worst = std::max(worst, sum);
  }
  return worst;
}

// ||I - Q^T Q||_1 / (rows * eps) for the first cols columns of Q.
double orthogonality(const std::vector<float>& Q, int ld, int rows, int cols) {
  std::vector<double> E(static_cast<size_t>(cols) * cols);
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < cols; ++i) {
      double dot = 0;
      for (int k = 0; k < rows; ++k) {
        dot += static_cast<double>(Q[static_cast<size_t>(i) * ld + k]) * Q[static_cast<size_t>(j) * ld + k];
      }
      E[static_cast<size_t>(j) * cols + i] = (i == j ? 1.0 : 0.0) - dot;
    }
  }
  return norm1(E, cols, cols) / (rows * kEps);
}

struct Figures {
  double residual = 0;
  double orthogonality = 0;
  double values = 0;
  int zeroed = 0;  // values set to 0.0
};

// Residual ||A - U diag(W) V^T||_1 / (||A||_1 max(M,N) eps), orthogonality of
// V (and of U when M >= N) and the error of the sorted W against the double
// reference relative to W_max max(M,N) eps. A value that the rank test set to
// 0 stands for a component below 1e-5 that the reconstruction takes from
// A v_j; that component is checked to be that small.
Figures measure(const Problem& p, const Result& r) {
  const int M = p.M;
  const int N = p.N;
  const double scale = std::max(M, N) * kEps;
  std::vector<double> A(static_cast<size_t>(M) * N);
  for (int j = 1; j <= N; ++j) {
    for (int i = 1; i <= M; ++i) A[static_cast<size_t>(j - 1) * M + i - 1] = p.a(i, j);
  }
  const double normA = norm1(A, M, N);
  Figures f;
  std::vector<double> R = A;
  for (int c = 1; c <= N; ++c) {
    std::vector<double> col(M);  // the column U_c W_c, or A v_c when W_c = 0
    if (r.W[c - 1] != 0.0f) {
      for (int i = 1; i <= M; ++i) col[i - 1] = static_cast<double>(r.u(i, c)) * r.W[c - 1];
    } else {
      double size = 0;
      for (int i = 1; i <= M; ++i) {
        for (int k = 1; k <= N; ++k) col[i - 1] += A[static_cast<size_t>(k - 1) * M + i - 1] * r.v(k, c);
        size += col[i - 1] * col[i - 1];
      }
      EXPECT_LE(std::sqrt(size), 1.0E-5 + 30 * normA * scale) << "zeroed component " << c;
      ++f.zeroed;
    }
    for (int j = 1; j <= N; ++j) {
      for (int i = 1; i <= M; ++i) R[static_cast<size_t>(j - 1) * M + i - 1] -= col[i - 1] * r.v(j, c);
    }
  }
  f.residual = normA == 0 ? norm1(R, M, N) : norm1(R, M, N) / (normA * scale);
  f.orthogonality = orthogonality(r.V, r.NDV, N, N);
  if (M >= N) f.orthogonality = std::max(f.orthogonality, orthogonality(r.U, r.NDU, M, N));
  const std::vector<double> sigma = reference_singular_values(p);
  std::vector<float> W(r.W.begin(), r.W.begin() + N);
  std::sort(W.rbegin(), W.rend());
  for (int j = 0; j < N && sigma[0] > 0; ++j) {
    f.values = std::max(f.values, std::fabs(W[j] - sigma[j]) / (sigma[0] * scale));
  }
  return f;
}

enum class Kind { kPlain, kRankDeficient, kRepeatedColumns, kTiny, kHuge };

struct ShapeClass {
  const char* name;
  int count;
  int min_m, max_m, min_n, max_n;
  bool WANTU;
  int NDA, NDU, NDV;
  Kind kind;
};

Problem random_problem(const ShapeClass& c, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  const int N = pick(c.min_n, c.max_n);
  const int M = pick(c.min_m, c.max_m > 0 ? c.max_m : N - 1);
  Problem p = make_problem(M, N, c.NDA, c.NDU, c.NDV);
  for (int j = 1; j <= N; ++j) {
    for (int i = 1; i <= M; ++i) p.a(i, j) = value(rng);
  }
  switch (c.kind) {
    case Kind::kPlain:
      break;
    case Kind::kRankDeficient: {  // A = X Y with X M x rank, Y rank x N
      const int rank = pick(1, std::min(M, N) - 1);
      std::vector<float> X(static_cast<size_t>(M) * rank);
      std::vector<float> Y(static_cast<size_t>(rank) * N);
      for (float& x : X) x = value(rng);
      for (float& y : Y) y = value(rng);
      for (int j = 1; j <= N; ++j) {
        for (int i = 1; i <= M; ++i) {
          float s = 0.0f;
          for (int k = 0; k < rank; ++k) s += X[static_cast<size_t>(k) * M + i - 1] * Y[static_cast<size_t>(j - 1) * rank + k];
          p.a(i, j) = s;
        }
      }
      break;
    }
    case Kind::kRepeatedColumns:
      for (int j = 2; j <= N; ++j) {
        if (pick(0, 2) == 0) {
          const int from = pick(1, j - 1);
          for (int i = 1; i <= M; ++i) p.a(i, j) = p.a(i, from);
        }
      }
      break;
    case Kind::kTiny:
    case Kind::kHuge:
      for (int j = 1; j <= N; ++j) {
        for (int i = 1; i <= M; ++i) p.a(i, j) *= c.kind == Kind::kTiny ? 1.0E-20f : 1.0E20f;
      }
      break;
  }
  return p;
}

TEST(Svd, RandomMatricesAreAccurate) {
  // max_m = 0 means M < N.
  const ShapeClass classes[] = {
      {"2400x20 W,V", 3, 2400, 2400, 20, 20, false, 2400, 2400, 20, Kind::kPlain},
      {"tall W,V", 60, 21, 2400, 1, 20, false, 2400, 2400, 20, Kind::kPlain},
      {"200x20 U,W,V", 100, 20, 200, 1, 20, true, 200, 200, 20, Kind::kPlain},
      {"M<N W,V", 30, 1, 0, 2, 20, false, 2400, 2400, 20, Kind::kPlain},
      {"M<N U,W,V", 30, 1, 0, 2, 20, true, 200, 200, 20, Kind::kPlain},
      {"rank-deficient", 40, 20, 200, 2, 20, true, 200, 200, 20, Kind::kRankDeficient},
      {"repeated columns", 30, 20, 200, 2, 20, true, 200, 200, 20, Kind::kRepeatedColumns},
      {"scaled 1e-20", 20, 20, 200, 1, 20, true, 200, 200, 20, Kind::kTiny},
      {"scaled 1e20", 20, 20, 200, 1, 20, true, 200, 200, 20, Kind::kHuge},
  };
  std::mt19937 rng(20240611);
  std::printf("%-18s %5s %10s %10s %10s %7s\n", "class", "count", "residual", "orthog", "values",
              "zeroed");
  for (const ShapeClass& c : classes) {
    Figures worst;
    for (int n = 0; n < c.count; ++n) {
      const Problem p = random_problem(c, rng);
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(n) + " M=" + std::to_string(p.M) +
                   " N=" + std::to_string(p.N));
      Result r = decompose(p, true, true);
      ASSERT_EQ(r.IERR, 0);
      if (!c.WANTU) {
        // W and V do not depend on WANTU; the U of the full run serves the residual.
        const Result wv = decompose(p, false, true);
        ASSERT_TRUE(same_bits(wv.W, r.W) && same_bits(wv.V, r.V));
      }
      const Figures f = measure(p, r);
      EXPECT_LT(f.residual, 30);
      EXPECT_LT(f.orthogonality, 30);
      EXPECT_LT(f.values, 30);
      worst.residual = std::max(worst.residual, f.residual);
      worst.orthogonality = std::max(worst.orthogonality, f.orthogonality);
      worst.values = std::max(worst.values, f.values);
      worst.zeroed += f.zeroed;
    }
    std::printf("%-18s %5d %10.3f %10.3f %10.3f %7d\n", c.name, c.count, worst.residual,
                worst.orthogonality, worst.values, worst.zeroed);
  }
}

// The rounding of every sum is that of the plain loops, whatever the kernel
// does for speed: at both callers' capacities the bits of W, V (and U) are
// those the straightforward loops of the routine give.
TEST(Svd, CapacityResultsKeepThePlainLoopsBits) {
  struct Case {
    int M;
    bool WANTU;
    std::uint32_t seed;
    std::uint64_t bits;  // FNV-1a of W, V (and U), from the plain loops
  };
  const Case cases[] = {{2400, false, 12345u, 0x446421d9ef4765e7ull},
                        {200, true, 777u, 0xf4433e6bca23338cull}};
  for (const Case& c : cases) {
    const int N = 20;
    std::uint32_t s = c.seed;
    std::vector<float> A(static_cast<std::size_t>(c.M) * N);
    for (float& a : A) {
      s = s * 1664525u + 1013904223u;  // values k / 2**23, k uniform in [-2**23, 2**23)
      a = static_cast<float>(static_cast<int>(s >> 8) - (1 << 23)) / 8388608.0f;
    }
    std::vector<float> U(A.size()), W(N), V(N * N);
    int IERR = -1;
    svd(A.data(), c.M, N, U.data(), W.data(), V.data(), c.WANTU, true, IERR, c.M, c.M, N);
    ASSERT_EQ(IERR, 0);
    std::uint64_t h = 1469598103934665603ull;
    auto hash = [&h](const std::vector<float>& v) {
      for (float x : v) {
        std::uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        for (int k = 0; k < 4; ++k) {
          h ^= (b >> (8 * k)) & 0xffu;
          h *= 1099511628211ull;
        }
      }
    };
    hash(W);
    hash(V);
    if (c.WANTU) hash(U);
    EXPECT_EQ(h, c.bits) << c.M << " x " << N;
  }
}

// ---------------------------------------------------------------------------
// LAPACK's test matrices and test ratios over the whole float range.
//
// The matrix types of LAPACK's SVD testers: the zero matrix, the identity,
// Q1 D Q2^T with evenly spaced singular values from 1 down to ulp (random
// signs), and random entries; each scaled so that its largest singular value
// is the given scale, from near the underflow threshold to near the overflow
// threshold.  The ratios are LAPACK's, each passing below 35:
//   |A - U diag(W) V^T|_1 / (|A|_1 max(M, N) ulp),
//   |I - U^T U|_1 / (M ulp) and |I - V^T V|_1 / (N ulp),
//   the error of the sorted W against the values the matrix was built with,
//   over W_max max(M, N) ulp;
// and every W(j) is >= 0.  A NaN anywhere fails the ratio it enters.

constexpr double kPass = 35;  // LAPACK's threshold for its test ratios

// Uniform in [-1, 1) from the generator's raw 32 bits, so that the matrices
// are the same with every standard library (their distributions differ).
double uniform(std::mt19937& rng) { return static_cast<double>(rng()) / 2147483648.0 - 1.0; }

// A random n x n orthogonal matrix (column-major): the product of n
// Householder reflections I - 2 v v^T / v^T v with random v.
std::vector<double> random_orthogonal(int n, std::mt19937& rng) {
  std::vector<double> Q(static_cast<size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) Q[static_cast<size_t>(i) * n + i] = 1.0;
  std::vector<double> v(n);
  for (int k = 0; k < n; ++k) {
    double vv = 0;
    for (double& x : v) {
      x = uniform(rng);
      vv += x * x;
    }
    for (int i = 0; i < n; ++i) {  // Q := Q H: row i of Q less 2 (row . v) v^T / vv
      double dot = 0;
      for (int j = 0; j < n; ++j) dot += Q[static_cast<size_t>(j) * n + i] * v[j];
      for (int j = 0; j < n; ++j) Q[static_cast<size_t>(j) * n + i] -= 2 * dot / vv * v[j];
    }
  }
  return Q;
}

enum class Type { kZero, kIdentity, kEvenlySpaced, kRandom };

// A test matrix in double with its singular values, largest first, N of
// them (those beyond min(M, N) are 0).
struct Built {
  int M = 0;
  int N = 0;
  std::vector<double> A;  // M x N, column-major
  std::vector<double> sigma;
};

// Q1 (M x M) diag(d) Q2^T (N x N) for d of length min(M, N).
std::vector<double> with_values(int M, int N, const std::vector<double>& d, std::mt19937& rng) {
  const std::vector<double> Q1 = random_orthogonal(M, rng);
  const std::vector<double> Q2 = random_orthogonal(N, rng);
  std::vector<double> A(static_cast<size_t>(M) * N, 0.0);
  for (int j = 0; j < N; ++j) {
    for (int i = 0; i < M; ++i) {
      double sum = 0;
      for (size_t k = 0; k < d.size(); ++k) {
        sum += Q1[k * M + i] * d[k] * Q2[k * N + j];
      }
      A[static_cast<size_t>(j) * M + i] = sum;
    }
  }
  return A;
}

// A matrix of the given type whose largest singular value is `scale`.
Built lapack_matrix(Type type, int M, int N, double scale, std::mt19937& rng) {
  const int r = std::min(M, N);
  Built b{M, N, std::vector<double>(static_cast<size_t>(M) * N, 0.0), std::vector<double>(N, 0.0)};
  switch (type) {
    case Type::kZero:
      return b;
    case Type::kIdentity:
      for (int i = 0; i < r; ++i) b.A[static_cast<size_t>(i) * M + i] = 1.0;
      std::fill(b.sigma.begin(), b.sigma.begin() + r, 1.0);
      break;
    case Type::kEvenlySpaced: {
      std::vector<double> d(r);
      for (int k = 0; k < r; ++k) {
        b.sigma[k] = r == 1 ? 1.0 : 1.0 - k * (1.0 - kEps) / (r - 1);
        d[k] = rng() % 2 == 0 ? b.sigma[k] : -b.sigma[k];
      }
      b.A = with_values(M, N, d, rng);
      break;
    }
    case Type::kRandom: {
      for (double& a : b.A) a = uniform(rng);
      const double top = reference_singular_values(b.A, M, N)[0];
      for (double& a : b.A) a /= top;
      b.sigma = reference_singular_values(b.A, M, N);
      break;
    }
  }
  for (double& a : b.A) a *= scale;
  for (double& s : b.sigma) s *= scale;
  return b;
}

// The float problem of a built matrix, rounded once, at tight capacities.
Problem rounded(const Built& b) {
  Problem p = make_problem(b.M, b.N, b.M, b.M, b.N);
  for (int j = 1; j <= b.N; ++j) {
    for (int i = 1; i <= b.M; ++i) {
      p.a(i, j) = static_cast<float>(b.A[static_cast<size_t>(j - 1) * b.M + i - 1]);
    }
  }
  return p;
}

struct Ratios {
  double residual = 0;
  double orthogonality_u = 0;
  double orthogonality_v = 0;
  double values = 0;
  bool nonnegative = true;
};

// |A - U diag(W) V^T|_1 / (|A|_1 max(M, N) ulp); for A = 0, 0 when the
// difference is 0 and 1 / ulp otherwise.
double residual_ratio(const Problem& p, const Result& r, const std::vector<double>& W) {
  const int M = p.M;
  const int N = p.N;
  std::vector<double> A(static_cast<size_t>(M) * N);
  for (int j = 1; j <= N; ++j) {
    for (int i = 1; i <= M; ++i) A[static_cast<size_t>(j - 1) * M + i - 1] = p.a(i, j);
  }
  std::vector<double> R = A;
  for (int c = 1; c <= N; ++c) {
    for (int j = 1; j <= N; ++j) {
      double* column = R.data() + static_cast<size_t>(j - 1) * M;
      for (int i = 1; i <= M; ++i) column[i - 1] -= r.u(i, c) * W[c - 1] * r.v(j, c);
    }
  }
  const double normA = norm1(A, M, N);
  const double normR = norm1(R, M, N);
  if (normA == 0) return normR == 0 ? 0 : 1 / kEps;
  return normR / (normA * std::max(M, N) * kEps);
}

// The columns of U (M x min(M, N), ld M) that belong to the min(M, N)
// largest values.  When M < N the N - M values that are 0 by the shape have
// columns of zeros; a value the rank test set to 0 keeps its unit column and
// comes before them.
std::vector<float> leading_left_vectors(const Result& r, int M, int N,
                                        const std::vector<double>& W) {
  std::vector<double> column_norm(N, 0.0);
  for (int c = 1; c <= N; ++c) {
    for (int i = 1; i <= M; ++i) column_norm[c - 1] += static_cast<double>(r.u(i, c)) * r.u(i, c);
  }
  std::vector<int> order(N);
  for (int j = 0; j < N; ++j) order[j] = j;
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    return W[x] != W[y] ? W[x] > W[y] : column_norm[x] > column_norm[y];
  });
  const int r_min = std::min(M, N);
  std::vector<float> Q(static_cast<size_t>(M) * r_min);
  for (int c = 0; c < r_min; ++c) {
    for (int i = 1; i <= M; ++i) Q[static_cast<size_t>(c) * M + i - 1] = r.u(i, order[c] + 1);
  }
  return Q;
}

// The largest error of the sorted W against sigma over sigma_max max(M, N)
// ulp; for sigma = 0, 0 when W = 0 and 1 / ulp otherwise.
double values_ratio(const std::vector<double>& sigma, std::vector<double> W, int M) {
  const int N = static_cast<int>(W.size());
  std::sort(W.rbegin(), W.rend());
  double worst = 0;
  for (int j = 0; j < N; ++j) {
    const double error = std::fabs(W[j] - sigma[j]);
    worst = std::max(worst, sigma[0] > 0 ? error / (sigma[0] * std::max(M, N) * kEps)
                                         : (error == 0 ? 0 : 1 / kEps));
  }
  return worst;
}

// The ratios of a decomposition of p, built as b.  A value beyond the float
// range must come back as +infinity; the largest built value stands in for it.
Ratios lapack_ratios(const Built& b, const Problem& p, const Result& r) {
  const int M = p.M;
  const int N = p.N;
  const bool beyond = b.sigma[0] > std::numeric_limits<float>::max();
  std::vector<double> W(N);
  for (int j = 0; j < N; ++j) W[j] = beyond && r.W[j] == kInf ? b.sigma[0] : r.W[j];
  Ratios f;
  f.residual = residual_ratio(p, r, W);
  f.orthogonality_u = orthogonality(leading_left_vectors(r, M, N, W), M, M, std::min(M, N));
  f.orthogonality_v = orthogonality(r.V, r.NDV, N, N);
  f.values = values_ratio(b.sigma, W, M);
  for (int j = 0; j < N; ++j) {
    if (!(r.W[j] >= 0.0f)) f.nonnegative = false;
  }
  return f;
}

void expect_passes(const Ratios& f) {
  EXPECT_LT(f.residual, kPass);
  EXPECT_LT(f.orthogonality_u, kPass);
  EXPECT_LT(f.orthogonality_v, kPass);
  EXPECT_LT(f.values, kPass);
  EXPECT_TRUE(f.nonnegative);
}

TEST(Svd, LapackMatrixTypesPassItsRatiosOverTheFloatRange) {
  const double ulp = kEps;
  const double unfl = std::numeric_limits<float>::min();
  const double ovfl = std::numeric_limits<float>::max();
  struct Scale {
    const char* name;
    double value;
  };
  const Scale scales[] = {{"underflow/ulp", unfl / ulp}, {"1e-30", 1e-30}, {"1e-20", 1e-20},
                          {"1e-10", 1e-10}, {"1", 1}, {"1e10", 1e10}, {"1e20", 1e20},
                          {"1e30", 1e30}, {"overflow*ulp", ovfl * ulp}, {"3e38", 3e38}};
  const struct {
    const char* name;
    Type type;
  } types[] = {{"zero", Type::kZero},
               {"identity", Type::kIdentity},
               {"evenly spaced", Type::kEvenlySpaced},
               {"random", Type::kRandom}};
  const std::pair<int, int> shapes[] = {{1, 1}, {2, 1}, {1, 3},   {3, 3},  {10, 10},
                                        {16, 10}, {10, 16}, {40, 20}, {200, 20}};
  std::mt19937 rng(19700101);
  std::printf("%-14s %10s %10s %10s %10s\n", "largest value", "residual", "orthog U", "orthog V",
              "values");
  for (const Scale& s : scales) {
    Ratios worst;
    for (const auto& t : types) {
      for (const auto& [M, N] : shapes) {
        SCOPED_TRACE(std::string(t.name) + " " + std::to_string(M) + " x " + std::to_string(N) +
                     " scaled to " + s.name);
        const Built b = lapack_matrix(t.type, M, N, s.value, rng);
        const Problem p = rounded(b);
        const Result r = decompose(p, true, true);
        EXPECT_EQ(r.IERR, 0);
        const Ratios f = lapack_ratios(b, p, r);
        expect_passes(f);
        worst.residual = std::max(worst.residual, f.residual);
        worst.orthogonality_u = std::max(worst.orthogonality_u, f.orthogonality_u);
        worst.orthogonality_v = std::max(worst.orthogonality_v, f.orthogonality_v);
        worst.values = std::max(worst.values, f.values);
      }
    }
    std::printf("%-14s %10.3f %10.3f %10.3f %10.3f\n", s.name, worst.residual,
                worst.orthogonality_u, worst.orthogonality_v, worst.values);
  }
}

// Sums of a column or a row, or a singular value itself, beyond the float
// range.  A value that no float can hold comes back as +infinity, its
// columns of U and V still right; nothing is NaN.
TEST(Svd, SumsAndValuesBeyondTheFloatRange) {
  const float big = 3.0E38f;
  struct Case {
    const char* name;
    std::vector<std::vector<float>> columns;
  };
  const Case cases[] = {
      {"2 x 1 of 3e38", {{big, big}}},
      {"2 x 1 of 3e38 and -1e38", {{big, -1.0E38f}}},
      {"1 x 2 of 3e38", {{big}, {-big}}},
      {"3 x 2 near the top", {{big, big / 2, -big / 4}, {big / 8, -big, big}}},
  };
  for (const Case& c : cases) {
    for (const bool WANTU : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + " WANTU=" + std::to_string(WANTU));
      const Problem p = from_columns(c.columns);
      Built b{p.M, p.N, std::vector<double>(static_cast<size_t>(p.M) * p.N), {}};
      for (int j = 1; j <= p.N; ++j) {
        for (int i = 1; i <= p.M; ++i) b.A[static_cast<size_t>(j - 1) * p.M + i - 1] = p.a(i, j);
      }
      b.sigma = reference_singular_values(b.A, p.M, p.N);
      const Result full = decompose(p, true, true);
      const Result r = decompose(p, WANTU, true);
      EXPECT_EQ(r.IERR, 0);
      EXPECT_TRUE(same_bits(r.W, full.W));
      EXPECT_TRUE(same_bits(r.V, full.V));
      expect_passes(lapack_ratios(b, p, full));
      const auto beyond = std::count_if(b.sigma.begin(), b.sigma.end(), [](double s) {
        return s > std::numeric_limits<float>::max();
      });
      EXPECT_EQ(std::count(r.W.begin(), r.W.begin() + p.N, kInf), beyond);
    }
  }
}

// A finite 2 x 2 block whose shift overflows the float range when the matrix
// is decomposed as it stands (it then turned into NaN and never converged).
// Scaled into range by a power of two it converges to its values; beside
// it, the rank test zeroes 1e-6 after the steep drop from 4.
TEST(Svd, BlockWhoseShiftLeavesTheFloatRangeConverges) {
  const Problem p = from_columns({{1.0E25f, 0.0f, 0.0f, 0.0f},
                                  {1.0E33f, 1.0E33f, 0.0f, 0.0f},
                                  {0.0f, 0.0f, 4.0f, 0.0f},
                                  {0.0f, 0.0f, 0.0f, 1.0E-6f}});
  const std::vector<double> sigma = reference_singular_values(p);
  for (const bool WANTU : {false, true}) {
    const Result r = decompose(p, WANTU, true);
    EXPECT_EQ(r.IERR, 0);
    EXPECT_FLOAT_EQ(std::max(r.W[0], r.W[1]), static_cast<float>(sigma[0]));
    EXPECT_FLOAT_EQ(std::min(r.W[0], r.W[1]), static_cast<float>(sigma[1]));
    EXPECT_EQ(r.W[2], 4.0f);
    EXPECT_EQ(r.W[3], 0.0f);
  }
}

// A matrix out of the comfortable range is decomposed as a copy scaled by a
// power of two: its W are those of the matrix in range times the same power,
// exactly, and U and V are the same bit for bit.  The entries of the base
// matrix are at least 1/4 in magnitude, so every multiple is exact.
TEST(Svd, PowerOfTwoMultiplesDecomposeAlike) {
  std::mt19937 rng(4242);
  Problem base = make_problem(40, 20, 41, 42, 21);
  for (int j = 1; j <= base.N; ++j) {
    for (int i = 1; i <= base.M; ++i) {
      const double u = uniform(rng);
      base.a(i, j) = static_cast<float>(u < 0 ? u * 0.75 - 0.25 : u * 0.75 + 0.25);
    }
  }
  for (const bool WANTU : {false, true}) {
    const Result r0 = decompose(base, WANTU, true);
    ASSERT_EQ(r0.IERR, 0);
    for (const int k : {-124, -100, -41, -20, 20, 41, 100, 124}) {
      SCOPED_TRACE("2^" + std::to_string(k) + " WANTU=" + std::to_string(WANTU));
      Problem p = base;
      for (float& a : p.A) a = a == kGuard ? a : std::ldexp(a, k);
      const Result r = decompose(p, WANTU, true);
      EXPECT_EQ(r.IERR, 0);
      std::vector<float> W = r0.W;
      for (int j = 0; j < base.N; ++j) W[j] = std::ldexp(W[j], k);
      EXPECT_TRUE(same_bits(r.W, W));
      EXPECT_TRUE(same_bits(r.V, r0.V));
      if (WANTU) { EXPECT_TRUE(same_bits(r.U, r0.U)); }
    }
  }
}

}  // namespace
}  // namespace tovrin
