// Singular value decomposition A = U * diag(W) * V^T in single precision.
//
// Golub-Reinsch, in the order and with the formulas of the EISPACK routine
// SVD: Householder reduction to bidiagonal form, accumulation of the right-
// and then the left-hand transformations, implicitly shifted QR sweeps, and
// negation of negative singular values with their column of V.  A final rank
// test sets to exactly 0.0 every singular value below the first steep drop of
// the sorted values.  W is NOT sorted.
//
// Storage is column-major with indices counted from 1 in the documentation:
// element (i, j) of A is A[(j - 1) * NDA + (i - 1)], likewise U with NDU and
// V with NDV.
#pragma once

namespace tovrin {

inline constexpr int kSvdMaxColumns = 200;  // N may not exceed this

// Decomposes rows 1..M, columns 1..N of A (capacity NDA x NDV).
//  A      read only; never written.
//  U      capacity NDU x NDV; always overwritten (A is copied into it first
//         and the reduction works there).  With WANTU, columns 1..N hold the
//         left singular vectors; otherwise its content has no meaning.
//  W      the N singular values, every one >= 0, in no particular order.
//  V      capacity NDV x NDV; with WANTV the N x N orthogonal matrix whose
//         column j belongs to W(j); without WANTV it is not touched.
//  IERR   0 on success; k > 0 when the k-th singular value did not converge
//         in 30 sweeps (W(k+1..N) are then final, the rank test is not done).
// Requires 1 <= M <= NDA, M <= NDU, 1 <= N <= NDV, N <= 200.  M may be
// smaller than N.  Returns in bounded time for any input, NaN included.
void svd(const float* A, int M, int N, float* U, float* W, float* V, bool WANTU, bool WANTV,
         int& IERR, int NDA, int NDU, int NDV);

}  // namespace tovrin
