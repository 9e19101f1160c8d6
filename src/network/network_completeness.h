// The completeness of a network: per gauge and year of the window, the
// months intact as menu choice 1 counts them (a blank flag is an intact
// value; the values are not looked at).
#pragma once

#include <cstdint>
#include <vector>

#include "network/network_data.h"

namespace tovrin {

struct NetworkCompleteness {
  YearWindow window;
  int gauge_count = 0;
  // Per gauge index and window year: intact months, 0..12 (0 for a year
  // outside the gauge's record).
  std::vector<std::uint8_t> intact_months;
  // Per gauge index: its intact values in the window and its own years
  // there (the years of its record within the window).
  struct GaugeTotals {
    int intact = 0;
    int own_years = 0;
    // The intact share of the values of its own years, as choice 1 gives
    // a percentage (intact_percentage); 0 without a year.
    int percent = 0;
  };
  std::vector<GaugeTotals> gauges;

  int intact(int index, int year) const {
    return intact_months[static_cast<std::size_t>(index) * static_cast<std::size_t>(window.years()) +
                         static_cast<std::size_t>(year - window.first_year())];
  }
};

NetworkCompleteness network_completeness(const NetworkData& data, const YearWindow& window);

}  // namespace tovrin
