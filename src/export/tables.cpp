#include "export/tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "classify/work.h"
#include "export/csv.h"
#include "export/group_matching.h"

namespace tovrin {

namespace {

using csv::Table;

std::string letter(int gauge) { return std::string(1, station_letter(gauge)); }

std::string_view letter_view(int gauge) {
  static const std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return gauge >= 1 && gauge <= 26 ? kLetters.substr(static_cast<std::size_t>(gauge - 1), 1)
                                   : std::string_view("?");
}

const GaugeRecord* gauge_of(const DataSetRecord& d, int gauge) {
  if (gauge < 1 || gauge > static_cast<int>(d.gauges.size())) return nullptr;
  return &d.gauges[static_cast<std::size_t>(gauge - 1)];
}

// The gauge's letter and label.
void station(Table& t, const DataSetRecord& d, int gauge) {
  const GaugeRecord* g = gauge_of(d, gauge);
  t.text(letter_view(gauge)).text(g ? std::string_view(g->label) : std::string_view());
}

void optional_real(Table& t, const std::optional<double>& x) {
  if (x) {
    t.real(*x);
  } else {
    t.empty();
  }
}

void flag(Table& t, char c) {
  if (is_intact(c)) {
    t.empty();
  } else {
    t.text(std::string_view(&c, 1));
  }
}

// An estimate's interval: lower and upper, or two empty cells.
void interval_cells(Table& t, const std::optional<Interval>& interval) {
  if (interval) {
    t.integer(interval->lower).integer(interval->upper);
  } else {
    t.empty().empty();
  }
}

}  // namespace

void gauges_csv(const DataSetRecord& d, std::ostream& out) {
  Table t(out, {"gauge", "label", "file", "first_year", "last_year", "digits", "window_first_year",
           "window_last_year", "intact", "flagged", "not_covered", "name", "latitude", "longitude",
           "unit"});
  t.end_header();
  for (const GaugeRecord& g : d.gauges) {
    t.text(std::string(1, g.letter)).text(g.label).text(g.file);
    t.integer(g.span.first_year).integer(g.span.last_year).integer(g.span.long_values ? 5 : 4);
    t.integer(d.window.first_year()).integer(d.window.last_year());
    t.integer(g.counts.intact).integer(g.counts.flagged).integer(g.counts.not_covered);
    t.text(g.station.name);
    optional_real(t, g.station.latitude);
    optional_real(t, g.station.longitude);
    t.text(g.station.unit);
    t.end_row();
  }
}

void completeness_csv(const DataSetRecord& d, const CompletenessTables& tables,
                      std::ostream& out) {
  Table t(out, {"gauge", "label", "year", "intact_months", "covered"});
  t.end_header();
  for (int gauge = 1; gauge <= tables.gauge_count; ++gauge) {
    const GaugeRecord* g = gauge_of(d, gauge);
    for (int year = tables.window.first_year(); year <= tables.window.last_year(); ++year) {
      station(t, d, gauge);
      t.integer(year).integer(tables.intact(year, gauge));
      t.boolean(g != nullptr && g->span.covers(year));
      t.end_row();
    }
  }
}

// 2400 rows a gauge at capacity: the gauge's cells and each status are
// put in their CSV form once.
void patched_csv(const DataSetRecord& d, const PatchResult& p, const GaugeData& after,
                 const PatchIntervals& intervals, std::ostream& out) {
  Table t(out, {"gauge", "label", "year", "month", "value", "flag", "estimate", "status", "lower",
                "upper"});
  t.end_header();
  const std::string statuses[] = {status_name(ValueStatus::kObserved),
                                  status_name(ValueStatus::kEstimated),
                                  status_name(ValueStatus::kNotCovered)};
  std::string gauge;
  int gauge_of_cells = 0;
  for_each_patched_value(p, after, [&](const PatchedValue& v) {
    if (v.gauge != gauge_of_cells) {
      const GaugeRecord* g = gauge_of(d, v.gauge);
      gauge = Table::cell(letter(v.gauge)) + "," + Table::cell(g ? g->label : "");
      gauge_of_cells = v.gauge;
    }
    t.cells(gauge).integer(v.year).integer(v.month);
    if (v.status == ValueStatus::kNotCovered) {
      t.empty();
    } else {
      t.integer(v.before);
    }
    flag(t, v.flag);
    t.integer(v.estimate).cells(statuses[static_cast<int>(v.status)]);
    interval_cells(t, v.status == ValueStatus::kEstimated
                          ? intervals.of(v.gauge, v.month, v.estimate)
                          : std::nullopt);
    t.end_row();
  });
}

void patch_gauges_csv(const DataSetRecord& d, const PatchResult& p, std::ostream& out) {
  Table t(out, {"gauge", "label", "observed", "estimated", "mean", "standard_deviation",
           "rms_residual"});
  t.end_header();
  for (int g = 1; g <= static_cast<int>(p.gauges.size()); ++g) {
    const GaugeFit& f = p.gauges[static_cast<std::size_t>(g - 1)];
    station(t, d, g);
    t.integer(f.observed).integer(f.estimated).real(f.mean).real(f.sd).real(f.residual_rms);
    t.end_row();
  }
}

void patch_passes_csv(const PatchResult& p, std::ostream& out) {
  Table t(out, {"pass", "total_change"});
  t.end_header();
  for (const FillReport::Pass& pass : p.fill.passes) {
    if (pass.number == 0) continue;  // the first pass is not measured
    t.integer(pass.number).real(pass.total_change);
    t.end_row();
  }
}

void patch_skill_csv(const DataSetRecord& d, const PatchSkill& s, std::ostream& out) {
  std::vector<std::string> gauges, labels;
  for (const GaugeSkill& g : s.gauges) {
    const GaugeRecord& r = d.gauges[static_cast<std::size_t>(g.gauge - 1)];
    gauges.emplace_back(1, r.letter);
    labels.push_back(r.label);
  }
  patch_skill_csv(s, gauges, labels, out);
}

void patch_skill_csv(const PatchSkill& s, const std::vector<std::string>& gauges,
                     const std::vector<std::string>& labels, std::ostream& out) {
  static constexpr std::array<const char*, kFillMethods> kMethods = {"patch", "month_mean",
                                                                     "best_neighbour"};
  Table t(out, {"gauge", "label", "method", "hidden", "rmse", "mae", "bias", "coverage",
                "mean_width"});
  t.end_header();
  auto rows = [&](const GaugeSkill& g, std::string_view gauge, std::string_view label) {
    for (int m = 0; m < kFillMethods; ++m) {
      t.text(gauge).text(label).text(kMethods[static_cast<std::size_t>(m)]).integer(g.hidden);
      if (g.hidden > 0) {
        const FillErrors& e = g.errors[static_cast<std::size_t>(m)];
        t.real(e.rmse).real(e.mae).real(e.bias);
      } else {
        t.empty().empty().empty();
      }
      if (m == static_cast<int>(FillMethod::kPatch) && g.interval.measured > 0) {
        t.real(g.interval.percent_inside()).real(g.interval.mean_width());
      } else {
        t.empty().empty();
      }
      t.end_row();
    }
  };
  for (std::size_t k = 0; k < s.gauges.size(); ++k) rows(s.gauges[k], gauges[k], labels[k]);
  rows(s.all, "all", "");
}

void outliers_csv(const DataSetRecord& d, const std::vector<OutlierRecord>& outliers,
                  std::ostream& out) {
  Table t(out, {"month", "year", "gauge", "label", "value", "flag", "status", "others_mean",
           "distance", "threshold", "index", "listed"});
  t.end_header();
  for (const OutlierRecord& r : outliers) {
    const Outlier& o = r.outlier;
    t.integer(r.month).integer(o.year);
    station(t, d, o.gauge);
    t.real(o.value);
    flag(t, r.flag);
    t.text(status_name(r.status));
    t.real(o.others_mean).real(o.distance).real(o.threshold).real(o.index).boolean(o.listed);
    t.end_row();
  }
}

namespace {

std::string label_of(const AnalysisRecord& a, int j) {
  return j >= 1 && j <= static_cast<int>(a.labels.size()) ? a.labels[static_cast<std::size_t>(j - 1)]
                                                           : "";
}

void biplot_rows(Table& t, const AnalysisRecord& a) {
  const Biplot& b = a.c.biplot;
  if (b.outcome != Biplot::Outcome::kAnalysed) return;
  const std::string name = analysis_name(a.c.analysis);
  const Grouping* grouping = colouring_grouping(a.c);
  for (int j = 1; j <= static_cast<int>(b.stations.size()); ++j) {
    const BiplotPoint& p = b.stations[static_cast<std::size_t>(j - 1)];
    t.text(name).text("station").text(letter(j)).text(label_of(a, j));
    if (grouping) {
      t.integer(grouping->cluster_of[static_cast<std::size_t>(j - 1)]);
    } else {
      t.empty();
    }
    t.real(p.pc1).real(p.pc2);
    if (grouping) {
      t.integer(matched_group(a, *grouping, j));
    } else {
      t.empty();
    }
    t.end_row();
  }
  for (int i = 1; i <= static_cast<int>(b.rows.size()); ++i) {
    const BiplotPoint& p = b.rows[static_cast<std::size_t>(i - 1)];
    t.text(name).text("row").empty().integer(b.row_labels[static_cast<std::size_t>(i - 1)]).empty();
    t.real(p.pc1).real(p.pc2).empty();
    t.end_row();
  }
}

}  // namespace

const char* outcome_name(Biplot::Outcome o) {
  switch (o) {
    case Biplot::Outcome::kAnalysed: return "analysed";
    case Biplot::Outcome::kNoRows: return "no_rows";
    case Biplot::Outcome::kOneStation: return "one_station";
  }
  return "";
}

std::vector<int> size_ranks(const std::vector<float>& values) {
  std::vector<std::size_t> order(values.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  const auto key = [&](std::size_t k) {
    return std::isnan(values[k]) ? -std::numeric_limits<float>::infinity() : values[k];
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(a) > key(b); });
  std::vector<int> ranks(values.size());
  for (std::size_t r = 0; r < order.size(); ++r) ranks[order[r]] = static_cast<int>(r) + 1;
  return ranks;
}

void biplot_csv(const std::vector<const AnalysisRecord*>& analyses, std::ostream& out) {
  Table t(out, {"analysis", "kind", "gauge", "label", "group", "pc1", "pc2", "matched_group"});
  t.end_header();
  for (const AnalysisRecord* a : analyses) biplot_rows(t, *a);
}

void analyses_csv(const std::vector<const AnalysisRecord*>& analyses, std::ostream& out) {
  Table t(out, {"analysis", "first_year", "last_year", "patched", "shifted", "outcome", "rows",
           "stations", "pc1_component", "pc2_component", "pc1_share", "pc2_share",
           "biplot_share"});
  std::size_t most = 0;
  for (const AnalysisRecord* a : analyses) most = std::max(most, a->c.biplot.singular_values.size());
  for (std::size_t k = 1; k <= most; ++k) t.column("singular_value_" + std::to_string(k));
  for (std::size_t k = 1; k <= most; ++k) t.column("rank_" + std::to_string(k));
  t.end_header();
  for (const AnalysisRecord* a : analyses) {
    const Biplot& b = a->c.biplot;
    const bool analysed = b.outcome == Biplot::Outcome::kAnalysed;
    t.text(analysis_name(a->c.analysis));
    t.integer(a->context.window.first_year()).integer(a->context.window.last_year());
    t.boolean(a->context.patched == Patched::kYes).boolean(a->context.shift == Shift::kAboutMean);
    t.text(outcome_name(b.outcome)).integer(b.intact_row_count).integer(a->c.gauge_count);
    if (analysed) {
      t.integer(b.first_axis).integer(b.second_axis).real(b.first_share_percent).real(b.second_share_percent).real(b.share_percent);
    } else {
      t.empty().empty().empty().empty().empty();
    }
    for (std::size_t k = 0; k < most; ++k) {
      if (k < b.singular_values.size()) {
        t.real(b.singular_values[k]);
      } else {
        t.empty();
      }
    }
    const std::vector<int> ranks = size_ranks(b.singular_values);
    for (std::size_t k = 0; k < most; ++k) {
      if (k < ranks.size()) {
        t.integer(ranks[k]);
      } else {
        t.empty();
      }
    }
    t.end_row();
  }
}

void groups_csv(const std::vector<const AnalysisRecord*>& analyses, std::ostream& out) {
  Table t(out, {"analysis", "clusters", "gauge", "label", "group", "min_sum_of_squares",
           "failed_starts", "matched_group"});
  t.end_header();
  for (const AnalysisRecord* a : analyses) {
    const std::string name = analysis_name(a->c.analysis);
    for (const Grouping& g : a->c.groups.by_clusters) {
      for (int j = 1; j <= static_cast<int>(g.cluster_of.size()); ++j) {
        t.text(name).integer(g.clusters).text(letter(j)).text(label_of(*a, j));
        t.integer(g.cluster_of[static_cast<std::size_t>(j - 1)]).real(g.total_within_ss);
        t.integer(g.empty_cluster_faults).integer(matched_group(*a, g, j));
        t.end_row();
      }
    }
  }
}

}  // namespace tovrin
