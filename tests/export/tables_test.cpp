// Every CSV table holds the values of the result it was written from: each
// cell read back equals the value (reals to the last bit), row for row.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/csv_reader.h"
#include "export/export_fixture.h"
#include "export/group_matching.h"
#include "export/tables.h"

namespace tovrin {
namespace {

using testing::CsvTable;
using testing::ExportFixture;
using testing::read_csv;

// A real cell read back: NaN when empty.
float real(const std::string& cell) {
  // strtof parses the cell back to a float and ignores any trailing text. An empty cell is how the
  // writer leaves out a NaN, so it maps back to NaN for same() to compare.
  return cell.empty() ? std::nanf("") : std::strtof(cell.c_str(), nullptr);
}
// This is equality that also counts two NaNs as equal, since NaN == NaN is false. Means,
// deviations and residuals may be NaN, and their empty cells come back as NaN.
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// atoi gives 0 for an empty or non-numeric cell, so such a cell only matches an expected 0.
int integer(const std::string& cell) { return std::atoi(cell.c_str()); }
// Turns a 1-based gauge number into its column letter: 1 gives "A", 3 gives "C".
std::string letter(int g) { return std::string(1, static_cast<char>('A' + g - 1)); }

// The text a table function writes.
template <typename F>
std::string text_of(F&& write) {
  // Each table function writes to an ostream. Capturing that stream as a string lets read_csv
  // parse exactly what would land in the file.
  std::ostringstream out;
  write(out);
  return out.str();
}

CsvTable checked(const std::string& text, const std::vector<std::string>& header) {
  CsvTable t = read_csv(text);
  // EXPECT rather than ASSERT lets the test go on and report every wrong cell. On a fault, the
  // first 200 characters of the text are printed to show where parsing went astray.
  EXPECT_TRUE(t.well_formed) << text.substr(0, 200);
  EXPECT_EQ(t.header, header);
  return t;
}

TEST(Tables, GaugesAndCompleteness) {
  ExportFixture f;
  const DataSetRecord d = f.record();
  const std::vector<std::string> header = {
      "gauge",   "label",   "file",        "first_year", "last_year", "digits",   "window_first_year",
      "window_last_year", "intact", "flagged", "not_covered", "name", "latitude", "longitude", "unit"};
  const CsvTable g = checked(text_of([&](std::ostream& o) { gauges_csv(d, o); }), header);
  // The fixture's record has six gauges, one row each in gauge order, so row 2 is gauge C.
  ASSERT_EQ(g.rows.size(), 6u);
  // Gauge C starts in 1953, inside the 1950-1961 window of 144 months. Its 108 intact, 0 flagged
  // and 36 not covered add up to 144, and 36 is the three years 1950-1952 times 12. With no
  // station information, the last four columns are empty.
  EXPECT_EQ(g.rows[2], (std::vector<std::string>{"C", "HILLTOP", "HILLTOP.DAT", "1953", "1961", "5",
                                                 "1950", "1961", "108", "0", "36", "", "", "",
                                                 ""}));
  // For gauge A, 142 intact plus 2 flagged plus 0 not covered is also 144.
  EXPECT_EQ(g.rows[0], (std::vector<std::string>{"A", "NORTH", "NORTH.DAT", "1950", "1961", "4",
                                                 "1950", "1961", "142", "2", "0", "", "", "", ""}));

  // What STATIONS.CSV says reaches the new columns, the others unchanged.
  std::vector<StationInfo> stations(2);
  // The comma in this name must come back as one cell, since the row is compared as exactly 15
  // cells. Only two station entries are given for six gauges, so gauges 3 to 6 get empty name,
  // position and unit cells.
  stations[0].name = "North Moor, upper gauge";
  stations[0].latitude = 54.25;
  stations[0].longitude = -1.5;
  stations[0].unit = "0.1 mm";
  stations[1].name = "South";
  const DataSetRecord named =
      describe_data_set(f.data(), f.window(), "GAUGES.TXT", "a label", stations);
  const CsvTable n = checked(text_of([&](std::ostream& o) { gauges_csv(named, o); }), header);
  EXPECT_EQ(n.rows[0], (std::vector<std::string>{"A", "NORTH", "NORTH.DAT", "1950", "1961", "4",
                                                 "1950", "1961", "142", "2", "0",
                                                 "North Moor, upper gauge", "54.25", "-1.5",
                                                 "0.1 mm"}));
  EXPECT_EQ(n.at(1, "name"), "South");
  // South sets only a name, so its unit cell stays empty.
  EXPECT_EQ(n.at(1, "unit"), "");
  EXPECT_EQ(n.at(5, "name"), "");
  EXPECT_EQ(named.unit, "");  // not every gauge says its unit

  const CompletenessTables tables = f.completeness();
  const CsvTable c = checked(text_of([&](std::ostream& o) { completeness_csv(d, tables, o); }),
                             {"gauge", "label", "year", "intact_months", "covered"});
  // One row per gauge per window year: 6 × 12 = 72.
  ASSERT_EQ(c.rows.size(), 6u * 12u);
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    // Rows run by gauge, then by year. Row r is gauge r/12 + 1 and year 1950 + r%12, so r = 25 is
    // gauge C in 1951.
    const int gauge = static_cast<int>(r / 12) + 1;
    const int year = integer(c.at(r, "year"));
    EXPECT_EQ(c.at(r, "gauge"), letter(gauge));
    EXPECT_EQ(year, 1950 + static_cast<int>(r % 12));
    EXPECT_EQ(integer(c.at(r, "intact_months")), tables.intact(year, gauge)) << r;
    // Coverage is written as the literal words true and false.
    EXPECT_EQ(c.at(r, "covered"), d.gauges[gauge - 1].span.covers(year) ? "true" : "false") << r;
  }
}

TEST(Tables, PatchedValuesTheirFitAndThePasses) {
  ExportFixture f;
  // Copies the data before patching. The value column must hold the pre-patch values, while the
  // estimate column is checked against what f.data() holds after f.patch().
  const auto copy = std::make_unique<GaugeData>(f.data());
  const GaugeData& before = *copy;
  const PatchResult p = f.patch();
  const DataSetRecord d = f.record();
  auto work = std::make_unique<PatchWork>();
  // Intervals come from the unpatched copy over the patch's own window.
  const PatchIntervals intervals = patch_intervals(before, p.window, *work);
  const CsvTable t = checked(
      text_of([&](std::ostream& o) { patched_csv(d, p, f.data(), intervals, o); }),
      {"gauge", "label", "year", "month", "value", "flag", "estimate", "status", "lower", "upper"});
  // 6 gauges × 12 years × 12 months = 864 rows.
  ASSERT_EQ(t.rows.size(), 6u * 12u * 12u);
  int statuses[3] = {};
  int with_interval = 0;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    // Turns the gauge letter back into its number: 'C' gives 3.
    const int g = t.at(r, "gauge")[0] - 'A' + 1;
    const int year = integer(t.at(r, "year")), month = integer(t.at(r, "month"));
    // Data slots count years from kFirstYear, which is slot 1.
    const int slot = year - kFirstYear + 1;
    const char flag = before.flag(slot, g, month);
    const bool covered = d.gauges[g - 1].span.covers(year);
    // Outside the gauge's own span the value cell is empty, even though an estimate is still
    // written for that month.
    EXPECT_EQ(t.at(r, "value"), covered ? std::to_string(before.value(slot, g, month)) : "") << r;
    // A blank flag ' ' is written as an empty cell, not as a space.
    EXPECT_EQ(t.at(r, "flag"), flag == ' ' ? "" : std::string(1, flag)) << r;
    EXPECT_EQ(integer(t.at(r, "estimate")), f.data().value(slot, g, month)) << r;
    // Lack of coverage wins over any flag. A covered month with a flag counts as estimated.
    const std::string status = !covered ? "not_covered" : flag == ' ' ? "observed" : "estimated";
    EXPECT_EQ(t.at(r, "status"), status) << r;
    // The tallies are indexed 0 observed, 1 estimated and 2 not_covered.
    ++statuses[status == "observed" ? 0 : status == "estimated" ? 1 : 2];
    // Only an estimate of a month in the gauge's own record has an interval.
    const std::optional<Interval> interval =
        status == "estimated" ? intervals.of(g, month, f.data().value(slot, g, month))
                              : std::nullopt;
    EXPECT_EQ(t.at(r, "lower"), interval ? std::to_string(interval->lower) : "") << r;
    EXPECT_EQ(t.at(r, "upper"), interval ? std::to_string(interval->upper) : "") << r;
    with_interval += interval ? 1 : 0;
  }
  EXPECT_EQ(with_interval, 4);
  EXPECT_EQ(statuses[1], 4);
  // All 36 uncovered months belong to gauge C, matching its not_covered cell in the gauges table.
  EXPECT_EQ(statuses[2], 36);

