#include "classify/report.h"

#include <algorithm>
#include <vector>

#include "plot/scatter.h"
#include "text/layout.h"

namespace tovrin {

namespace {

const fmt::Layout kSkipLines{"(//)"};
const fmt::Layout kIntactCount{"(' The number of intact years and of stations'/2I7/)"};
const fmt::Layout kNotEnough{"(' Not enough data : nyear =',I3,' nstat=',I3)"};
const fmt::Layout kOutlierHeading{
    "(//' Possible outliers identified by prescreening of UNSTANDARDIZED values for'//"
    "' YEAR  INDEX ',8(A8)/1(13X,8(A8)/))"};
const fmt::Layout kOutlierYear{"(I5,F6.0,' |',8(F7.0,A1),1(/1(13X,8(F7.0,A1))))"};

const fmt::Layout kMonthHeading{"(58X,' OUTPUT FOR MONTH ',I2)"};
const fmt::Layout kStationsHeading{"(/' THE TWO BIG PRINCIPAL COMPONENTS FOR STATIONS :'/)"};
const fmt::Layout kPoint{"(4X,A1,5X,2F12.4)"};
const fmt::Layout kNumberedPoint{"(I5,5X,2F12.4)"};
const fmt::Layout kLargestTwo{"(//' THE LARGEST TWO SINGULAR VALUES ARE:'//2F12.2//)"};
const fmt::Layout kAllValues{"(' THE UNORDERED LIST OF SINGULAR VALUES IS:'//1(8F10.2/))"};
const fmt::Layout kPercentage{
    "(F7.2,' IS THE PERCENTAGE OF THE TOTAL VARIANCE '/"
    "' EXPRESSED BY THE FIRST 2 SINGULAR VALUES IN THE BIPLOT'/)"};
const fmt::Layout kYearsHeading{"(' THE TWO BIG PRINCIPAL COMPONENTS FOR THE YEARS :'/)"};
const fmt::Layout kTextThenBlank{"(A/)"};
const fmt::Layout kPublishHeading{"(//' PUBLISH THE DATA USED IN COMPUTING THE BIPLOT'/)"};
const fmt::Layout kLabels{"(1(8X,9(A8)))"};
const fmt::Layout kLetters{"(1(8X,9(5X,A1,2X)))"};
const fmt::Layout kDataRow{"(I5,A3,9F8.0/1(8X,9F8.0))"};
const fmt::Layout kNumberedDataRow{"(I5,I3,9F8.0/1(8X,9F8.0))"};
const fmt::Layout kMonthPage{"(A1,57X,' OUTPUT FOR MONTH ',I2)"};
const fmt::Layout kTextPage{"(A1,A)"};

const fmt::Layout kClustersAndMinimum{"(I6,G15.4)"};
const fmt::Layout kLetterRow{"(/' LABEL ',20(2X,A1))"};
const fmt::Layout kGroupRow{"(' GROUP ',20I3//)"};

constexpr char kFormFeed = '\f';
constexpr char kUnflaggedMark = ' ';  // an unflagged value
constexpr char kFlaggedMark = '*';    // a flagged value

// The month heading that a month's section repeats; nothing for stations
// versus months.
void month_heading(std::ostream& report, Analysis analysis) {
  if (analysis.is_one_month()) fmt::write(report, kMonthHeading, {analysis.month()});
}

void empty_lines(std::ostream& report, int n) {
  for (int k = 0; k < n; ++k) fmt::write_list(report, {});
}

float value_at(const Classification& c, int i, int j) {
  return c.values[static_cast<std::size_t>((j - 1) * c.row_count + (i - 1))];
}

void write_title(std::ostream& report, Analysis analysis) {
  fmt::write_list(report, {});
  if (analysis.is_one_month()) {
    month_heading(report, analysis);
  } else {
    fmt::write_list(
        report, {" STATIONS CLASSIFIED VERSUS MONTHS (YEARS AVERAGED)  **********************"});
  }
}

// Stands in for the analysis when there is nothing to decompose, and closes
// the section as the grouping would.
void write_no_analysis(const Classification& c, std::ostream& report) {
  if (c.biplot.outcome == Biplot::Outcome::kNoRows) {
    fmt::write_list(report, {c.analysis.is_one_month()
                               ? " NO INTACT YEARS - CANNOT COMPUTE THE BIPLOT"
                               : " NO MONTHLY AVERAGES TO CLASSIFY - CANNOT COMPUTE THE BIPLOT"});
  } else {
    fmt::write_list(report, {" LESS THAN TWO STATIONS - CANNOT COMPUTE THE BIPLOT"});
  }
  empty_lines(report, 2);
  fmt::write_list(report, {kDashLine});
}

void write_point(std::ostream& report, int i, char letter, const BiplotPoint& p) {
  if (i <= kLetteredRows) {
    fmt::write(report, kPoint, {letter, p.pc1, p.pc2});
  } else {
    fmt::write(report, kNumberedPoint, {i, p.pc1, p.pc2});
  }
}

// One character plot of a set of points: pc2 against pc1, lettered in
// point order (stations in upper case, rows in lower case).
void plot_points(const std::vector<BiplotPoint>& points, int letter_case, std::ostream& report) {
  const int n = static_cast<int>(points.size());
  std::vector<float> xy(2 * points.size());
  for (int i = 0; i < n; ++i) {
    xy[static_cast<std::size_t>(i)] = points[static_cast<std::size_t>(i)].pc1;
    xy[static_cast<std::size_t>(n + i)] = points[static_cast<std::size_t>(i)].pc2;
  }
  const int y_columns[1] = {2};
  report_scatter_plot(xy.data(), n, 2, n, 2, y_columns, 1, 1, report, letter_case);
}

// The page heading and the two scatter plots.
void write_biplots(const Classification& c, std::ostream& report) {
  if (c.analysis.is_one_month()) {
    fmt::write(report, kMonthPage, {kFormFeed, c.analysis.month()});
  } else {
    fmt::write(report, kTextPage, {kFormFeed, " OUTPUT FOR STATIONS VERSUS MONTHS "});
  }
  fmt::write_list(report, {" THE BIPLOT FOR THE STATIONS ", kDashLine});
  plot_points(c.biplot.stations, 1, report);
  const char* rows_title = c.analysis.is_one_month() ? " THE BIPLOT FOR THE YEARS    "
                                                     : " THE BIPLOT FOR THE MONTHS   ";
  fmt::write_list(report, {rows_title, kDashLine});
  plot_points(c.biplot.rows, 2, report);
  empty_lines(report, 3);
}

void write_grouping(const Grouping& g, int gauge_count, std::ostream& report) {
  for (int k = 0; k < g.empty_cluster_faults; ++k) {
    fmt::write_list(report, {"IFAULT = 1 - RETURNING FROM STATEMENT 100"});
  }
  fmt::write_list(report, {kDashLine});
  fmt::write_list(report, {});
  fmt::write_list(report, {" NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES"});
  fmt::write_list(report, {});
  fmt::write(report, kClustersAndMinimum, {g.clusters, g.total_within_ss});
  fmt::write_list(report, {});
  fmt::write_list(report, {" CLUSTER MEMBERSHIP OF EACH STATION"});
  std::vector<fmt::Item> items;
  items.reserve(static_cast<std::size_t>(gauge_count));
  for (int j = 1; j <= gauge_count; ++j) items.emplace_back(station_letter(j));
  fmt::write(report, kLetterRow, items);
  const std::vector<fmt::Item> groups(g.cluster_of.begin(), g.cluster_of.end());
  fmt::write(report, kGroupRow, groups);
  fmt::write_list(report, {});
}

}  // namespace

void write_intact_years(int count, int gauge_count, std::ostream& report, std::ostream& console) {
  fmt::write(report, kSkipLines, {});
  fmt::write(report, kIntactCount, {count, gauge_count});
  fmt::write(console, kIntactCount, {count, gauge_count});
  if (count < gauge_count) {
    fmt::write(report, kNotEnough, {count, gauge_count});
    fmt::write(console, kNotEnough, {count, gauge_count});
  }
}

void write_outliers(const Classification& c, const Labels& labels, std::ostream& report) {
  std::vector<fmt::Item> items;
  items.reserve(2 + 2 * static_cast<std::size_t>(c.gauge_count));
  for (int j = 1; j <= c.gauge_count; ++j) items.emplace_back(labels[j - 1]);
  fmt::write(report, kOutlierHeading, items);
  fmt::write_list(report, {});
  char marks[kMaxGauges];
  int marked_row = 0;
  for (const Outlier& o : c.prescreen.outliers) {
    if (o.row != marked_row) {
      std::fill(marks, marks + kMaxGauges, kUnflaggedMark);
      marked_row = o.row;
    }
    marks[o.gauge - 1] = kFlaggedMark;
    if (!o.listed) continue;
    items.clear();
    items.emplace_back(o.year);
    items.emplace_back(o.index);
    for (int l = 1; l <= c.gauge_count; ++l) {
      items.emplace_back(value_at(c, o.row, l));
      items.emplace_back(marks[l - 1]);
    }
    fmt::write(report, kOutlierYear, items);
  }
  if (c.prescreen.outliers.empty()) fmt::write_list(report, {" NO OUTLIERS FOUND"});
}

// The station points, the singular values with the percentage, and the row
// points.
void write_components(const Classification& c, std::ostream& report) {
  const Biplot& b = c.biplot;
  fmt::write(report, kStationsHeading, {});
  for (int i = 1; i <= c.gauge_count; ++i) {
    fmt::write(report, kPoint, {station_letter(i), b.stations[i - 1].pc1, b.stations[i - 1].pc2});
  }
  fmt::write(report, kLargestTwo, {b.singular_values[b.first_axis - 1], b.singular_values[b.second_axis - 1]});
  const std::vector<fmt::Item> values(b.singular_values.begin(), b.singular_values.end());
  fmt::write(report, kAllValues, values);
  empty_lines(report, 2);
  fmt::write(report, kPercentage, {b.share_percent});
  fmt::write_list(report, {});
  if (c.analysis.is_one_month()) {
    month_heading(report, c.analysis);
    fmt::write(report, kYearsHeading, {});
  } else {
    fmt::write(report, kTextThenBlank, {" THE TWO BIG PRINCIPAL COMPONENTS FOR THE MONTHS :"});
  }
  for (int i = 1; i <= b.intact_row_count; ++i) {
    write_point(report, i, i <= kLetteredRows ? row_letter(i) : ' ', b.rows[i - 1]);
  }
}

// The data used, as they are in the analysis matrix.
void write_published_data(const Classification& c, const Labels& labels, std::ostream& report) {
  const Biplot& b = c.biplot;
  month_heading(report, c.analysis);
  fmt::write(report, kPublishHeading, {});
  std::vector<fmt::Item> items;
  items.reserve(2 + static_cast<std::size_t>(c.gauge_count));
  for (int j = 1; j <= c.gauge_count; ++j) items.emplace_back(labels[j - 1]);
  fmt::write(report, kLabels, items);
  fmt::write_list(report, {});
  items.clear();
  for (int j = 1; j <= c.gauge_count; ++j) items.emplace_back(station_letter(j));
  fmt::write(report, kLetters, items);
  fmt::write_list(report, {});
  for (int i = 1; i <= b.intact_row_count; ++i) {
    items.clear();
    items.emplace_back(b.row_labels[i - 1]);
    if (i <= kLetteredRows) {
      items.emplace_back(row_letter(i));
    } else {
      items.emplace_back(i);
    }
    for (int j = 1; j <= c.gauge_count; ++j) items.emplace_back(b.data[(j - 1) * b.intact_row_count + (i - 1)]);
    fmt::write(report, i <= kLetteredRows ? kDataRow : kNumberedDataRow, items);
  }
  fmt::write_list(report, {});
}

void write_groupings(const Classification& c, std::ostream& report) {
  month_heading(report, c.analysis);
  if (c.groups.too_few_stations) {
    fmt::write_list(report, {" LESS THAN TWO GROUPS - CANNOT CALL KMEANS"});
    return;
  }
  for (const Grouping& g : c.groups.by_clusters) write_grouping(g, c.gauge_count, report);
  empty_lines(report, 2);
  fmt::write_list(report, {kDashLine});
}

void write_prescreen(const Classification& c, const Labels& labels, std::ostream& report,
                     std::ostream& console) {
  write_intact_years(c.prescreen.intact_years, c.gauge_count, report, console);
  write_outliers(c, labels, report);
}

void write_analysis(const Classification& c, const Labels& labels, std::ostream& report) {
  write_title(report, c.analysis);
  if (c.biplot.outcome != Biplot::Outcome::kAnalysed) {
    write_no_analysis(c, report);
    return;
  }
  write_components(c, report);
  write_published_data(c, labels, report);
  write_biplots(c, report);
  write_groupings(c, report);
}

void write_classification(const Classification& c, const Labels& labels, std::ostream& report,
                          std::ostream& console) {
  if (c.analysis.is_one_month()) write_prescreen(c, labels, report, console);
  write_analysis(c, labels, report);
}

}  // namespace tovrin
