#include "skill/patch_skill.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "numeric/convert.h"
#include "text/layout.h"

namespace tovrin {

namespace {

constexpr char kHiddenFlag = '?';  // a hidden value: not intact, so the patch re-estimates it

struct Cell {
  int slot = 0, gauge = 0, month = 0;  // year slot, gauge, month
  int value = 0;
};

// The hidden sets of the repeats: each gauge's observed values in the
// window, drawn without replacement by one partial shuffle that each
// repeat carries on, floor(share x their number) a repeat, gauge after
// gauge from one sequence; so no value is hidden twice, and a repeat
// hides what is left when fewer remain.
class HiddenSets {
 public:
  HiddenSets(const GaugeData& d, const YearWindow& w, float share, std::uint64_t seed)
      : rng_(seed), observed_(static_cast<std::size_t>(d.gauge_count)) {
    for (int gauge = 1; gauge <= d.gauge_count; ++gauge) {
      std::vector<Cell>& cells = observed_[static_cast<std::size_t>(gauge - 1)];
      for (int slot = w.first_slot(); slot <= w.last_slot(); ++slot) {
        for (int month = 1; month <= kMonths; ++month) {
          if (is_intact(d.flag(slot, gauge, month))) {
            cells.push_back({slot, gauge, month, d.value(slot, gauge, month)});
          }
        }
      }
      counts_.push_back(static_cast<std::size_t>(
          std::max(0, floor_to_int(share * static_cast<float>(cells.size())))));
    }
  }

  // The cells the next repeat hides, gauge after gauge.
  std::vector<Cell> next() {
    std::vector<Cell> hidden;
    for (std::size_t g = 0; g < observed_.size(); ++g) {
      std::vector<Cell>& cells = observed_[g];
      const std::size_t first = std::min(cells.size(), repeat_ * counts_[g]);
      const std::size_t end = std::min(cells.size(), first + counts_[g]);
      for (std::size_t n = first; n < end; ++n) {
        std::swap(cells[n], cells[n + uniform_below(rng_, cells.size() - n)]);
      }
      hidden.insert(hidden.end(), cells.begin() + static_cast<std::ptrdiff_t>(first),
                    cells.begin() + static_cast<std::ptrdiff_t>(end));
    }
    ++repeat_;
    return hidden;
  }

 private:
  std::mt19937_64 rng_;
  std::vector<std::vector<Cell>> observed_;  // per gauge, the drawn ones first
  std::vector<std::size_t> counts_;          // per gauge, hidden per repeat
  std::size_t repeat_ = 0;
};

// A gauge's means over its values observed in the window: per calendar
// month (its mean of all months where a month has none) and of all months.
struct GaugeMeans {
  float month[kMonths + 1] = {};
  float all = 0.0f;
  float scale(int calendar_month) const { return interval_scale(month[calendar_month], all); }
};

GaugeMeans means_of(const GaugeData& d, const YearWindow& w, int gauge) {
  GaugeMeans means;
  float total = 0.0f;
  int total_n = 0;
  float sum[kMonths + 1] = {};
  int n[kMonths + 1] = {};
  for (int slot = w.first_slot(); slot <= w.last_slot(); ++slot) {
    for (int month = 1; month <= kMonths; ++month) {
      if (!is_intact(d.flag(slot, gauge, month))) continue;
      const float x = static_cast<float>(d.value(slot, gauge, month));
      sum[month] = sum[month] + x;
      ++n[month];
      total = total + x;
      ++total_n;
    }
  }
  means.all = total_n > 0 ? total / static_cast<float>(total_n) : 0.0f;
  for (int month = 1; month <= kMonths; ++month) {
    means.month[month] = n[month] > 0 ? sum[month] / static_cast<float>(n[month]) : means.all;
  }
  return means;
}

// The two simple fills, from the values left observed.
class SimpleFills {
 public:
  SimpleFills(const GaugeData& d, const YearWindow& w) : d_(d), w_(w) {
    for (int gauge = 1; gauge <= d.gauge_count; ++gauge) {
      means_[gauge] = means_of(d, w, gauge);
      rank_neighbours(gauge);
    }
  }