  const CsvTable fit = checked(text_of([&](std::ostream& o) { patch_gauges_csv(d, p, o); }), {"gauge", "label", "observed", "estimated",
                                                        "mean", "standard_deviation", "rms_residual"});
  // p.gauges is in the same gauge order as the rows.
  ASSERT_EQ(fit.rows.size(), 6u);
  for (std::size_t r = 0; r < 6; ++r) {
    const GaugeFit& g = p.gauges[r];
    EXPECT_EQ(integer(fit.at(r, "observed")), g.observed);
    EXPECT_EQ(integer(fit.at(r, "estimated")), g.estimated);
    // same() is used because a NaN statistic is written as an empty cell, which real() reads back
    // as NaN.
    EXPECT_TRUE(same(real(fit.at(r, "mean")), g.mean));
    EXPECT_TRUE(same(real(fit.at(r, "standard_deviation")), g.sd));
    EXPECT_TRUE(same(real(fit.at(r, "rms_residual")), g.residual_rms));
  }
  const CsvTable passes = checked(text_of([&](std::ostream& o) { patch_passes_csv(p, o); }), {"pass", "total_change"});
  // The passes table leaves out p.fill.passes[0], so row r holds pass r + 1.
  ASSERT_EQ(passes.rows.size(), p.fill.passes.size() - 1);
  for (std::size_t r = 0; r < passes.rows.size(); ++r) {
    EXPECT_EQ(integer(passes.at(r, "pass")), p.fill.passes[r + 1].number);
    // This is a plain float comparison, so the total change must come back bit for bit and must
    // not be NaN.
    EXPECT_EQ(real(passes.at(r, "total_change")), p.fill.passes[r + 1].total_change);
  }
}

