// How often the patch's 90 % intervals hold the values they stand for, and
// how wide they are: on constructed networks over many seeds, and on a real
// network beside other forms of interval.
//
// Every figure comes from the patch check (--check-patch): each repeat
// hides its own values, and a hidden value's interval is calibrated on the
// other repeats' alone (cross-fitting), as skill/intervals.h describes.
//
//   interval_coverage synthetic [SEEDS [GAUGES [gauges]]]
//       SEEDS constructed networks (default 100) of GAUGES gauges (default
//       40) by 60 years, lognormal monthly values of known spread (the
//       synthetic generator: regional signal 0.6 and gauge noise 0.3 in the
//       logarithm, 5 % of the months missing), each checked in the network
//       mode with the defaults (3 repeats of 5 %, seed 1, 10 neighbours),
//       or with "gauges" (at most 20 gauges) by the 20-gauge check: the
//       network's coverage per seed, its mean, standard error and spread,
//       and the forms below over all the seeds together.
//   interval_coverage network NAMES [FIRST:LAST]
//       the network mode's check of the network NAMES lists.
//   interval_coverage gauges NAMES [FIRST:LAST]
//       the 20-gauge check (--check-patch) of the at most 20 gauges NAMES
//       lists.
//
// The forms measured on the same refills, each with the same pools, the
// same bounds (calibrate()'s) and the same whole-unit rounding:
//   ratio c     (value + c) / (estimate + c), c = share x the month's scale
//               (the form TOVRIN uses, with c = kOffsetShare x scale);
//   scaled      (value - estimate) / scale;
//   plain       value - estimate, in data units.
// and, for TOVRIN's ratio, the bounds at the order statistics
// k = floor(0.05 (n + 1)) from either end instead of between ranks, and
// other least numbers of a gauge's own refills before it pools.  "low" and "high" are the coverage over the third of
// the hidden values with the smallest and the largest estimates relative
// to their scale (dry and wet months for the gauge): a form that respects
// errors growing with the amount covers both alike.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "input/file_system.h"
#include "input/reader.h"
#include "network/network_fixture.h"
#include "network/network_reader.h"
#include "network/network_skill.h"
#include "numeric/convert.h"
#include "skill/patch_skill.h"

