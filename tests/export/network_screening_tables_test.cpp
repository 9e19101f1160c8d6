// The screening's tables of the network mode: each row holds the values it
// came from, the gauge named by its line.
#include "export/network_screening_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "csv_reader.h"
#include "network/network_fixture.h"
#include "numeric/convert.h"
#include "support/random_numbers.h"

namespace tovrin {
namespace {

using testing::made_gauge;
using testing::read_csv;

// Ten gauges on lines 3, 5, 7, ...: one rainfall series at levels of their
// own, a little noise, and one planted value.
NetworkData ten_gauges() {
  std::vector<NetworkGauge> gauges;
  for (int g = 0; g < 10; ++g) {
    gauges.push_back(made_gauge(3 + 2 * g, 1970, 15, [g](int t) {
      testing::Random shared(static_cast<std::uint64_t>(t) + 7);
      testing::Random own(testing::mix_seed(static_cast<std::uint64_t>(t), g + 1));
      return trunc_to_int((1.0 + 0.3 * g) * (100.0 + 900.0 * shared.uniform()) *
                              (0.85 + 0.3 * own.uniform()));
    }));
  }
  gauges[4].values[40] *= 6;
  gauges[4].flags[41] = '@';
  return testing::network_of(std::move(gauges));
}

TEST(NetworkScreeningTables, HoldTheValuesTheyCameFrom) {
  const NetworkData d = ten_gauges();
  const Neighbourhoods hoods = find_neighbours(d, d.window, NeighbourOptions{}, 2);

  std::ostringstream completeness;
  network_completeness_csv(d, network_completeness(d, YearWindow::of(1969, 1984)), completeness);
  const auto c = read_csv(completeness.str());
  ASSERT_TRUE(c.well_formed);
  EXPECT_EQ(c.header, (std::vector<std::string>{"gauge", "label", "year", "intact_months",
                                                "covered"}));
  ASSERT_EQ(c.rows.size(), 10u * 16u);
  EXPECT_EQ(c.rows[0], (std::vector<std::string>{"3", "G3", "1969", "0", "false"}));
  EXPECT_EQ(c.rows[4 * 16 + 4], (std::vector<std::string>{"11", "G1", "1973", "11", "true"}));

  const NetworkOutliers outliers = screen_network(d, hoods, true, 2);
  std::ostringstream text;
  network_outliers_csv(d, outliers, text);
  const auto o = read_csv(text.str());
  ASSERT_TRUE(o.well_formed);
  EXPECT_EQ(o.header, (std::vector<std::string>{"gauge", "label", "year", "month", "value",
                                                "neighbours_mean", "distance", "threshold",
                                                "index", "neighbours", "ratio"}));
  ASSERT_EQ(o.rows.size(), outliers.flagged.size());
  std::size_t planted = o.rows.size();
  for (std::size_t r = 0; r < o.rows.size(); ++r) {
    const NetworkOutlier& x = outliers.flagged[r];
    EXPECT_EQ(o.at(r, "gauge"), std::to_string(d.gauge(x.gauge).line));
    EXPECT_EQ(std::strtof(o.at(r, "index").c_str(), nullptr), x.index);
    EXPECT_EQ(std::strtof(o.at(r, "neighbours_mean").c_str(), nullptr), x.neighbours_mean);
    EXPECT_EQ(std::strtof(o.at(r, "ratio").c_str(), nullptr), x.ratio);
    if (x.gauge == 4 && x.year == 1973 && x.month == 5) planted = r;
  }
  ASSERT_LT(planted, o.rows.size());
  EXPECT_EQ(o.at(planted, "neighbours"), "9");
  EXPECT_EQ(o.at(planted, "value"), std::to_string(d.gauge(4).values[40]));

  const NetworkGroups groups = group_network(d, patch_network(d, hoods, 2));
  std::ostringstream g, b, a;
  network_groups_csv(d, groups, g);
  network_biplot_csv(d, groups, b);
  network_analyses_csv(groups, a);
  const auto gt = read_csv(g.str());
  ASSERT_EQ(gt.rows.size(), 10u * 7u);  // 8 groups down to 2
  EXPECT_EQ(gt.rows[0][0], "months");
  EXPECT_EQ(gt.rows[0][1], "8");
  EXPECT_EQ(gt.rows[9][2], "21");
  EXPECT_EQ(gt.rows[69][1], "2");
  const auto bt = read_csv(b.str());
  ASSERT_EQ(bt.rows.size(), 10u + 12u);
  EXPECT_EQ(bt.at(0, "group"), std::to_string(groups.shown()->cluster_of[0]));
  EXPECT_EQ(bt.at(0, "matched_group"), bt.at(0, "group"));  // its own reference
  EXPECT_EQ(gt.at(9, "matched_group"), gt.at(9, "group"));
  EXPECT_EQ(bt.at(10, "kind"), "row");
  EXPECT_EQ(bt.at(10, "label"), "1");
  EXPECT_EQ(std::strtof(bt.at(3, "pc1").c_str(), nullptr), groups.analysis.biplot.stations[3].pc1);
  const auto at = read_csv(a.str());
  ASSERT_EQ(at.rows.size(), 1u);
  EXPECT_EQ(at.header.size(), 13u + 10u + 10u);  // ten stations, twelve months: ten values, ten ranks
  EXPECT_EQ(at.at(0, "rank_" + std::to_string(groups.analysis.biplot.first_axis)), "1");
  EXPECT_EQ(at.at(0, "outcome"), "analysed");
  EXPECT_EQ(at.at(0, "rows"), "12");
  EXPECT_EQ(at.at(0, "stations"), "10");
  EXPECT_EQ(at.at(0, "patched"), "true");
}

}  // namespace
}  // namespace tovrin
