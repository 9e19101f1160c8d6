// Classification of the stations (gauges): the outlier prescreen of one
// calendar month, the biplot analysis and the grouping of the stations by
// k-means.  classify computes a Classification; write_classification turns
// it into the report section and the console lines.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "classify/work.h"
#include "input/gauge_data.h"
#include "numeric/matrix.h"

namespace tovrin {

using Labels = std::array<std::string, kMaxGauges>;

// shift: whether each row is centred on its mean before the decomposition
// (the answer 0 to the shift question, or any other answer).
enum class Shift { kNone, kAboutMean };

// month: what the matrix holds.  Stations versus months (month 0): twelve
// rows of monthly averages.  One month (month 1..12): that calendar month
// over the years of the window, with the outlier prescreen first.
class Analysis {
 public:
  static constexpr Analysis stations_versus_months() { return Analysis(0); }
  static constexpr Analysis one_month(int month) { return Analysis(month); }
  bool is_one_month() const { return month_ != 0; }
  int month() const { return month_; }  // 0 for stations versus months

 private:
  explicit constexpr Analysis(int month) : month_(month) {}
  int month_;
};

// A value of one year that lies far from the other present values of that
// year: |value - others_mean| > threshold, twice the spread of the year's
// present values.  The report lists it when |value - mean| > 100, the mean
// being that of all the year's present values.
struct Outlier {
  int row = 0;    // row of the matrix (1..row_count)
  int year = 0;   // its label
  int gauge = 0;  // 1..gauge_count
  float value = 0.0f;
  float others_mean = 0.0f;  // mean of the other present values of the year
  float distance = 0.0f;     // |value - others_mean|
  float threshold = 0.0f;    // 2 s
  float index = 0.0f;        // 100 (distance - threshold) / threshold
  bool listed = false;       // whether the report lists the year for it
};

// The prescreen of one month: the intact years (every year once the data
// are patched) and the flagged values in row and gauge order.
struct Prescreen {
  int intact_years = 0;
  std::vector<Outlier> outliers;
};

// A station's or a row's point in the biplot, as the report prints it.
struct BiplotPoint {
  float pc1 = 0.0f;
  float pc2 = 0.0f;
};

// The biplot of the intact rows.  Without an intact row or with a single
// station there is no analysis, only its reason.
struct Biplot {
  enum class Outcome { kAnalysed, kNoRows, kOneStation };
  Outcome outcome = Outcome::kNoRows;
  int intact_row_count = 0;     // rows analysed
  std::vector<int> row_labels;  // their labels (years, or month numbers)
  // Their values, intact_row_count x gauge_count column-major, as published.
  std::vector<float> data;
  int first_axis = 1;  // the two components shown
  int second_axis = 1;
  float share_percent = 0.0f;          // their share of the total sum of squares, in percent
  float first_share_percent = 0.0f;    // the share of the first component alone, in percent
  float second_share_percent = 0.0f;   // the share of the second component alone, in percent
  std::vector<float> singular_values;  // the gauge_count singular values, unordered
  float station_scale = 0.0f;          // the scale of the station points
  std::vector<BiplotPoint> stations;   // gauge_count points
  std::vector<BiplotPoint> rows;       // intact_row_count points
};

// The best grouping of the stations into K clusters.
struct Grouping {
  int clusters = 0;              // K
  float total_within_ss = 0.0f;  // its total within-cluster sum of squares
  std::vector<int> cluster_of;   // the cluster (1..K) of each station
  int empty_cluster_faults = 0;  // k-means runs of this K that left a cluster empty
};

// The groupings for K from min(gauge_count - 1, 4) down to 2; none with
// fewer than three stations.
struct Groupings {
  bool too_few_stations = false;
  std::vector<Grouping> by_clusters;
};

struct Classification {
  Analysis analysis = Analysis::stations_versus_months();
  int row_count = 0;
  int gauge_count = 0;
  int first_label = 0;        // label of row 1
  std::vector<float> values;  // the matrix classified, row_count x gauge_count column-major
  Prescreen prescreen;        // one month only
  Biplot biplot;
  Groupings groups;  // only when there is a biplot
};

// Classifies rows 1..values.rows, gauges 1..values.cols of `values` (a
// value below -900.0 is missing); row i is labelled first_label + i - 1.
// Only rows without a missing value enter the analysis.  Uses `work` for its
// storage.  Requires values.rows <= 200 and values.cols <= 20.
Classification classify(ClassifyWork& work, CFMatrix values, int first_label, Analysis analysis,
                        Patched patched, Shift shift);

// Adds the values the prescreen flagged to the counts per gauge.
void add_outlier_counts(const Classification& c, std::array<int, kMaxGauges>& counts);

// Writes the classification's section of the report (the prescreen of a
// month, the biplot with its data and plots, the groupings) and its console
// lines (a month's intact-year count and its warning).
void write_classification(const Classification& c, const Labels& labels, std::ostream& report,
                          std::ostream& console);

}  // namespace tovrin