namespace {

using namespace tovrin;

struct Form {
  std::string name;
  std::function<float(int value, int estimate, float scale)> score;
  std::function<Interval(int estimate, float scale, float low, float high)> interval;
  int own_least = kOwnRefills;
  bool interpolated = true;  // bounds between order statistics, as calibrate() takes them
};

Interval whole(float estimate, float low, float high) {
  return {ceil_to_int(std::max(0.0f, std::min(estimate, low))), floor_to_int(std::max(estimate, high))};
}

Form ratio(float share, int own_least = kOwnRefills, bool interpolated = true) {
  char name[80];
  std::snprintf(name, sizeof name, "ratio c = %.2f x scale, own from %d%s", share, own_least,
                interpolated ? "" : ", order stat.");
  return {name,
          [share](int v, int e, float s) {
            const float c = share * s;
            return (static_cast<float>(v) + c) / (static_cast<float>(e) + c);
          },
          [share](int e, float s, float lo, float hi) {
            const float c = share * s, x = static_cast<float>(e);
            return whole(x, (x + c) * lo - c, (x + c) * hi - c);
          },
          own_least, interpolated};
}

Form scaled() {
  return {"scaled: (value - estimate) / scale",
          [](int v, int e, float s) { return static_cast<float>(v - e) / s; },
          [](int e, float s, float lo, float hi) {
            const float x = static_cast<float>(e);
            return whole(x, x + lo * s, x + hi * s);
          },
          kOwnRefills, true};
}

Form plain() {
  return {"plain: value - estimate",
          [](int v, int e, float) { return static_cast<float>(v - e); },
          [](int e, float, float lo, float hi) {
            const float x = static_cast<float>(e);
            return whole(x, x + lo, x + hi);
          },
          kOwnRefills, true};
}

struct Result {
  long measured = 0, inside = 0;
  double width = 0.0;
  long low_n = 0, low_in = 0, high_n = 0, high_in = 0;
  double rmse_sum = 0.0;  // squared errors of the patch
  long errors = 0;
  void add(const Result& r) {
    measured += r.measured, inside += r.inside, width += r.width;
    low_n += r.low_n, low_in += r.low_in, high_n += r.high_n, high_in += r.high_in;
    rmse_sum += r.rmse_sum, errors += r.errors;
  }
  double coverage() const { return measured ? 100.0 * inside / measured : NAN; }
};

// Conformal bounds: interpolated as calibrate() takes them, or the order
// statistics k = floor(0.05 (n + 1)) from either end.
bool bounds(std::vector<float> s, bool interpolated, float& lo, float& hi) {
  const int n = static_cast<int>(s.size());
  if (n < kLeastRefills) return false;
  if (interpolated) {
    const IntervalCalibration c = calibrate(std::move(s), false);
    lo = c.low, hi = c.high;
    return true;
  }
  std::sort(s.begin(), s.end());
  const int k = (n + 1) / 20;
  lo = s[static_cast<std::size_t>(k - 1)];
  hi = s[static_cast<std::size_t>(n - k)];
  return true;
}

// The cross-fitted coverage of `form` on the check's refills.
Result measure(const PatchSkill& skill, const Form& form) {
  const int gauges = static_cast<int>(skill.gauges.size());
  const int folds = skill.options.repeats;
  std::vector<std::vector<float>> scores(static_cast<std::size_t>(gauges * folds));
  for (const Refill& r : skill.refills) {
    scores[static_cast<std::size_t>(r.gauge * folds + r.fold)].push_back(form.score(r.value, r.estimate, r.scale));
  }
  auto gather = [&](int g, int left_out, std::vector<float>& out) {
    for (int f = 0; f < folds; ++f) {
      if (f == left_out) continue;
      const auto& s = scores[static_cast<std::size_t>(g * folds + f)];
      out.insert(out.end(), s.begin(), s.end());
    }
  };
  // The thirds of the estimates relative to their scale.
  std::vector<float> relative;
  for (const Refill& r : skill.refills) relative.push_back(static_cast<float>(r.estimate) / r.scale);
  std::vector<float> sorted = relative;
  std::sort(sorted.begin(), sorted.end());
  const float low_cut = sorted.empty() ? 0.0f : sorted[sorted.size() / 3];
  const float high_cut = sorted.empty() ? 0.0f : sorted[2 * sorted.size() / 3];
  Result result;
  std::vector<int> have(static_cast<std::size_t>(gauges * folds), -1);
  std::vector<float> lows(have.size()), highs(have.size());
  for (std::size_t k = 0; k < skill.refills.size(); ++k) {
    const Refill& r = skill.refills[k];
    const double e = r.estimate - r.value;
    result.rmse_sum += e * e;
    ++result.errors;
    const std::size_t at = static_cast<std::size_t>(r.gauge * folds + r.fold);
    if (have[at] < 0) {
      std::vector<float> own;
      gather(r.gauge, r.fold, own);
      std::vector<float> use = own;
      if (static_cast<int>(own.size()) < form.own_least) {
        for (int h : skill.pools[static_cast<std::size_t>(r.fold)][static_cast<std::size_t>(r.gauge)]) {
          gather(h, r.fold, use);
        }
      }
      have[at] = bounds(use, form.interpolated, lows[at], highs[at]) ? 1 : 0;
    }
    if (have[at] == 0 || folds < 2) continue;
    const Interval i = form.interval(r.estimate, r.scale, lows[at], highs[at]);
    const bool in = i.holds(r.value);
    ++result.measured;
    result.inside += in;
    result.width += i.width();
    if (relative[k] < low_cut) ++result.low_n, result.low_in += in;
    if (relative[k] >= high_cut) ++result.high_n, result.high_in += in;
  }
  return result;
}

std::vector<Form> forms() {
  return {ratio(kOffsetShare), ratio(0.05f), ratio(0.1f), ratio(0.25f), ratio(0.5f), ratio(0.75f),
          ratio(1.0f), ratio(2.0f), scaled(), plain(), ratio(kOffsetShare, kOwnRefills, false),
          ratio(kOffsetShare, kLeastRefills), ratio(kOffsetShare, 40), ratio(kOffsetShare, 120),
          ratio(kOffsetShare, 1 << 30)};
}

void print_forms(const std::vector<Result>& results) {
  const std::vector<Form> all = forms();
  std::printf("%-56s %8s %10s %8s %8s\n", "form", "coverage", "mean width", "low", "high");
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Result& r = results[k];
    std::printf("%-56s %8.1f %10.1f %8.1f %8.1f\n", all[k].name.c_str(), r.coverage(),
                r.measured ? r.width / r.measured : NAN, r.low_n ? 100.0 * r.low_in / r.low_n : NAN,
                r.high_n ? 100.0 * r.high_in / r.high_n : NAN);
  }
}