  float month_mean(int gauge, int month) const { return means_[gauge].month[month]; }
  float scale(int gauge, int month) const { return means_[gauge].scale(month); }

  float best_neighbour(int slot, int gauge, int month) const {
    for (const Link& link : links_[gauge]) {
      if (observed(slot, link.other, month)) {
        return static_cast<float>(d_.value(slot, link.other, month)) * link.scale;
      }
    }
    return month_mean(gauge, month);
  }

 private:
  struct Link {
    int other = 0;
    float corr = 0.0f;
    float scale = 0.0f;  // mean of the gauge / mean of the other, over the months both observed
  };

  bool observed(int slot, int gauge, int month) const {
    return is_intact(d_.flag(slot, gauge, month));
  }

  // The link from `gauge` to `other` over the months both observed: their
  // correlation (two passes: means, then deviations; NaN when it cannot be
  // formed) and the ratio of their means.
  Link link(int gauge, int other) const {
    float sx = 0.0f, sy = 0.0f;
    int n = 0;
    for (int slot = w_.first_slot(); slot <= w_.last_slot(); ++slot) {
      for (int month = 1; month <= kMonths; ++month) {
        if (!observed(slot, gauge, month) || !observed(slot, other, month)) continue;
        sx = sx + static_cast<float>(d_.value(slot, gauge, month));
        sy = sy + static_cast<float>(d_.value(slot, other, month));
        ++n;
      }
    }
    if (n < 3 || !(sy > 0.0f)) return {other, NAN, 0.0f};
    const float mx = sx / static_cast<float>(n), my = sy / static_cast<float>(n);
    float sxx = 0.0f, syy = 0.0f, sxy = 0.0f;
    for (int slot = w_.first_slot(); slot <= w_.last_slot(); ++slot) {
      for (int month = 1; month <= kMonths; ++month) {
        if (!observed(slot, gauge, month) || !observed(slot, other, month)) continue;
        const float dx = static_cast<float>(d_.value(slot, gauge, month)) - mx;
        const float dy = static_cast<float>(d_.value(slot, other, month)) - my;
        sxx = sxx + dx * dx;
        syy = syy + dy * dy;
        sxy = sxy + dx * dy;
      }
    }
    return {other, sxy / std::sqrt(sxx * syy), sx / sy};
  }

  // The other gauges by decreasing correlation (the lower number first on
  // a tie); those without a correlation or a mean to scale by are left out.
  void rank_neighbours(int gauge) {
    for (int other = 1; other <= d_.gauge_count; ++other) {
      if (other == gauge) continue;
      const Link l = link(gauge, other);
      if (!std::isnan(l.corr)) links_[gauge].push_back(l);
    }
    std::stable_sort(links_[gauge].begin(), links_[gauge].end(),
                     [](const Link& a, const Link& b) { return a.corr > b.corr; });
  }

