// Singular value decomposition A = U * diag(W) * V^T in single precision.
//
// Golub-Reinsch, in the order and with the formulas of the EISPACK routine
// SVD: Householder reduction to bidiagonal form, accumulation of the right-
// and then the left-hand transformations, implicitly shifted QR sweeps, and
// negation of negative singular values with their column of V.  A final rank
// test sets to exactly 0.0 every singular value below the first steep drop of
// the sorted values.  W is NOT sorted.  Matrices of any size within the float
// range are decomposed: one outside the comfortable range is scaled by a
// power of two first, its values scaled back after.
//
// Storage is column-major with indices counted from 1 in the documentation:
// element (i, j) of A is A[(j - 1) * NDA + (i - 1)], likewise U with NDU and
// V with NDV.
#pragma once

namespace tovrin {

inline constexpr int kSvdMaxColumns = 200;  // N may not exceed this
inline constexpr int kSvdConverged = 0;     // IERR when every value converged

// Decomposes rows 1..M, columns 1..N of A (capacity NDA x NDV).
//  A      read only; never written.
//  U      capacity NDU x NDV; always overwritten (A is copied into it first
//         and the reduction works there).  With WANTU, columns 1..N hold the
//         left singular vectors; otherwise its content has no meaning.  Rows
//         beyond M and columns beyond N are not touched.
//  W      the N singular values, every one >= 0, in no particular order.  A
//         value above the largest float is +infinity (its columns of U and V
//         are still right); one below the normal range is rounded to a
//         subnormal or 0.
//  V      capacity NDV x NDV; with WANTV the N x N orthogonal matrix whose
//         column j belongs to W(j); without WANTV it is not touched.
//  IERR   kSvdConverged on success; k > 0 when the k-th singular value did
//         not converge in 30 sweeps: W(k+1..N) and their columns are then
//         final, W(1..k) are not, and the rank test is not done.
// W, U and V do not depend on WANTU, nor W and U on WANTV.
//
// Scaling: when the largest |A(i, j)| lies outside [2^-32, 2^32), U starts
// as A times the power of two 2^k that brings it into [1, 2), and W(j) is
// multiplied by 2^-k at the end.  Both are exact in binary arithmetic (but
// for entries or values that leave the normal range), and every step below
// commutes with them, so the results are those of the unscaled arithmetic
// without over- or underflow; a matrix within the range is decomposed as it
// stands, bit for bit as ever.  Infinite entries prevent scaling; NaN
// entries do not count in choosing it.
//
// Negligible means at most 1.0E-10 * ANORM, ANORM being the largest
// |W(i)| + |RV1(i)| of the bidiagonal form (of the scaled copy).  The rank
// test judges the values as returned, scaled back: it walks them sorted
// largest first and stops at the first value >= 1.0E-5 followed by one
// under 1.0E-5 and under 1.0E-5 times it; every W(j) below the midpoint of
// the two becomes 0.0, leaving its columns of U and V as they are.
//
// Arithmetic is float throughout, each sum in the order of the published
// loops, except that the roots sqrt(f^2 + g^2) and the shift are evaluated in
// double and rounded once when stored, so that no square over- or underflows
// the float range.  A sign taken from a zero (Fortran SIGN) counts as +.  A
// rotation in a QR sweep whose length sqrt(f^2 + g^2) is 0 keeps the cosine
// and sine of the rotation before it.
//
// Requires 1 <= M <= NDA, M <= NDU, 1 <= N <= NDV, N <= 200.  M may be
// smaller than N: the left-hand accumulation then covers min(M, N) columns.
// Uses only the stack; re-entrant.  Returns in bounded time for any input,
// NaN and infinities included (they end as IERR > 0 or NaN in W, U, V).
void svd(const float* A, int M, int N, float* U, float* W, float* V, bool WANTU, bool WANTV,
         int& IERR, int NDA, int NDU, int NDV);

}  // namespace tovrin
