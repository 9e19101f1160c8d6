// A small data set and the results of every task on it, for the export
// tests: six gauges over 1950-1961, the third one's file covering only
// 1953-1961, a few flags, and a wet July 1955 at the fourth gauge.
#pragma once

#include <memory>
#include <vector>

#include "classify/classify.h"
#include "classify/work.h"
#include "completeness/completeness.h"
#include "completeness/gauge_fixture.h"
#include "export/records.h"
#include "numeric/matrix.h"
#include "patch/patch.h"

namespace tovrin::testing {

// Builds one fixed data set in its constructor and hands out each task's result computed from it.
// Calling patch() rewrites the data in place and sets patched_. From then on, month() and
// averages() read the patched values and treat no flag as missing, so a test gets unpatched
// results only by calling them before patch().
class ExportFixture {
 public:
  static constexpr int kFirst = 1950;
  static constexpr int kLast = 1961;
  static constexpr int kGauges = 6;

  // The labels are right-aligned in eight characters. The third field of a file's span is true
  // only for gauge 3, whose file starts in 1953 rather than kFirst.
  ExportFixture() : g_(kGauges) {
    GaugeData& d = g_.data();
    const char* labels[] = {"   NORTH", "   SOUTH", " HILLTOP", "  VALLEY", "   RIDGE", "   MARSH"};
    const char* files[] = {"NORTH.DAT", "SOUTH.DAT", "HILLTOP.DAT", "VALLEY.DAT", "RIDGE.DAT",
                           "MARSH.DAT"};
    Rain rain(11);
    for (int gauge = 1; gauge <= kGauges; ++gauge) {
      d.labels[gauge - 1] = labels[gauge - 1];
      d.file_names[gauge - 1] = files[gauge - 1];
      d.files[gauge - 1] = {gauge == 3 ? 1953 : kFirst, kLast, gauge == 3};
    }
    for (int year = kFirst; year <= kLast; ++year) {
      for (int month = 1; month <= kMonths; ++month) {
        // One r is drawn per month and shared by all six gauges, so the gauges' values in a month
        // move together and only rain.value spreads them apart.
        const double r = 0.3 + 2.5 * rain.uniform();
        for (int gauge = 1; gauge <= kGauges; ++gauge) {
          const bool covered = d.files[gauge - 1].covers(year);
          // A year outside a gauge's file gets the value 0 and the flag '@'. For gauge 3 that is
          // every month of 1950-1952.
          g_.value(year, gauge, month, covered ? static_cast<int>(rain.value(r, gauge, 0.5)) : 0);
          g_.flag(year, gauge, month, covered ? ' ' : '@');
        }
      }
    }
    // flag returns the Gauges, so the calls chain. The '@' on gauge 4 in January 1960 marks a
    // month the file covers the same way an uncovered month is marked.
    g_.flag(1951, 1, 4, 'E').flag(1956, 1, 10, 'E').flag(1958, 2, 2, '+').flag(1960, 4, 1, '@');
    // Overrides gauge 4's July 1955 value with 900, the wet month the export tests look for.
    g_.value(1955, 4, 7, 900);
  }

  GaugeData& data() { return g_.data(); }
  YearWindow window() const { return YearWindow::of(kFirst, kLast); }
  DataSetRecord record() { return describe_data_set(data(), window(), "GAUGES.TXT", "a label  "); }

  CompletenessTables completeness() { return completeness_tables(data(), window()); }

  // Patches the window in place.
  PatchResult patch() {
    // The flag is set before rough_patch runs, so context() and later classifications report the
    // data as patched.
    patched_ = Patched::kYes;
    return rough_patch(data(), window(), *patch_work_);
  }
  Patched patched() const { return patched_; }
  TaskContext context() const { return {window(), patched_, Shift::kNone}; }

  // One month over the window, prepared as the session prepares it.
  Classification month(int month) {
    auto m = std::make_unique<FixedMatrix<float, kYearSlots, kMaxGauges>>();
    const GaugeData& d = data();
    for (int year = kFirst; year <= kLast; ++year) {
      for (int gauge = 1; gauge <= kGauges; ++gauge) {
        const int at = slot(year);
        // Before patching, a month whose flag missing_when_unpatched accepts becomes kMissing.
        // After patching, every stored value is used.
        const bool missing =
            patched_ == Patched::kNo && missing_when_unpatched(d.flag(at, gauge, month));
        (*m)(year - kFirst + 1, gauge) =
            missing ? kMissing : static_cast<float>(d.value(at, gauge, month));
      }
    }
    // The matrix is sized for kYearSlots by kMaxGauges, but the view covers only the window's 12
    // years by 6 gauges. Row 1 is given the year kFirst.
    return classify(*work_, m->view(kLast - kFirst + 1, kGauges), kFirst, Analysis::one_month(month), patched_,
               Shift::kNone);
  }
  std::vector<Classification> months() {
    std::vector<Classification> all;
    for (int m = 1; m <= kMonths; ++m) all.push_back(month(m));
    return all;
  }
  Classification averages() {
    // Classifies 12 rows of monthly means by 6 gauges. The first row is labelled 1, so row labels
    // are month numbers, not years.
    const YearlyAverages a = yearly_averages(data(), window(), patched_);
    return classify(*work_, a.monthly_means.view(kMonths, kGauges), 1, Analysis::stations_versus_months(), patched_,
               Shift::kNone);
  }
  AnalysisRecord analysis(const Classification& c) {
    // The labels here are unpadded, unlike the data's eight-character labels. The last two fields
    // are left empty.
    AnalysisRecord a{c, context(), {"NORTH", "SOUTH", "HILLTOP", "VALLEY", "RIDGE", "MARSH"}, {}, {}};
    return a;
  }

 private:
  Gauges g_;
  Patched patched_ = Patched::kNo;
  std::unique_ptr<ClassifyWork> work_ = std::make_unique<ClassifyWork>();
  std::unique_ptr<PatchWork> patch_work_ = std::make_unique<PatchWork>();
};

}  // namespace tovrin::testing