  const GaugeData& d_;
  const YearWindow& w_;
  GaugeMeans means_[kMaxGauges + 1];
  std::vector<Link> links_[kMaxGauges + 1];
};

std::unique_ptr<GaugeData> hidden_copy(const GaugeData& data, const std::vector<Cell>& hidden) {
  auto copy = std::make_unique<GaugeData>(data);
  for (const Cell& c : hidden) copy->flag(c.slot, c.gauge, c.month) = kHiddenFlag;
  return copy;
}

// One repeat of the check: hides the cells in a copy of the data set,
// fills them three ways, adds the errors to the tallies and the patch's
// estimates to the refills.
void run_repeat(const GaugeData& data, const YearWindow& window, const std::vector<Cell>& hidden,
                int fold, PatchWork& work, std::vector<SkillTally>& tally, SkillTally& all,
                std::vector<Refill>& refills) {
  auto copy = hidden_copy(data, hidden);
  std::vector<int> month_mean, neighbour;
  std::vector<float> scale;
  {
    const SimpleFills fills(*copy, window);
    for (const Cell& c : hidden) {
      month_mean.push_back(stored_estimate(fills.month_mean(c.gauge, c.month)));
      neighbour.push_back(stored_estimate(fills.best_neighbour(c.slot, c.gauge, c.month)));
      scale.push_back(fills.scale(c.gauge, c.month));
    }
  }
  rough_patch(*copy, window, work);
  for (std::size_t n = 0; n < hidden.size(); ++n) {
    const Cell& c = hidden[n];
    const int estimates[kFillMethods] = {copy->value(c.slot, c.gauge, c.month), month_mean[n],
                                         neighbour[n]};
    tally[static_cast<std::size_t>(c.gauge)].add(estimates, c.value);
    all.add(estimates, c.value);
    refills.push_back({c.gauge - 1, fold, c.value, estimates[0], scale[n]});
  }
}

// One repeat of the calibration: the patch's refills of the cells alone.
void refill_repeat(const GaugeData& data, const YearWindow& window, const std::vector<Cell>& hidden,
                   int fold, PatchWork& work, std::vector<Refill>& refills) {
  auto copy = hidden_copy(data, hidden);
  std::vector<float> scale;
  for (int gauge = 1; gauge <= data.gauge_count; ++gauge) {
    const GaugeMeans means = means_of(*copy, window, gauge);
    for (int month = 1; month <= kMonths; ++month) scale.push_back(means.scale(month));
  }
  rough_patch(*copy, window, work);
  for (const Cell& c : hidden) {
    refills.push_back({c.gauge - 1, fold, c.value, copy->value(c.slot, c.gauge, c.month),
                       scale[static_cast<std::size_t>((c.gauge - 1) * kMonths + c.month - 1)]});
  }
}

// Every other gauge, for the pools of a 20-gauge network.
std::vector<std::vector<int>> all_others(int gauge_count) {
  std::vector<std::vector<int>> others(static_cast<std::size_t>(gauge_count));
  for (int g = 0; g < gauge_count; ++g) {
    for (int h = 0; h < gauge_count; ++h) {
      if (h != g) others[static_cast<std::size_t>(g)].push_back(h);
    }
  }
  return others;
}

}  // namespace

void SkillTally::add(const int (&estimates)[kFillMethods], int value) {
  ++hidden_;
  for (std::size_t m = 0; m < sums_.size(); ++m) {
    const float e = static_cast<float>(estimates[m] - value);
    Sums& s = sums_[m];
    s.sum = s.sum + e;
    s.absolute = s.absolute + std::fabs(e);
    s.squares = s.squares + e * e;
  }
}

GaugeSkill SkillTally::result(int gauge) const {
  GaugeSkill g;
  g.gauge = gauge;
  g.hidden = hidden_;
  if (hidden_ == 0) return g;
  const float count = static_cast<float>(hidden_);
  for (std::size_t m = 0; m < sums_.size(); ++m) {
    const Sums& s = sums_[m];
    g.errors[m] = {std::sqrt(s.squares / count), s.absolute / count, s.sum / count};
  }
  return g;
}

std::uint64_t uniform_below(std::mt19937_64& rng, std::uint64_t n) {
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
  for (;;) {
    const std::uint64_t x = rng();
    if (x < limit) return x % n;
  }
}

PatchSkill check_patch(const GaugeData& data, const YearWindow& window, const SkillOptions& options,
                       PatchWork& work) {
  PatchSkill skill;
  skill.options = options;
  skill.window = window;
  HiddenSets sets(data, window, options.share, options.seed);
  std::vector<SkillTally> tally(static_cast<std::size_t>(data.gauge_count) + 1);
  SkillTally all;
  for (int r = 0; r < options.repeats; ++r) {
    skill.pools.push_back(all_others(data.gauge_count));
    const std::vector<Cell> hidden = sets.next();
    if (hidden.empty()) continue;
    run_repeat(data, window, hidden, r, work, tally, all, skill.refills);
  }
  const CrossFitCoverage coverage = cross_fit(skill.refills, data.gauge_count, options.repeats,
                                              [&](int gauge, int fold) -> const std::vector<int>& {
    return skill.pools[static_cast<std::size_t>(fold)][static_cast<std::size_t>(gauge)];
  });
  for (int gauge = 1; gauge <= data.gauge_count; ++gauge) {
    skill.gauges.push_back(tally[static_cast<std::size_t>(gauge)].result(gauge));
    skill.gauges.back().interval = coverage.gauges[static_cast<std::size_t>(gauge - 1)];
  }
  skill.all = all.result(0);
  skill.all.interval = coverage.all;
  return skill;
}

PatchIntervals patch_intervals(const GaugeData& data, const YearWindow& window, PatchWork& work) {
  const SkillOptions options;
  PatchIntervals result;
  result.window = window;
  HiddenSets sets(data, window, options.share, options.seed);
  std::vector<Refill> refills;
  for (int r = 0; r < options.repeats; ++r) {
    const std::vector<Cell> hidden = sets.next();
    if (!hidden.empty()) refill_repeat(data, window, hidden, r, work, refills);
  }
  const RefillScores scores(refills, data.gauge_count, options.repeats);
  const std::vector<std::vector<int>> others = all_others(data.gauge_count);
  for (int gauge = 1; gauge <= data.gauge_count; ++gauge) {
    result.gauges.push_back(
        scores.calibration(gauge - 1, others[static_cast<std::size_t>(gauge - 1)], -1));
    const GaugeMeans means = means_of(data, window, gauge);
    std::array<float, kMonths> scale{};
    for (int month = 1; month <= kMonths; ++month) {
      scale[static_cast<std::size_t>(month - 1)] = means.scale(month);
    }
    result.scales.push_back(scale);
  }
  return result;
}

std::optional<Interval> PatchIntervals::of(int gauge, int month, int estimate) const {
  if (gauge < 1 || gauge > static_cast<int>(gauges.size())) return std::nullopt;
  const IntervalCalibration& c = gauges[static_cast<std::size_t>(gauge - 1)];
  if (!c.usable()) return std::nullopt;
  return interval_of(estimate, scales[static_cast<std::size_t>(gauge - 1)][static_cast<std::size_t>(month - 1)], c);
}

namespace {

// The widths of the error fields: rmse in `wide`, mae and bias in `narrow`.
// 9 and 7 hold every error below 10,000 and every bias above -1,000; larger
// errors widen every column alike, so that fields never run together.
struct ErrorWidths {
  int wide = 9;
  int narrow = 7;
};

// The characters x takes with one decimal, its sign included.
int chars_with_one_decimal(float x) {
  const float magnitude = std::fabs(x);
  int digits = 1;
  for (float bound = 9.95f; magnitude >= bound && digits < 38; bound *= 10.0f) ++digits;
  return digits + 2 + (x < 0.0f ? 1 : 0);
}

ErrorWidths error_widths(const PatchSkill& skill) {
  int needed = 0;
  auto take = [&](const GaugeSkill& g) {
    if (g.hidden == 0) return;
    for (const FillErrors& e : g.errors) {
      for (float x : {e.rmse, e.mae, e.bias}) {
        if (std::isfinite(x)) needed = std::max(needed, chars_with_one_decimal(x));
      }
    }
    const float width = g.interval.mean_width();
    if (std::isfinite(width)) needed = std::max(needed, chars_with_one_decimal(width));
  };
  for (const GaugeSkill& g : skill.gauges) take(g);
  take(skill.all);
  ErrorWidths w;
  const int extra = std::max(0, needed + 1 - w.narrow);  // one blank before every field
  w.wide += extra;
  w.narrow += extra;
  return w;
}

// " patch " centred in dashes over a method's three columns.
std::string method_heading(const char* name, int left, int right, int extra) {
  return std::string(static_cast<std::size_t>(left + extra), '-') + name +
         std::string(static_cast<std::size_t>(right + 2 * extra), '-');
}

// A zero that rounds from below prints as 0.0, not -0.0.
float without_negative_zero(float x) { return std::fabs(x) < 0.05f ? 0.0f : x; }

}  // namespace

void write_patch_skill(const PatchSkill& skill, const GaugeData& data, std::ostream& out,
                       const std::string& unit) {
  std::vector<std::string> names, labels;
  for (const GaugeSkill& g : skill.gauges) {
    names.emplace_back(1, static_cast<char>('A' + g.gauge - 1));
    labels.push_back(data.labels[static_cast<std::size_t>(g.gauge - 1)]);
  }
  write_patch_skill(skill, names, labels, out, unit);
}

void write_patch_skill(const PatchSkill& skill, const std::vector<std::string>& names,
                       const std::vector<std::string>& labels, std::ostream& out,
                       const std::string& unit) {
  static const fmt::Layout kTitle{
      "(' How far the patch is off: ',I3,' repeat(s), each hiding ',F5.1,' % of the'/"
      "' observed values of every gauge in the years ',I4,'-',I4,' (seed ',A,'), none'/"
      "' twice; errors in ',A,'; inside: % of the hidden'/"
      "' values within the 90 % interval calibrated on the other repeats'/)"};
  const ErrorWidths w = error_widths(skill);
  const int extra = w.narrow - 7;
  const std::string wide = std::to_string(w.wide);
  const std::string narrow = std::to_string(w.narrow);
  const std::string errors = "3(F" + wide + ".1,2F" + narrow + ".1))";
  const std::string interval = "3(F" + wide + ".1,2F" + narrow + ".1),F10.1,F" + wide + ".1)";
  const std::string pad_width = std::to_string(w.wide - 5);
  const std::string pad = std::to_string(w.wide - 4);
  const std::string pad_narrow = std::to_string(w.narrow - 3);
  const std::string pad_bias = std::to_string(w.narrow - 4);
  // The gauge's name right-aligned in 5 columns, or as many as the longest takes.
  std::size_t name_width = 5;
  for (const std::string& n : names) name_width = std::max(name_width, n.size());
  std::string more;  // the blanks the wider names add before the headings
  if (name_width > 5) more = std::to_string(name_width - 5).append("X,");
  const std::string name_field = std::string("A").append(std::to_string(name_width));
  const fmt::Layout heads{"(" + more + "25X,'" + method_heading(" patch ", 7, 7, extra) + "  " +
                          method_heading(" month mean ", 4, 5, extra) + "  " +
                          method_heading(" best neighbour ", 3, 3, extra) + "  -" +
                          method_heading(" 90 % interval ", 0, 0, 0) +
                          std::string(static_cast<std::size_t>(1 + extra), '-') + "'/" + more +
                          "' gauge label     hidden',3(" + pad + "X,'rmse'," + pad_narrow +
                          "X,'mae'," + pad_bias + "X,'bias'),4X,'inside'," + pad_width +
                          "X,'width')"};
  const fmt::Layout row_layout{"(" + name_field + ",1X,A8,I8," + errors};
  const fmt::Layout row_interval{"(" + name_field + ",1X,A8,I8," + interval};
  const fmt::Layout nothing_hidden{"(" + name_field + ",1X,A8,I8)"};
  const fmt::Layout all_layout{"(' all'," + more + "10X,I8," + errors};
  const fmt::Layout all_interval{"(' all'," + more + "10X,I8," + interval};
  const SkillOptions& o = skill.options;
  fmt::write(out, kTitle,
             {o.repeats, 100.0f * o.share, skill.window.first_year(), skill.window.last_year(),
              std::to_string(o.seed), unit.empty() ? "the units of the rainfall files" : unit});
  fmt::write(out, heads, {});
  auto row = [](const GaugeSkill& g, std::vector<fmt::Item>& items) {
    items.emplace_back(g.hidden);
    for (const FillErrors& e : g.errors) {
      items.emplace_back(e.rmse);
      items.emplace_back(e.mae);
      items.emplace_back(without_negative_zero(e.bias));
    }
    if (g.interval.measured > 0) {
      items.emplace_back(g.interval.percent_inside());
      items.emplace_back(g.interval.mean_width());
    }
  };
  std::vector<fmt::Item> items;
  for (std::size_t k = 0; k < skill.gauges.size(); ++k) {
    const GaugeSkill& g = skill.gauges[k];
    items.clear();
    // An item only points at its text: the padded name must outlive the write.
    const std::string name =
        std::string(name_width - std::min(name_width, names[k].size()), ' ').append(names[k]);
    items.emplace_back(name);
    items.emplace_back(labels[k]);
    if (g.hidden > 0) {
      row(g, items);
      fmt::write(out, g.interval.measured > 0 ? row_interval : row_layout, items);
    } else {
      items.emplace_back(0);
      fmt::write(out, nothing_hidden, items);
    }
  }
  items.clear();
  row(skill.all, items);
  fmt::write(out, skill.all.interval.measured > 0 ? all_interval : all_layout, items);
}

}  // namespace tovrin
