// The critical values of the Standard Normal Homogeneity Test at the 95 %
// level, over every split and over the trimmed splits (at least
// kMinSideYears values on each side), by series length n.
//
// Made by simulation with tools/snht-tables (built with the benchmarks:
// `snht_tables 1000000 1986 4`): for each tabulated n, 1,000,000 series of
// n independent standard normal values (xoshiro256** seeded from 1986 and
// n, polar method), each standardised and tested exactly as the search
// does (standardise, snht); the value is the 95th percentile of T0, the
// T0 of rank 950,000.  The 95 % confidence interval of every percentile,
// from the order statistics, is within +-0.3 % of it, so each value is
// stable to well under 1 %.  Over every split the values agree with the
// published table of Alexandersson (1986) to within 2 % (tests/breaks).
// Between tabulated n the critical value is interpolated linearly: the
// curve is smooth, and the interpolation error (under 0.1 % between steps
// of 5 or 10 years) is below the precision of the simulation.
#include "breaks/snht.h"

namespace tovrin::breaks {
namespace {

// {n, every split, trimmed splits}; n increasing.
constexpr CriticalValue kTable[] = {
    {10, 5.635, 3.584},
    {11, 5.862, 4.219},
    {12, 6.066, 4.608},
    {13, 6.239, 4.930},
    {14, 6.402, 5.184},
    {15, 6.547, 5.404},
    {16, 6.679, 5.593},
    {17, 6.780, 5.745},
    {18, 6.898, 5.912},
    {19, 6.999, 6.046},
    {20, 7.084, 6.162},
    {21, 7.167, 6.273},
    {22, 7.258, 6.388},
    {23, 7.323, 6.483},
    {24, 7.403, 6.574},
    {25, 7.471, 6.666},
    {26, 7.542, 6.741},
    {27, 7.585, 6.809},
    {28, 7.637, 6.882},
    {29, 7.701, 6.963},
    {30, 7.748, 7.018},
    {35, 7.964, 7.289},
    {40, 8.148, 7.510},
    {45, 8.299, 7.689},
    {50, 8.430, 7.852},
    {55, 8.543, 7.985},
    {60, 8.653, 8.110},
    {65, 8.734, 8.213},
    {70, 8.812, 8.310},
    {75, 8.879, 8.381},
    {80, 8.953, 8.474},
    {85, 9.013, 8.548},
    {90, 9.054, 8.595},
    {95, 9.114, 8.662},
    {100, 9.163, 8.716},
    {110, 9.235, 8.809},
    {120, 9.327, 8.909},
    {130, 9.406, 8.996},
    {140, 9.452, 9.054},
    {150, 9.513, 9.130},
    {160, 9.561, 9.176},
    {170, 9.618, 9.238},
    {180, 9.676, 9.317},
    {190, 9.705, 9.343},
    {200, 9.743, 9.393},
};

}  // namespace

std::span<const CriticalValue> snht_critical_table() { return kTable; }

}  // namespace tovrin::breaks