// Patching makes every gauge's fit a regression except the one without
// spread; its cell is empty.
TEST(Tables, AResidualThatIsNotANumberIsAnEmptyCell) {
  PatchResult p;
  // Two hand-made fits. The fifth values, 0.25 and NaN, are the residuals read back below.
  p.gauges = {{10, 2, 5.0f, 1.0f, 0.25f}, {12, 0, 3.0f, 0.0f, std::nanf("")}};
  ExportFixture f;
  // Only the residual cells matter here, so the header is not checked.
  const CsvTable fit = read_csv(text_of([&](std::ostream& o) { patch_gauges_csv(f.record(), p, o); }));
  // 0.25 is written as its shortest text, not with padding digits.
  EXPECT_EQ(fit.at(0, "rms_residual"), "0.25");
  EXPECT_EQ(fit.at(1, "rms_residual"), "");
}

TEST(Tables, OutliersOfEveryMonthWithTheirStanding) {
  ExportFixture f;
  const std::vector<Classification> months = f.months();
  // With Patched::kNo every row's status must be observed, as checked below.
  const std::vector<OutlierRecord> records = outlier_records(months, f.data(), Patched::kNo);
  const CsvTable t = checked(text_of([&](std::ostream& o) { outliers_csv(f.record(), records, o); }),
                             {"month", "year", "gauge", "label", "value", "flag", "status",
                              "others_mean", "distance", "threshold", "index", "listed"});
  // r walks the table in the same nesting as the loops: months in order, then each month's
  // prescreen outliers in order. Any reordering by the writer fails here.
  std::size_t r = 0;
  bool july_1955 = false;
  for (const Classification& c : months) {
    for (const Outlier& o : c.prescreen.outliers) {
      // Stops before at() can read past the last row.
      ASSERT_LT(r, t.rows.size());
      EXPECT_EQ(integer(t.at(r, "month")), c.analysis.month());
      EXPECT_EQ(integer(t.at(r, "year")), o.year);
      EXPECT_EQ(t.at(r, "gauge"), letter(o.gauge));
      EXPECT_EQ(real(t.at(r, "value")), o.value);
      EXPECT_EQ(t.at(r, "status"), "observed");
      EXPECT_TRUE(same(real(t.at(r, "others_mean")), o.others_mean));
      EXPECT_TRUE(same(real(t.at(r, "distance")), o.distance));
      EXPECT_TRUE(same(real(t.at(r, "threshold")), o.threshold));
      EXPECT_TRUE(same(real(t.at(r, "index")), o.index));
      EXPECT_EQ(t.at(r, "listed"), o.listed ? "true" : "false");
      july_1955 = july_1955 || (o.year == 1955 && c.analysis.month() == 7 && o.gauge == 4 && o.listed);
      ++r;
    }
  }
  // The table holds no rows beyond the outliers.
  EXPECT_EQ(r, t.rows.size());
  EXPECT_TRUE(july_1955) << "the wet July of 1955 is flagged and listed";
}

