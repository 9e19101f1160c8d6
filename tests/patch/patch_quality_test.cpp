// How well the patch fills real gaps: on both example networks a fixed
// random 5 % of the observed values in a well-covered window is hidden
// (flagged), the window is patched, and the estimates are compared with the
// hidden values beside two simple fills:
//  - month mean: the gauge's mean for that calendar month over the window;
//  - best neighbour: the value of the best-correlated other gauge observed
//    in the same month, scaled by the ratio of the two gauges' means.
// The simple fills are stored as the patch stores its estimates (+0.3,
// truncated, negatives to 0), so all three are whole numbers in file units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "input/file_system.h"
#include "input/reader.h"
#include "numeric/convert.h"
#include "patch/patch.h"
#include "text/lines.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

constexpr char kHiddenFlag = 'H';
constexpr double kHiddenShare = 0.05;
constexpr unsigned kSeed = 20240601;

struct Network {
  const char* folder;
  const char* names;  // file-names file
  int first_year;
  int last_year;
};

struct Cell {
  int J, I, K;
  int truth;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads an example network with the program's own reader.
std::unique_ptr<GaugeData> load(const Network& net) {
  const fs::path folder = fs::path(__FILE__).parent_path() / "../../examples" / net.folder;
  MemoryFileSystem files;
  const std::string names = slurp(folder / net.names);
  std::istringstream list(names);
  for (std::string name; std::getline(list, name);) {
    name = trim_trailing(name);
    if (!name.empty()) files.add(name, slurp(folder / name));
  }
  auto data = std::make_unique<GaugeData>();
  YearWindow window;
  std::istringstream names_file(names);
  std::ostringstream report, console;
  read_gauges(*data, window, names_file, files, report, console, ReadRequest{});
  return data;
}

int stored(double estimate) {
  const int v = trunc_to_int(static_cast<float>(estimate) + 0.3f);
  return v < 0 ? 0 : v;
}

class Fills {
 public:
  Fills(const GaugeData& d, int NSTART, int NEND) : d_(d), NSTART_(NSTART), NEND_(NEND) {
    N_ = d.NSTAT;
    rank_neighbours();
  }

  double month_mean(int I, int K) const {
    double sum = 0;
    int n = 0;
    for (int J = NSTART_; J <= NEND_; ++J) {
      if (observed(J, I, K)) sum += d_.IDATA(J, I, K), ++n;
    }
    return n > 0 ? sum / n : 0.0;
  }

  double neighbour(int J, int I, int K) const {
    for (const Link& link : links_[I]) {
      if (observed(J, link.other, K)) return d_.IDATA(J, link.other, K) * link.scale;
    }
    return month_mean(I, K);
  }

 private:
  struct Link {
    int other;
    double corr;
    double scale;  // mean of the gauge / mean of the other, over common months
  };

  bool observed(int J, int I, int K) const { return d_.JCODE(J, I, K) == kObservedFlag; }

  void rank_neighbours() {
    links_.assign(N_ + 1, {});
    for (int I = 1; I <= N_; ++I) {
      for (int H = 1; H <= N_; ++H) {
        if (H == I) continue;
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (int J = NSTART_; J <= NEND_; ++J) {
          for (int K = 1; K <= kMonths; ++K) {
            if (!observed(J, I, K) || !observed(J, H, K)) continue;
            const double x = d_.IDATA(J, I, K), y = d_.IDATA(J, H, K);
            n += 1, sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
          }
        }
        if (n < 3 || sy <= 0) continue;
        const double cov = sxy - sx * sy / n;
        const double corr = cov / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
        links_[I].push_back({H, corr, sx / sy});
      }
      std::sort(links_[I].begin(), links_[I].end(),
                [](const Link& a, const Link& b) { return a.corr > b.corr; });
    }
  }

  const GaugeData& d_;
  int NSTART_, NEND_, N_;
  std::vector<std::vector<Link>> links_;
};

double rmse(const std::vector<Cell>& hidden, const std::vector<int>& estimates) {
  double sum = 0;
  for (std::size_t n = 0; n < hidden.size(); ++n) {
    const double e = estimates[n] - hidden[n].truth;
    sum += e * e;
  }
  return std::sqrt(sum / hidden.size());
}

class PatchQuality : public ::testing::TestWithParam<Network> {};

TEST_P(PatchQuality, BeatsMonthMeanAndBestNeighbour) {
  const Network& net = GetParam();
  std::unique_ptr<GaugeData> data = load(net);
  ASSERT_GE(data->NSTAT, 10) << net.folder;
  const int NSTART = net.first_year - IBASE + 1;
  const int NEND = net.last_year - IBASE + 1;

  std::vector<Cell> observed;
  for (int J = NSTART; J <= NEND; ++J) {
    for (int I = 1; I <= data->NSTAT; ++I) {
      for (int K = 1; K <= kMonths; ++K) {
        if (data->JCODE(J, I, K) == kObservedFlag)
          observed.push_back({J, I, K, data->IDATA(J, I, K)});
      }
    }
  }
  std::mt19937 rng(kSeed);
  const std::size_t count = static_cast<std::size_t>(kHiddenShare * observed.size());
  for (std::size_t n = 0; n < count; ++n) {
    std::swap(observed[n], observed[n + rng() % (observed.size() - n)]);
  }
  const std::vector<Cell> hidden(observed.begin(), observed.begin() + count);
  for (const Cell& c : hidden) data->JCODE(c.J, c.I, c.K) = kHiddenFlag;

  std::vector<int> month_mean, neighbour, patched;
  {
    const Fills fills(*data, NSTART, NEND);
    for (const Cell& c : hidden) {
      month_mean.push_back(stored(fills.month_mean(c.I, c.K)));
      neighbour.push_back(stored(fills.neighbour(c.J, c.I, c.K)));
    }
  }
  std::ostringstream console;
  auto work = std::make_unique<PatchWork>();
  write_fill_report(tab2(*data, YearWindow::of(net.first_year, net.last_year), *work).fill,
                    console);
  for (const Cell& c : hidden) patched.push_back(data->IDATA(c.J, c.I, c.K));

  const double e_patch = rmse(hidden, patched);
  const double e_mean = rmse(hidden, month_mean);
  const double e_neighbour = rmse(hidden, neighbour);
  std::printf(
      "%s %d-%d: %zu of %zu observed values hidden; RMSE patch %.2f, month mean %.2f, "
      "best neighbour %.2f (patch %.0f %% and %.0f %% lower)\n%s",
      net.folder, net.first_year, net.last_year, hidden.size(), observed.size(), e_patch, e_mean,
      e_neighbour, 100 * (1 - e_patch / e_mean), 100 * (1 - e_patch / e_neighbour),
      console.str().c_str());
  EXPECT_LE(e_patch, 0.85 * e_mean);
  EXPECT_LE(e_patch, 0.95 * e_neighbour);
}

INSTANTIATE_TEST_SUITE_P(ExampleNetworks, PatchQuality,
                         ::testing::Values(Network{"colorado_frontrange", "GAUGES.TXT", 1931, 1997},
                                           Network{"uk_metoffice", "GAUGES.TXT", 1961, 2020}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace tovrin
