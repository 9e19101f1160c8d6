// k-means clustering by the Hartigan-Wong method (Applied Statistics
// algorithm AS 136): initial nearest-centre assignment, then alternating
// optimal-transfer and quick-transfer stages until NPTS optimal-transfer
// steps in a row move no point.  Deterministic: the same points and initial
// centres always give the same partition.
//
// Matrices are column-major; arrays are indexed from 1 in the documentation
// (entry i of an array is p[i - 1]).
#pragma once

#include <ostream>

namespace tovrin {

// IFAULT values of kmeans.
inline constexpr int kKmeansOk = 0;
inline constexpr int kKmeansEmptyCluster = 1;  // a cluster got no point initially
inline constexpr int kKmeansNotConverged = 2;  // MAXIT iterations used up
inline constexpr int kKmeansBadClusterCount = 3;  // NCLUST <= 1 or NCLUST >= NPTS

inline constexpr float kKmeansBig = 1.0E10f;  // BIG

// A      points: point I is row I, coordinates A(I, 1..NCOLA); capacity LDA x NCA
// C      centres: row L is the centre of cluster L; capacity LDC x LDC;
//        initial centres on entry, cluster means on return
// IC1    cluster of each point; IC2 its second-best cluster
// NC     points per cluster; AN1, AN2, NCP, D, ITRAN, LIVE: working storage
// WSS    within-cluster sums of squares
// Per-point and per-cluster arrays have capacity NCA.
// On IFAULT 1 the line "IFAULT = 1 - RETURNING FROM STATEMENT 100" is written
// to LUNIT as a list line and C holds coordinate sums, not means; WSS, AN1,
// AN2, NCP and ITRAN are then unchanged.  On IFAULT 3 nothing is changed.
void kmeans(const float* A, int NPTS, int NCOLA, float* C, int NCLUST, int* IC1, int* IC2,
            int* NC, float* AN1, float* AN2, int NCA, int LDC, int LDA, int* NCP, float* D,
            int* ITRAN, int* LIVE, int MAXIT, float* WSS, int& IFAULT, std::ostream& LUNIT);

// The optimal-transfer and quick-transfer stages; called only by kmeans.
void optra(const float* A, int NPTS, int NCOLA, float* C, int NCLUST, int* IC1, int* IC2, int* NC,
           float* AN1, float* AN2, int NCA, int LDC, int LDA, int* NCP, float* D, int* ITRAN,
           int* LIVE, int& NQUIET);
void qtran(const float* A, int NPTS, int NCOLA, float* C, int* IC1, int* IC2, int* NC, float* AN1,
           float* AN2, int NCA, int LDC, int LDA, int* NCP, float* D, int* ITRAN, int& NQUIET);

}  // namespace tovrin