// After a patch a flagged value that the prescreen flags is an estimate;
// before a patch every flagged value counts as observed.
TEST(Tables, AfterAPatchAValueWithAFlagIsAnEstimate) {
  ExportFixture f;
  Classification c;
  c.analysis = Analysis::one_month(4);
  // The third field of each outlier is the gauge and the second the year. Rows 0 and 2 carry flags
  // in the fixture data, while row 1 stays observed whether or not the data is patched.
  c.prescreen.outliers = {{2, 1951, 1, 50.0f, 10.0f, 40.0f, 20.0f, 100.0f, true},
                          {3, 1952, 1, 60.0f, 10.0f, 50.0f, 20.0f, 150.0f, true},
                          {1, 1950, 3, 70.0f, 10.0f, 60.0f, 20.0f, 200.0f, false}};
  // The same outliers are used in both cases; only the patched setting changes the expected
  // statuses.
  const struct {
    Patched patched;
    const char* status[3];
  } cases[] = {{Patched::kNo, {"observed", "observed", "observed"}},
               {Patched::kYes, {"estimated", "observed", "estimated"}}};
  for (const auto& k : cases) {
    const std::vector<OutlierRecord> r = outlier_records({c}, f.data(), k.patched);
    const CsvTable t = read_csv(text_of([&](std::ostream& o) { outliers_csv(f.record(), r, o); }));
    ASSERT_EQ(t.rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(t.at(i, "status"), k.status[i]) << i;
    EXPECT_EQ(t.at(0, "flag"), "E");  // April 1951 at gauge 1
    EXPECT_EQ(t.at(2, "flag"), "@");  // 1950 lies outside gauge 3's file
  }
}

TEST(Tables, BiplotsAnalysesAndGroups) {
  ExportFixture f;
  AnalysisRecord months = f.analysis(f.averages());
  AnalysisRecord july = f.analysis(f.month(7));
  // Slot 0 holds the all-months analysis and slots 1 to 12 the single months. Unused slots stay
  // null.
  std::array<AnalysisRecord*, kMonths + 1> slots{};
  slots[0] = &months;
  slots[7] = &july;
  match_groupings(slots);
  const std::vector<const AnalysisRecord*> both = {&months, &july};
  const CsvTable b = checked(text_of([&](std::ostream& o) { biplot_csv(both, o); }),
                             {"analysis", "kind", "gauge", "label", "group", "pc1", "pc2",
                              "matched_group"});
  // For each analysis the biplot table holds six station rows, then one row per intact row of the
  // biplot.
  std::size_t r = 0;
  for (const AnalysisRecord* a : both) {
    const Biplot& bp = a->c.biplot;
    ASSERT_EQ(bp.outcome, Biplot::Outcome::kAnalysed);
    const Grouping* g = colouring_grouping(a->c);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->clusters, 3);
    // j is the 1-based gauge number; the arrays are 0-based.
    for (int j = 1; j <= 6; ++j, ++r) {
      EXPECT_EQ(b.at(r, "analysis"), analysis_name(a->c.analysis));
      EXPECT_EQ(b.at(r, "kind"), "station");
      EXPECT_EQ(b.at(r, "label"), a->labels[j - 1]);
      EXPECT_EQ(integer(b.at(r, "group")), g->cluster_of[j - 1]);
      EXPECT_EQ(integer(b.at(r, "matched_group")), matched_group(*a, *g, j));
      if (a == &months) {
        EXPECT_EQ(b.at(r, "matched_group"), b.at(r, "group"));  // the reference
      }
      EXPECT_EQ(real(b.at(r, "pc1")), bp.stations[j - 1].pc1);
      EXPECT_EQ(real(b.at(r, "pc2")), bp.stations[j - 1].pc2);
    }
    for (int i = 1; i <= bp.intact_row_count; ++i, ++r) {
      EXPECT_EQ(b.at(r, "kind"), "row");
      EXPECT_EQ(integer(b.at(r, "label")), bp.row_labels[i - 1]);
      // Row points belong to no group, so their matched group cell is empty.
      EXPECT_EQ(b.at(r, "matched_group"), "");
      EXPECT_EQ(real(b.at(r, "pc1")), bp.rows[i - 1].pc1);
      EXPECT_EQ(real(b.at(r, "pc2")), bp.rows[i - 1].pc2);
    }
  }
  // Nothing follows the rows of the two analyses.
  EXPECT_EQ(r, b.rows.size());

  const CsvTable a = checked(text_of([&](std::ostream& o) { analyses_csv(both, o); }),
                             {"analysis", "first_year", "last_year", "patched", "shifted",
                              "outcome", "rows", "stations", "pc1_component", "pc2_component",
                              "pc1_share", "pc2_share", "biplot_share", "singular_value_1",
                              "singular_value_2", "singular_value_3", "singular_value_4",
                              "singular_value_5", "singular_value_6", "rank_1", "rank_2",
                              "rank_3", "rank_4", "rank_5", "rank_6"});
  ASSERT_EQ(a.rows.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const Biplot& bp = both[k]->c.biplot;
    EXPECT_EQ(a.at(k, "analysis"), k == 0 ? "months" : "month-07");
    EXPECT_EQ(integer(a.at(k, "rows")), bp.intact_row_count);
    EXPECT_EQ(integer(a.at(k, "pc1_component")), bp.first_axis);
    EXPECT_EQ(integer(a.at(k, "pc2_component")), bp.second_axis);
    EXPECT_EQ(real(a.at(k, "pc1_share")), bp.first_share_percent);
    EXPECT_EQ(real(a.at(k, "pc2_share")), bp.second_share_percent);
    EXPECT_EQ(real(a.at(k, "biplot_share")), bp.share_percent);
    // The values in the report's order; rank_j is the size rank of
    // singular_value_j, so the first component is the one ranked 1.
    std::vector<int> by_rank(7, 0);
    for (int j = 1; j <= 6; ++j) {
      EXPECT_EQ(real(a.at(k, "singular_value_" + std::to_string(j))), bp.singular_values[j - 1]);
      const int rank = integer(a.at(k, "rank_" + std::to_string(j)));
      ASSERT_GE(rank, 1);
      ASSERT_LE(rank, 6);
      // A rank given twice overwrites its slot and leaves some other rank at 0, which the loop
      // below catches. Rank 1 is checked through first_axis instead.
      by_rank[static_cast<std::size_t>(rank)] = j;
    }
    for (int rank = 2; rank <= 6; ++rank) {
      ASSERT_NE(by_rank[rank], 0) << "rank " << rank << " given twice";
      // Sizes must not grow as the rank grows; equal values are allowed.
      EXPECT_GE(bp.singular_values[by_rank[rank - 1] - 1], bp.singular_values[by_rank[rank] - 1]);
    }
    // If singular_value_3 is the largest, then rank_3 is 1, by_rank[1] is 3, and first_axis must
    // be 3.
    EXPECT_EQ(by_rank[1], bp.first_axis);
    EXPECT_EQ(by_rank[2], bp.second_axis);
  }

  const CsvTable g = checked(text_of([&](std::ostream& o) { groups_csv(both, o); }),
                             {"analysis", "clusters", "gauge", "label", "group",
                              "min_sum_of_squares", "failed_starts", "matched_group"});
  r = 0;
  for (const AnalysisRecord* an : both) {
    // Each grouping in by_clusters adds six rows, one per gauge.
    for (const Grouping& grouping : an->c.groups.by_clusters) {
      for (int j = 1; j <= 6; ++j, ++r) {
        EXPECT_EQ(integer(g.at(r, "clusters")), grouping.clusters);
        EXPECT_EQ(g.at(r, "gauge"), letter(j));
        EXPECT_EQ(integer(g.at(r, "group")), grouping.cluster_of[j - 1]);
        // The grouping's sum of squares and failed starts are repeated on every gauge row.
        EXPECT_EQ(real(g.at(r, "min_sum_of_squares")), grouping.total_within_ss);
        EXPECT_EQ(integer(g.at(r, "failed_starts")), grouping.empty_cluster_faults);
        EXPECT_EQ(integer(g.at(r, "matched_group")), matched_group(*an, grouping, j));
      }
    }
  }
  EXPECT_EQ(r, g.rows.size());
}

TEST(Tables, AnAnalysisWithoutBiplotHasARowWithoutNumbers) {
  ExportFixture f;
  AnalysisRecord none = f.analysis(f.month(1));
  // A default Biplot has no rows. The analyses row must then say no_rows and leave biplot_share
  // empty.
  none.c.biplot = Biplot{};  // no rows
  none.c.groups = Groupings{};
  const std::vector<const AnalysisRecord*> list = {&none};
  const CsvTable a = read_csv(text_of([&](std::ostream& o) { analyses_csv(list, o); }));
  ASSERT_EQ(a.rows.size(), 1u);
  EXPECT_EQ(a.at(0, "outcome"), "no_rows");
  EXPECT_EQ(a.at(0, "biplot_share"), "");
  // With no biplot and no groupings, the other two tables have no rows at all.
  EXPECT_EQ(read_csv(text_of([&](std::ostream& o) { biplot_csv(list, o); })).rows.size(), 0u);
  EXPECT_EQ(read_csv(text_of([&](std::ostream& o) { groups_csv(list, o); })).rows.size(), 0u);
}

}  // namespace
}  // namespace tovrin
