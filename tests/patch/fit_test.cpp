// What the patch reports per gauge: its observed and estimated counts, its
// statistics and how closely the last regression follows the observed values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "completeness/gauge_fixture.h"
#include "patch/patch.h"

namespace tovrin {
namespace {

using testing::Gauges;

constexpr int kFirst = 1960;
constexpr int kLast = 1964;

// Three gauges over 1960-1964: gauge 2 follows gauges 1 and 3 by `relation`
// (in data units, before any scaling), gauges 1 and 3 vary on their own;
// every value is multiplied by `scale`.  A few values of each are flagged.
Gauges related(const std::function<double(double, double, double)>& relation, int scale = 1) {
  Gauges g(3);
  testing::Rain rain(7);
  for (int year = kFirst; year <= kLast; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      const double a = std::floor(20.0 + 80.0 * rain.uniform());
      const double c = std::floor(10.0 + 40.0 * rain.uniform());
      const double noise = std::floor(9.0 * rain.uniform());
      const double b = relation(a, c, noise);
      g.value(year, 1, month, scale * static_cast<int>(a)).flag(year, 1, month, ' ');
      g.value(year, 2, month, scale * static_cast<int>(b)).flag(year, 2, month, ' ');
      g.value(year, 3, month, scale * static_cast<int>(c)).flag(year, 3, month, ' ');
    }
  }
  g.flag(1960, 1, 3, 'E').flag(1961, 2, 5, '@').flag(1962, 2, 6, '+').flag(1963, 3, 1, 'E');
  return g;
}

PatchResult patch(Gauges& g, std::unique_ptr<PatchWork>& work) {
  work = std::make_unique<PatchWork>();
  return rough_patch(g.data(), YearWindow::of(kFirst, kLast), *work);
}

TEST(GaugeFit, CountsAndStatisticsOfTheObservedValues) {
  Gauges g = related([](double a, double c, double) { return a + c; });
  const Gauges before = related([](double a, double c, double) { return a + c; });
  std::unique_ptr<PatchWork> work;
  const PatchResult r = patch(g, work);
  ASSERT_EQ(r.gauges.size(), 3u);
  const int observed[3] = {59, 58, 59};
  for (int gauge = 1; gauge <= 3; ++gauge) {
    const GaugeFit& f = r.gauges[static_cast<std::size_t>(gauge - 1)];
    EXPECT_EQ(f.observed, observed[gauge - 1]) << gauge;
    EXPECT_EQ(f.observed + f.estimated, r.rows()) << gauge;
    double sum = 0.0;
    double squares = 0.0;
    for (int year = kFirst; year <= kLast; ++year) {
      for (int month = 1; month <= kMonths; ++month) {
        const GaugeData& d = before.data();
        if (d.flag(testing::slot(year), gauge, month) != ' ') continue;
        const double v = d.value(testing::slot(year), gauge, month);
        sum += v;
        squares += v * v;
      }
    }
    const double mean = sum / f.observed;
    EXPECT_NEAR(f.mean, mean, 1e-4 * mean) << gauge;
    EXPECT_NEAR(f.sd, std::sqrt(squares / f.observed - mean * mean), 1e-3 * f.sd) << gauge;
  }
}

// Gauge 2 is gauges 1 and 3 plus a noise: the regression's residual is
// about the spread of that noise, whatever its size.
TEST(GaugeFit, TheResidualIsTheSpreadOfWhatTheOtherGaugesDoNotExplain) {
  for (double size : {1.0, 4.0, 16.0}) {
    const auto relation = [size](double a, double c, double noise) {
      return 2.0 * a + c + size * noise;
    };
    Gauges g = related(relation);
    const Gauges before = related(relation);
    std::unique_ptr<PatchWork> work;
    const PatchResult r = patch(g, work);
    double sum = 0.0;
    double squares = 0.0;
    int n = 0;
    for (int year = kFirst; year <= kLast; ++year) {
      for (int month = 1; month <= kMonths; ++month) {
        const GaugeData& d = before.data();
        const int slot = testing::slot(year);
        const double noise =
            d.value(slot, 2, month) - 2.0 * d.value(slot, 1, month) - d.value(slot, 3, month);
        sum += noise;
        squares += noise * noise;
        ++n;
      }
    }
    const double spread = std::sqrt(squares / n - (sum / n) * (sum / n));
    EXPECT_GT(r.gauges[1].residual_rms, 0.8 * spread) << size;
    EXPECT_LT(r.gauges[1].residual_rms, 1.1 * spread) << size;
  }
}

TEST(GaugeFit, TheResidualIsInDataUnits) {
  const auto noisy = [](double a, double c, double noise) { return a + c + 3.0 * noise; };
  Gauges one = related(noisy);
  Gauges ten = related(noisy, 10);
  std::unique_ptr<PatchWork> work_one, work_ten;
  const PatchResult r1 = patch(one, work_one);
  const PatchResult r10 = patch(ten, work_ten);
  for (int index = 0; index < 3; ++index) {
    EXPECT_GT(r1.gauges[index].residual_rms, 1.0f) << index;
    EXPECT_NEAR(r10.gauges[index].residual_rms, 10.0f * r1.gauges[index].residual_rms,
                1e-3f * r10.gauges[index].residual_rms)
        << index;
  }
}

// The residual once more, in double precision from the arrays the last pass
// left: catches a wrong gauge, row or coefficient in the sum.
TEST(GaugeFit, AgreesWithTheLastPassCoefficients) {
  Gauges g = related([](double a, double c, double noise) { return a - 0.5 * c + 3.0 * noise; });
  std::unique_ptr<PatchWork> work;
  const PatchResult r = patch(g, work);
  for (int gauge = 1; gauge <= 3; ++gauge) {
    double sum = 0.0;
    int n = 0;
    for (int row = 1; row <= r.rows(); ++row) {
      if (work->raw(row, gauge) < -900.0f) continue;
      double e = 0.0;
      for (int other = 1; other <= 3; ++other) {
        if (other != gauge)
          e += static_cast<double>(work->coefficients(other, gauge)) *
               work->standardised(row, other);
      }
      sum += (work->standardised(row, gauge) - e) * (work->standardised(row, gauge) - e);
      ++n;
    }
    const double expected = std::sqrt(sum / n) * work->gauge_stats(3, gauge);
    EXPECT_NEAR(r.gauges[gauge - 1].residual_rms, expected, 1e-4 * expected) << gauge;
  }
}

TEST(GaugeFit, NoResidualWithoutARegression) {
  Gauges g = related([](double a, double c, double) { return a + c; });
  for (int year = kFirst; year <= kLast; ++year) {
    for (int month = 1; month <= kMonths; ++month) g.flag(year, 3, month, '@');  // no value
    g.flat(year, 2, 40);                                                         // constant
  }
  std::unique_ptr<PatchWork> work;
  const PatchResult r = patch(g, work);
  EXPECT_EQ(r.gauges[2].observed, 0);
  EXPECT_EQ(r.gauges[2].estimated, r.rows());
  EXPECT_TRUE(std::isnan(r.gauges[2].residual_rms));
  EXPECT_EQ(r.gauges[1].sd, 0.0f);
  EXPECT_EQ(r.gauges[1].mean, 40.0f);
  EXPECT_TRUE(std::isnan(r.gauges[1].residual_rms));
}

}  // namespace
}  // namespace tovrin
