// The network patch: equal to menu choice 2 where they meet, the same for
// every number of threads, and nothing invented outside a neighbour's record.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "network/network_fixture.h"
#include "network/network_patch.h"
#include "patch/patch.h"

namespace tovrin {
namespace {

using testing::gauge_data;
using testing::network_data;

// Builds a synthetic network whose records all start in 1931, from the given gauge count, years,
// share of missing months and seed; each case below passes its own seed (17 plus its gauge count),
// so its network differs from the other cases'.
testing::SyntheticNetwork synthetic(int gauges, int years, double missing, std::uint64_t seed) {
  testing::SyntheticOptions o;
  o.gauges = gauges;
  o.first_year = 1931;
  o.years = years;
  o.missing_share = missing;
  o.seed = seed;
  return testing::make_synthetic_network(o);
}

// A few quality flags besides the generator's "@": not intact, so estimated.
void flag_some(NetworkData& data) {
  // Each gauge starts at month index line × 7 and steps 97 months, so gauges on different lines
  // get different months flagged; a gauge whose start lies past its record gets no flag.
  for (NetworkGauge& g : data.gauges) {
    for (std::size_t k = static_cast<std::size_t>(g.line) * 7; k < g.flags.size(); k += 97) {
      g.flags[k] = "E+*"[k % 3];
    }
  }
}

// With each gauge's neighbours set to all the others, the network patch must give the same values
// and fit as rough_patch over the same window.
TEST(NetworkPatch, EqualsTheRoughPatchWhenEveryGaugeNeighboursAllTheOthers) {
  static const struct {
    int gauges, years;
    double missing;
    int first_year, last_year;  // the window
  } cases[] = {
      {2, 12, 0.05, 1931, 1942},
      {7, 40, 0.10, 1931, 1970},
      {12, 60, 0.03, 1941, 1980},  // a window inside the records
      {20, 45, 0.20, 1931, 1975},
  };
  for (const auto& c : cases) {
    NetworkData net = network_data(synthetic(c.gauges, c.years, c.missing, 17 + c.gauges));
    flag_some(net);
    const YearWindow window = YearWindow::of(c.first_year, c.last_year);

    auto data = gauge_data(net);
    // rough_patch needs a work area, which is created zeroed here.
    auto work = make_zeroed<PatchWork>();
    const PatchResult rough = rough_patch(*data, window, *work);

    NeighbourOptions options;
    // most = gauges − 1 with an overlap of one year lets every other gauge in, which is the
    // condition under which the two patches must meet.
    options.most = c.gauges - 1;
    options.min_overlap_years = 1;
    const Neighbourhoods hoods = find_neighbours(net, window, options, 3);
    const NetworkPatch patched = patch_network(net, hoods, 3);
    for (int gauge = 1; gauge <= c.gauges; ++gauge) {
      const GaugePatch& p = patched.gauges[static_cast<std::size_t>(gauge - 1)];
      ASSERT_TRUE(p.patched);
      EXPECT_EQ(p.neighbours, c.gauges - 1);
      EXPECT_EQ(p.years, window);
      // Mismatches are counted rather than asserted month by month, so a failing gauge gives one
      // message with its count. The comparison is against the values held in data after
      // rough_patch.
      int differ = 0;
      for (int year = c.first_year; year <= c.last_year; ++year) {
        for (int m = 1; m <= kMonths; ++m) {
          differ += p.value(year, m) != data->value(year_slot(year), gauge, m);
        }
      }
      EXPECT_EQ(differ, 0) << c.gauges << " gauges, gauge " << gauge;
      const GaugeFit& want = rough.gauges[static_cast<std::size_t>(gauge - 1)];
      EXPECT_EQ(p.fit.observed, want.observed);
      EXPECT_EQ(p.fit.estimated, want.estimated);
      // The floats are compared as bits, so agreement must be exact with no tolerance.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(p.fit.mean), std::bit_cast<std::uint32_t>(want.mean));
      EXPECT_EQ(std::bit_cast<std::uint32_t>(p.fit.residual_rms),
                std::bit_cast<std::uint32_t>(want.residual_rms));
    }
  }
}

// Everything the network computed, as bits, for comparing runs.
std::vector<std::uint64_t> fingerprint(const Neighbourhoods& hoods, const NetworkPatch& patch) {
  std::vector<std::uint64_t> bits;
  for (const auto& list : hoods.of) {
    bits.push_back(list.size());
    for (const Neighbour& n : list) {
      bits.push_back(static_cast<std::uint64_t>(n.index));
      bits.push_back(std::bit_cast<std::uint64_t>(n.correlation));
      bits.push_back(static_cast<std::uint64_t>(n.common_months));
      // A gauge without coordinates adds the bits of −1.0, so a missing distance still takes a
      // slot and keeps the later entries aligned.
      bits.push_back(std::bit_cast<std::uint64_t>(n.distance_km.value_or(-1.0)));
    }
  }
  // Problems enter only through a hash of their message.
  for (const Problem& p : hoods.problems) bits.push_back(std::hash<std::string>{}(p.message));
  for (const GaugePatch& g : patch.gauges) {
    bits.push_back(g.patched);
    bits.push_back(static_cast<std::uint64_t>(g.neighbours));
    // Each value goes through uint32 first, so a negative value is stored zero-extended rather
    // than sign-extended.
    for (std::int32_t v : g.values) bits.push_back(static_cast<std::uint32_t>(v));
    bits.push_back(std::bit_cast<std::uint32_t>(g.fit.residual_rms));
    bits.push_back(std::bit_cast<std::uint32_t>(g.fit.sd));
  }
  return bits;
}

TEST(NetworkPatch, IsTheSameForEveryNumberOfThreads) {
  testing::SyntheticOptions o;
  o.gauges = 60;
  o.first_year = 1901;
  o.years = 50;
  o.missing_share = 0.08;
  o.south = 40.0, o.north = 46.0, o.west = 0.0, o.east = 8.0;
  o.correlation_km = 100.0;
  // Gauge g spans 1901 + g % 13 to 1950 − g % 9: gauge 15, for example, spans 1903 to 1944. The
  // records therefore start and end at staggered years.
  for (int g = 0; g < o.gauges; ++g) o.spans.push_back({1901 + g % 13, 1950 - g % 9});
  NetworkData net = network_data(testing::make_synthetic_network(o));
  flag_some(net);
  NeighbourOptions options;
  options.most = 8;
  options.radius_km = 400.0;
  std::vector<std::uint64_t> first;
  // The 1-thread run is the reference. It also checks that more than 50 of the 60 gauges were
  // patched, so the later comparisons are not comparing near-empty patches.
  for (int threads : {1, 2, 7}) {
    const Neighbourhoods hoods = find_neighbours(net, net.window, options, threads);
    const NetworkPatch patch = patch_network(net, hoods, threads);
    const std::vector<std::uint64_t> bits = fingerprint(hoods, patch);
    if (first.empty()) {
      first = bits;
      EXPECT_GT(patch.patched_count(), 50);
    } else {
      EXPECT_EQ(bits, first) << threads << " threads";
    }
  }
}

TEST(NetworkPatch, UsesNeighboursOnlyWithinTheirRecordsAndKeepsLonelyGaugesAsRead) {
  // Gauge 2's record ends before gauge 1's: gauge 1's last years are
  // patched from gauge 3 alone, never from values gauge 2 does not have.
  testing::SyntheticOptions o;
  o.gauges = 4;
  o.first_year = 1951;
  o.years = 40;
  o.missing_share = 0.1;
  // Gauge 2 stops in 1975, and gauge 4 (1991–1999) shares no year with any other gauge.
  o.spans = {{1951, 1990}, {1951, 1975}, {1951, 1990}, {1991, 1999}};
  NetworkData net = network_data(testing::make_synthetic_network(o));
  const Neighbourhoods hoods = find_neighbours(net, net.window, NeighbourOptions{}, 2);
  // The two neighbours of gauge 1 can only be gauges 2 and 3, because gauge 4 has no common year
  // with it.
  ASSERT_EQ(hoods.neighbours(0).size(), 2u);
  const NetworkPatch patch = patch_network(net, hoods, 2);

  // The same patch with gauge 2's record cut to its years is the same.
  NetworkData cut = net;
  // 25 years × 12 = 300 months, 1951 to 1975: gauge 2's arrays are cut to its span. Gauge 1's
  // patch must stay identical, even with a different thread count, so nothing was taken from gauge
  // 2 past its record.
  cut.gauges[1].values.resize(25 * kMonths);
  cut.gauges[1].flags.resize(25 * kMonths);
  EXPECT_EQ(patch_network(cut, hoods, 1).gauges[0].values, patch.gauges[0].values);

  // Gauge 4 has no neighbour, so it is left unpatched with its values as read and does not count
  // towards patched_count.
  const GaugePatch& lonely = patch.gauges[3];
  EXPECT_FALSE(lonely.patched);
  EXPECT_EQ(lonely.neighbours, 0);
  EXPECT_EQ(lonely.years, YearWindow::of(1991, 1999));
  EXPECT_EQ(lonely.values, net.gauges[3].values);
  EXPECT_EQ(patch.patched_count(), 3);
}

}  // namespace
}  // namespace tovrin
