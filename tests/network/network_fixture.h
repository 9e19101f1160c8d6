// Networks held in memory for the network tests: a synthetic network
// (support/synthetic_network.h) as the network's data set and, for at most
// 20 gauges, as the 20-gauge session's GaugeData; and gauges made by hand.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input/gauge_data.h"
#include "network/network_data.h"
#include "support/synthetic_network.h"

namespace tovrin::testing {

inline NetworkGauge network_gauge(const SyntheticGauge& s, int line) {
  NetworkGauge g;
  g.line = line;
  g.file = s.name + ".DAT";
  g.label = std::string(kLabelWidth - std::min<std::size_t>(s.name.size(), kLabelWidth), ' ') +
            s.name.substr(0, kLabelWidth);
  g.first_year = s.first_year;
  g.last_year = s.last_year;
  g.long_values = s.long_values();
  for (std::size_t y = 0; y < s.values.size(); ++y) {
    for (int m = 0; m < kMonths; ++m) {
      g.values.push_back(s.values[y][static_cast<std::size_t>(m)]);
      g.flags.push_back(s.flags[y][static_cast<std::size_t>(m)]);
    }
  }
  g.station.station = s.name;
  g.station.latitude = s.latitude;
  g.station.longitude = s.longitude;
  g.station.elevation = s.elevation;
  return g;
}

inline NetworkData network_data(const SyntheticNetwork& net) {
  NetworkData data;
  for (std::size_t k = 0; k < net.gauges.size(); ++k) {
    data.gauges.push_back(network_gauge(net.gauges[k], static_cast<int>(k) + 1));
    data.window.widen(data.gauges.back().first_year, data.gauges.back().last_year);
  }
  return data;
}

// The same gauges as the 20-gauge session holds them.
inline std::unique_ptr<GaugeData> gauge_data(const NetworkData& net) {
  auto data = std::make_unique<GaugeData>();
  data->gauge_count = net.gauge_count();
  for (int gauge = 1; gauge <= net.gauge_count(); ++gauge) {
    const NetworkGauge& g = net.gauge(gauge - 1);
    data->labels[static_cast<std::size_t>(gauge - 1)] = g.label;
    data->file_names[static_cast<std::size_t>(gauge - 1)] = g.file;
    data->files[static_cast<std::size_t>(gauge - 1)] = {g.first_year, g.last_year, g.long_values};
    for (int year = g.first_year; year <= g.last_year; ++year) {
      for (int month = 1; month <= kMonths; ++month) {
        data->value(year_slot(year), gauge, month) = g.value(year, month);
        data->flag(year_slot(year), gauge, month) = g.flag(year, month);
      }
    }
  }
  return data;
}

// A gauge of `years` years from `first_year` whose month t (0 = the first
// January) holds value(t), every flag blank.
template <typename F>
NetworkGauge made_gauge(int line, int first_year, int years, F value) {
  NetworkGauge g;
  g.line = line;
  g.file = std::string("G").append(std::to_string(line)).append(".DAT");
  g.label = std::string("      G").append(std::to_string(line % 10));
  g.first_year = first_year;
  g.last_year = first_year + years - 1;
  for (int t = 0; t < years * kMonths; ++t) {
    g.values.push_back(value(t));
    g.flags.push_back(kObservedFlag);
  }
  return g;
}

inline NetworkData network_of(std::vector<NetworkGauge> gauges) {
  NetworkData data;
  data.gauges = std::move(gauges);
  for (const NetworkGauge& g : data.gauges) data.window.widen(g.first_year, g.last_year);
  return data;
}

}  // namespace tovrin::testing
