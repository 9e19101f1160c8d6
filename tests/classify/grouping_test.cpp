#include "classify/grouping.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classify/biplot.h"
#include "classify/report.h"
#include "classify_fixture.h"

namespace tovrin {
namespace {

using testing::blanks;
using testing::fill_analysis;
using testing::lines_of;

// The choice among the three tries of one K, with scripted tries: which
// tries run (in order, the rerun last) and the best total reported.
TEST(BestOfThree, LaterTryWinsTiesFailedTriesNeverWinAndTheBestIsRunAgain) {
  struct Case {
    const char* what;
    TryResult tries[3];
    std::vector<int> runs;
    float best_total;
  };
  const Case cases[] = {
      {"first strictly best", {{5, 0}, {7, 0}, {9, 0}}, {1, 2, 3, 1}, 5},
      {"tie of first and second", {{5, 0}, {5, 0}, {9, 0}}, {1, 2, 3, 2}, 5},
      {"tie of second and third", {{9, 0}, {5, 0}, {5, 0}}, {1, 2, 3}, 5},
      {"not converged still counts", {{3, 2}, {4, 0}, {5, 0}}, {1, 2, 3, 1}, 3},
      {"every total above 1.0E10", {{2e10f, 0}, {3e10f, 0}, {4e10f, 0}}, {1, 2, 3}, 1e10f},
      {"exactly 1.0E10 is a best try", {{1e10f, 0}, {3e10f, 0}, {4e10f, 0}}, {1, 2, 3, 1}, 1e10f},
      {"empty cluster with a stale total", {{0, 1}, {5, 0}, {7, 0}}, {1, 2, 3, 2}, 5},
      {"empty cluster in every try", {{0, 1}, {0, 1}, {0, 1}}, {1, 2, 3}, 1e10f},
  };
  for (const Case& c : cases) {
    std::vector<int> runs;
    const float best_total = best_of_three([&](int try_number) {
      runs.push_back(try_number);
      return c.tries[try_number - 1];
    });
    EXPECT_EQ(runs, c.runs) << c.what;
    EXPECT_EQ(best_total, c.best_total) << c.what;
  }
}

// Ranks the stations of the analysis matrix as biplot_analysis would, groups
// them and writes the groupings as the report shows them.
std::string group(ClassifyWork& w, int intact_row_count, int gauge_count, int month) {
  centre_rows(w, intact_row_count, gauge_count, Shift::kNone);
  Classification c = testing::classification(
      month == 0 ? Analysis::stations_versus_months() : Analysis::one_month(month), gauge_count);
  c.groups = group_stations(w, intact_row_count, gauge_count);
  std::ostringstream report;
  write_groupings(c, report);
  return report.str();
}

const std::string kDashes = " --------------------------------------------------\n";

TEST(GroupStations, TwoStationsOnlyTheMessage) {
  auto w = testing::new_work();
  fill_analysis(*w, {{1, 2}, {3, 4}, {5, 6}}, 1950);
  EXPECT_EQ(group(*w, 3, 2, 5),
            blanks(58) + " OUTPUT FOR MONTH  5\n  LESS THAN TWO GROUPS - CANNOT CALL KMEANS\n");
  EXPECT_EQ(group(*w, 3, 2, 0), "  LESS THAN TWO GROUPS - CANNOT CALL KMEANS\n");
}

// Stations (4,0,0), (0,2,0), (0,0,1) ranked 3, 2, 1 by their spreads.  Tries 1
// and 3 seed with stations 3 and 1 and end with {2,3} {1}; try 2 seeds with 3
// and 2 and moves station 3 to end with {1} {2,3}.  All three total 2.5, so the
// third is the best and its membership is reported.
TEST(GroupStations, ThreeStationsGiveTwoClustersOnly) {
  auto w = testing::new_work();
  fill_analysis(*w, {{4, 0, 0}, {0, 2, 0}, {0, 0, 1}}, 1950);
  EXPECT_EQ(group(*w, 3, 3, 5), blanks(58) + " OUTPUT FOR MONTH  5\n" + kDashes +
                                " \n"
                                "  NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES\n"
                                " \n"
                                "     2      2.500    \n"
                                " \n"
                                "  CLUSTER MEMBERSHIP OF EACH STATION\n"
                                "\n"
                                " LABEL   A  B  C\n"
                                " GROUP   2  1  1\n"
                                " \n"
                                " \n"
                                " \n" +
                                kDashes);
}

TEST(GroupStations, BlocksFromFourClustersDownToTwo) {
  struct Case {
    int gauge_count;
    std::vector<std::string> counts;
  };
  const Case cases[] = {
      {4, {"     3", "     2"}},
      {5, {"     4", "     3", "     2"}},
      {7, {"     4", "     3", "     2"}},
  };
  auto w = testing::new_work();
  fill_analysis(*w, {{1, 9, 2, 8, 3, 7, 4}, {5, 5, 6, 1, 0, 2, 9}, {2, 4, 8, 16, 32, 64, 1}},
                1950);
  for (const Case& c : cases) {
    std::vector<std::string> counts;
    const std::vector<std::string> lines = lines_of(group(*w, 3, c.gauge_count, 0));
    for (std::size_t k = 0; k + 2 < lines.size(); ++k) {
      if (lines[k] == "  NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES") {
        counts.push_back(lines[k + 2].substr(0, 6));
      }
    }
    EXPECT_EQ(counts, c.counts) << c.gauge_count << " stations";
  }
}

// Stations that are all the same point put every station nearest the first
// centre, so each try ends with an empty cluster and leaves the within-cluster
// sums as the last call left it.  No try is best: 1.0E10 is reported, not the
// stale total.
TEST(GroupStations, EmptyClusterInEveryTryReportsNoMinimum) {
  auto w = testing::new_work();
  fill_analysis(*w, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 1950);
  for (float& x : w->within_ss) x = 0.5f;  // left by an earlier month
  const std::string fault = " IFAULT = 1 - RETURNING FROM STATEMENT 100\n";
  const std::string block_tail =
      " \n"
      "  CLUSTER MEMBERSHIP OF EACH STATION\n"
      "\n"
      " LABEL   A  B  C  D\n"
      " GROUP   1  1  1  1\n"
      " \n";
  EXPECT_EQ(group(*w, 3, 4, 9), blanks(58) + " OUTPUT FOR MONTH  9\n" + fault + fault + fault +
                                kDashes +
                                " \n"
                                "  NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES\n"
                                " \n"
                                "     3     0.1000E+11\n" +
                                block_tail + fault + fault + fault + kDashes +
                                " \n"
                                "  NUMBER OF CLUSTERS & MINIMUM SUM-OF-SQUARES\n"
                                " \n"
                                "     2     0.1000E+11\n" +
                                block_tail + " \n \n" + kDashes);
}

}  // namespace
}  // namespace tovrin