void report(const PatchSkill& skill) {
  std::vector<Result> results;
  for (const Form& f : forms()) results.push_back(measure(skill, f));
  std::printf("hidden %d, patch rmse %.1f; the check's own: coverage %.1f %%, mean width %.1f\n",
              skill.all.hidden, skill.all.of(FillMethod::kPatch).rmse,
              skill.all.interval.percent_inside(), skill.all.interval.mean_width());
  print_forms(results);
}

YearWindow window_of(const YearWindow& data, const char* years) {
  if (!years) return data;
  int first = 0, last = 0;
  if (std::sscanf(years, "%d:%d", &first, &last) != 2) {
    std::fprintf(stderr, "years as FIRST:LAST\n");
    std::exit(2);
  }
  return YearWindow::of(first, last);
}

int synthetic(int seeds, int gauges, bool twenty) {
  std::vector<Result> pooled(forms().size());
  std::vector<double> coverage;
  for (int seed = 1; seed <= seeds; ++seed) {
    testing::SyntheticOptions o;
    o.gauges = gauges;
    o.first_year = 1951;
    o.years = 60;
    o.seed = static_cast<std::uint64_t>(seed);
    o.missing_share = 0.05;
    o.south = 40.0, o.north = 43.0, o.west = 0.0, o.east = 4.0;
    const NetworkData data = testing::network_data(testing::make_synthetic_network(o));
    PatchSkill skill;
    if (twenty) {
      auto work = make_zeroed<PatchWork>();
      skill = check_patch(*testing::gauge_data(data), data.window, SkillOptions{}, *work);
    } else {
      skill = check_network_patch(data, data.window, NeighbourOptions{}, SkillOptions{}, 4);
    }
    coverage.push_back(skill.all.interval.percent_inside());
    const std::vector<Form> all = forms();
    for (std::size_t k = 0; k < all.size(); ++k) pooled[k].add(measure(skill, all[k]));
  }
  double mean = 0.0;
  for (double c : coverage) mean += c / static_cast<double>(coverage.size());
  double var = 0.0;
  for (double c : coverage) var += (c - mean) * (c - mean) / static_cast<double>(coverage.size() - 1);
  std::vector<double> sorted = coverage;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%d networks of %d gauges by 60 years, %s: network coverage per seed\n", seeds,
              gauges, twenty ? "the 20-gauge check" : "the network mode's check");
  std::printf("mean %.2f %%, standard error %.2f, standard deviation %.2f, "
              "5th to 95th percentile %.1f to %.1f, least %.1f, most %.1f\n",
              mean, std::sqrt(var / static_cast<double>(coverage.size())), std::sqrt(var),
              sorted[sorted.size() / 20], sorted[sorted.size() - 1 - sorted.size() / 20],
              sorted.front(), sorted.back());
  std::printf("\nall seeds together (patch rmse %.1f):\n",
              std::sqrt(pooled[0].rmse_sum / static_cast<double>(pooled[0].errors)));
  print_forms(pooled);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "synthetic";
  if (mode == "synthetic") {
    const int gauges = argc > 3 ? std::atoi(argv[3]) : 40;
    const bool twenty = argc > 4 && std::strcmp(argv[4], "gauges") == 0;
    if (twenty && (gauges < 2 || gauges > kMaxGauges)) {
      std::fprintf(stderr, "the 20-gauge check takes 2 to 20 gauges\n");
      return 2;
    }
    return synthetic(argc > 2 ? std::atoi(argv[2]) : 100, gauges, twenty);
  }
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: interval_coverage synthetic [SEEDS [GAUGES [gauges]]] | network NAMES "
                 "[FIRST:LAST] | gauges NAMES [FIRST:LAST]\n");
    return 2;
  }
  DiskFileSystem files;
  if (mode == "network") {
    const NetworkData data = read_network(files, argv[2]);
    const YearWindow window = window_of(data.window, argc > 3 ? argv[3] : nullptr);
    report(check_network_patch(data, window, NeighbourOptions{}, SkillOptions{}, 4));
    return 0;
  }
  auto data = std::make_unique<GaugeData>();
  YearWindow window;
  std::unique_ptr<std::istream> names = files.open_read(argv[2]);
  if (!names) return 1;
  std::ostringstream report_text, console;
  const std::string folder = folder_of(argv[2]);
  // The reader opens the rainfall files as named: run from their folder.
  if (!folder.empty()) {
    std::fprintf(stderr, "run from the folder of the file-names file\n");
    return 2;
  }
  read_gauges(*data, window, *names, files, report_text, console, ReadRequest{});
  const YearWindow chosen = window_of(window, argc > 3 ? argv[3] : nullptr);
  auto work = make_zeroed<PatchWork>();
  report(check_patch(*data, chosen, SkillOptions{}, *work));
  return 0;
}
