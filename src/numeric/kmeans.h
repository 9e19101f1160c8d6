// k-means clustering by the Hartigan-Wong method (Applied Statistics
// algorithm AS 136): initial nearest-centre assignment, then alternating
// optimal-transfer and quick-transfer stages until NPTS optimal-transfer
// steps in a row move no point.  The result minimises the total
// within-cluster sum of squared Euclidean distances locally: no single point
// can be moved to lower it.  Deterministic: the same points and initial
// centres always give the same partition.
//
// Everything is single precision, every sum is accumulated in the order of
// the coordinates (or points).  Matrices are column-major; arrays are indexed
// from 1 in the documentation (entry i of an array is p[i - 1]).
//
// Scaling: when the largest |coordinate| of the points and initial centres
// lies outside [2^-32, 2^32), kmeans works on them multiplied by the power
// of two 2^k that brings it into [1, 2) (the points through a copy), and
// returns C times 2^-k and WSS times 2^-2k.  Both are exact but for results
// beyond the normal range (a WSS above the largest float is +infinity), and
// every step of the method commutes with them, so the partition is that of
// the points as given, without squared distances that overflow or underflow.
// Points within the range are clustered as they stand, bit for bit as ever.
// Infinite coordinates prevent scaling; NaN ones do not count in choosing it.
#pragma once

namespace tovrin {

// IFAULT values of kmeans.
inline constexpr int kKmeansOk = 0;
inline constexpr int kKmeansEmptyCluster = 1;     // a cluster got no point initially
inline constexpr int kKmeansNotConverged = 2;     // MAXIT iterations used up
inline constexpr int kKmeansBadClusterCount = 3;  // NCLUST <= 1 or NCLUST >= NPTS

inline constexpr float kKmeansBig = 1.0E10f;  // BIG: AN1 of a one-point cluster

// Partitions of at most this many clusters (and 256 points) keep their
// members in compact lists; larger ones take a plainer, slower road.
inline constexpr int kKmeansListedClusters = 4;

// A quick-transfer stage ends after this many passes over the points even if
// points are still moving.  In exact arithmetic every transfer lowers the
// total sum of squares and the stage ends by itself after a few passes; the
// bound only stops endless cycling through rounding or NaN coordinates.
inline constexpr int kKmeansQtranMaxPasses = 1000;

// Partitions points 1..NPTS into NCLUST clusters.
//  A      points: point I is row I, coordinates A(I, 1..NCOLA); capacity
//         LDA x NCA; read only.
//  C      centres: row L is the centre of cluster L, columns 1..NCOLA;
//         capacity LDC x LDC; initial centres on entry, cluster means on
//         return.
//  IC1    the cluster (1..NCLUST) of each point; IC2 its second-best cluster.
//  NC     points per cluster.
//  WSS    within-cluster sum of squares of each cluster.
//  AN1, AN2, NCP, D, ITRAN, LIVE: working storage, contents on entry do not
//         matter (D is left in the scaled units when kmeans scaled).
//         Per-point and per-cluster arrays have capacity NCA.
//  MAXIT  limit on the optimal-transfer/quick-transfer iterations.
//  IFAULT kKmeansOk: converged; IC1, IC2, NC, C, WSS hold the result.
//         kKmeansNotConverged: MAXIT iterations used up (also MAXIT < 1), or
//           a quick-transfer stage reached kKmeansQtranMaxPasses; the results
//           are those of the partition reached, centres and WSS recomputed.
//         kKmeansEmptyCluster: a cluster got no point in the initial
//           assignment (e.g. two identical initial centres: ties go to the
//           earlier one); IC1, IC2 and NC are those of the initial
//           assignment, C holds the
//           coordinate sums of the clusters, not means; WSS, AN1, AN2, NCP
//           and ITRAN are unchanged.
//         kKmeansBadClusterCount: NCLUST <= 1 or NCLUST >= NPTS; nothing is
//           changed.  The same is returned when the counts exceed the
//           capacities (NPTS > LDA or NCA, NCLUST > LDC, NCOLA outside
//           0..min(NCA, LDC)).
// Nothing is written anywhere: the caller reports the fault.  With NCLUST =
// 2 the stages run once.  Returns in bounded time for any input, NaN and infinite values
// included.
void kmeans(const float* A, int NPTS, int NCOLA, float* C, int NCLUST, int* IC1, int* IC2,
            int* NC, float* AN1, float* AN2, int NCA, int LDC, int LDA, int* NCP, float* D,
            int* ITRAN, int* LIVE, int MAXIT, float* WSS, int& IFAULT);

// The optimal-transfer and quick-transfer stages, called only by kmeans and
// exposed for tests: each updates the arrays in place, sets NQUIET to 0 on a
// transfer, and optra adds 1 to NQUIET per point visited.  They expect the
// state kmeans sets up: every cluster non-empty, C the cluster means, AN1,
// AN2 matching NC, IC2(I) != IC1(I).  qtran keeps to the step bound above
// (it does not tell whether the bound was reached).
void optra(const float* A, int NPTS, int NCOLA, float* C, int NCLUST, int* IC1, int* IC2, int* NC,
           float* AN1, float* AN2, int NCA, int LDC, int LDA, int* NCP, float* D, int* ITRAN,
           int* LIVE, int& NQUIET);
void qtran(const float* A, int NPTS, int NCOLA, float* C, int* IC1, int* IC2, int* NC, float* AN1,
           float* AN2, int NCA, int LDC, int LDA, int* NCP, float* D, int* ITRAN, int& NQUIET);

}  // namespace tovrin
