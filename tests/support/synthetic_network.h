// Synthetic rain-gauge networks for the tests and benchmarks: N gauges by Y
// years of monthly precipitation, the same for a given seed on every
// machine (support/random_numbers.h), and the files a user would have for
// them: the rainfall files, the file-names file and STATIONS.CSV.
//
// Each monthly value, in tenths of mm, is lognormal:
//     value = level_g * season_m * exp(r_g,t + e_g,t - (sr^2 + se^2) / 2)
// with r the regional signal at the gauge (standard deviation sr,
// regional_log_sd) and e the gauge's own noise (se, noise_log_sd), both
// normal and independent from month to month; the last term keeps the mean
// at level_g * season_m.  Two gauges at one place have logarithms that
// correlate sr^2 / (sr^2 + se^2): 0.8 with the defaults 0.6 and 0.3.  The
// regional signal is a smooth field over the map: independent normal
// signals at the nodes of a grid over (and around) the box, combined at
// each gauge with Gaussian weights exp(-d^2 / (2 L^2)) of its distance d to
// each node, L = correlation_km, and scaled back to standard deviation sr.
// The correlation of the fields at two gauges falls with their distance
// (about exp(-d^2 / (4 L^2))), so the nearest gauges are the best
// neighbours; correlation_km = 0 gives one signal shared by every gauge.
// The seasonal cycle is 1 + 0.45 cos(2 pi (m - 1) / 12), wettest in
// January.  Each gauge's level is mean_tenths * exp(0.25 z), z normal.
//
// A share of the months (missing_share) is missing: value 0, flag "@".
// Each gauge covers its span (all the years unless given); a break
// multiplies every value of the gauge from its year on by its factor.
// Values are rounded to whole tenths of mm and kept within 0..99999; a
// gauge whose values all fit 4 digits (at most 9999) is written in the
// 4-digit layout, any other in the 5-digit one.
//
//   SyntheticOptions options;
//   options.gauges = 20;
//   options.breaks = {{3, 1950, 1.3}};
//   const SyntheticNetwork network = make_synthetic_network(options);
//   MemoryFileSystem fs;
//   add_network(fs, network_files(network));   // GAUGES.LST, STATIONS.CSV, SYN0001.DAT ...
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "input/file_system.h"
#include "input/gauge_data.h"
#include "input/rainfall_format.h"
#include "numeric/convert.h"
#include "support/rainfall_text.h"
#include "support/random_numbers.h"

namespace tovrin::testing {

// From `year` on, every value of gauge `gauge` (0-based) times `factor`.
struct SyntheticBreak {
  int gauge = 0;
  int year = 0;
  double factor = 1.0;
};

struct GaugeSpan {
  int first_year = 0;
  int last_year = 0;
};

struct SyntheticOptions {
  int gauges = 20;
  int first_year = 1901;
  int years = 100;
  std::uint64_t seed = 1;
  double regional_log_sd = 0.6;
  double noise_log_sd = 0.3;
  double correlation_km = 150.0;  // 0: one regional signal for every gauge
  double missing_share = 0.02;
  // The box the gauges are drawn in, uniformly (degrees).
  double south = 50.0, north = 52.0, west = -2.0, east = 1.0;
  int mean_tenths = 700;          // typical monthly mean, tenths of mm
  std::vector<GaugeSpan> spans;   // per gauge; empty, or shorter: the whole run
  std::vector<SyntheticBreak> breaks;
};

struct SyntheticGauge {
  std::string name;  // SYN0001 ... : the station, the file's stem and label
  double latitude = 0.0, longitude = 0.0;
  int elevation = 0;  // m
  int first_year = 0, last_year = 0;
  std::vector<std::array<int, kMonths>> values;  // per year of the span, tenths of mm
  std::vector<std::array<char, kMonths>> flags;  // blank = observed, "@" missing
  bool long_values() const {
    for (const auto& year : values) {
      for (int v : year) {
        if (v > rainfall::kShortMax) return true;
      }
    }
    return false;
  }
  bool observed(int year, int month) const {  // month 1..12
    if (year < first_year || year > last_year) return false;
    return flags[static_cast<std::size_t>(year - first_year)][static_cast<std::size_t>(month - 1)] ==
           kObservedFlag;
  }
  int value(int year, int month) const {
    return values[static_cast<std::size_t>(year - first_year)][static_cast<std::size_t>(month - 1)];
  }
};

struct SyntheticNetwork {
  SyntheticOptions options;
  std::vector<SyntheticGauge> gauges;
  std::vector<SyntheticBreak> breaks;  // as inserted
  int first_year() const { return options.first_year; }
  int last_year() const { return options.first_year + options.years - 1; }
};

namespace synthetic_detail {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kKmPerDegree = 111.195;  // a degree of latitude (mean Earth radius)

// 1 + 0.45 cos(2 pi (m - 1) / 12), m = 1..12.
inline constexpr std::array<double, kMonths> kSeason = {
    1.45, 1.0 + 0.45 * 0.86602540378443865, 1.225, 1.0, 0.775, 1.0 - 0.45 * 0.86602540378443865,
    0.55, 1.0 - 0.45 * 0.86602540378443865, 0.775, 1.0, 1.225, 1.0 + 0.45 * 0.86602540378443865};

// Streams of the generator, one per purpose (and per gauge).
enum Stream : std::uint64_t { kPlaces = 1, kRegional = 2, kNoise = 3, kMissing = 4 };

// Positions in km on a plane tangent at the box's centre.
struct Plane {
  double km_per_lon;
  double centre_lat, centre_lon;
  double x(double lon) const { return (lon - centre_lon) * km_per_lon; }
  double y(double lat) const { return (lat - centre_lat) * kKmPerDegree; }
};

// Per gauge, the weights of the regional nodes (normalised so that the
// field has variance 1); a single node of weight 1 when correlation_km is 0.
inline std::vector<std::vector<double>> node_weights(const SyntheticOptions& o,
                                                     const std::vector<SyntheticGauge>& gauges,
                                                     int& nodes) {
  std::vector<std::vector<double>> weights(gauges.size());
  if (!(o.correlation_km > 0.0)) {
    nodes = 1;
    for (auto& w : weights) w = {1.0};
    return weights;
  }
  const double centre_lat = (o.south + o.north) / 2.0;
  const Plane plane{kKmPerDegree * portable_cos(centre_lat * kPi / 180.0), centre_lat,
                    (o.west + o.east) / 2.0};
  const double length = o.correlation_km;
  const double spacing = length / 2.0;
  const double half_x = plane.x(o.east) + 1.5 * length;
  const double half_y = plane.y(o.north) + 1.5 * length;
  const int nx = 2 * trunc_to_int(half_x / spacing) + 1;
  const int ny = 2 * trunc_to_int(half_y / spacing) + 1;
  nodes = nx * ny;
  for (std::size_t g = 0; g < gauges.size(); ++g) {
    const double gx = plane.x(gauges[g].longitude), gy = plane.y(gauges[g].latitude);
    std::vector<double>& w = weights[g];
    w.resize(static_cast<std::size_t>(nodes));
    double squares = 0.0;
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < ny; ++j) {
        const double dx = gx - (i - nx / 2) * spacing, dy = gy - (j - ny / 2) * spacing;
        const double v = portable_exp(-(dx * dx + dy * dy) / (2.0 * length * length));
        w[static_cast<std::size_t>(i * ny + j)] = v;
        squares += v * v;
      }
    }
    const double norm = std::sqrt(squares);
    for (double& v : w) v /= norm;
  }
  return weights;
}

inline void place_gauges(const SyntheticOptions& o, std::vector<SyntheticGauge>& gauges) {
  Random random(mix_seed(o.seed, kPlaces));
  for (std::size_t g = 0; g < gauges.size(); ++g) {
    SyntheticGauge& gauge = gauges[g];
    char name[16];
    std::snprintf(name, sizeof name, "SYN%04d", static_cast<int>(g + 1) % 10000);
    gauge.name = name;
    gauge.latitude = o.south + (o.north - o.south) * random.uniform();
    gauge.longitude = o.west + (o.east - o.west) * random.uniform();
    gauge.elevation = 20 + random.below(600);
    gauge.first_year = o.first_year;
    gauge.last_year = o.first_year + o.years - 1;
    if (g < o.spans.size()) {
      gauge.first_year = o.spans[g].first_year;
      gauge.last_year = o.spans[g].last_year;
    }
  }
}

}  // namespace synthetic_detail

// The network of `options` (deterministic for its seed; the breaks do not
// change any random draw, so a network with breaks differs from the one
// without only by the factors).
inline SyntheticNetwork make_synthetic_network(const SyntheticOptions& options) {
  using namespace synthetic_detail;
  SyntheticNetwork network;
  network.options = options;
  network.breaks = options.breaks;
  network.gauges.resize(static_cast<std::size_t>(std::max(options.gauges, 0)));
  place_gauges(options, network.gauges);
  int nodes = 0;
  const std::vector<std::vector<double>> weights = node_weights(options, network.gauges, nodes);

  const int months = options.years * kMonths;
  std::vector<double> signal(static_cast<std::size_t>(months) * static_cast<std::size_t>(nodes));
  Random regional(mix_seed(options.seed, kRegional));
  for (double& v : signal) v = regional.normal();

  const double sr = options.regional_log_sd, se = options.noise_log_sd;
  const double centring = (sr * sr + se * se) / 2.0;
  for (std::size_t g = 0; g < network.gauges.size(); ++g) {
    SyntheticGauge& gauge = network.gauges[g];
    Random noise(mix_seed(options.seed, kNoise, g));
    Random missing(mix_seed(options.seed, kMissing, g));
    const double level = options.mean_tenths * portable_exp(0.25 * noise.normal());
    const int span = std::max(gauge.last_year - gauge.first_year + 1, 0);
    gauge.values.assign(static_cast<std::size_t>(span), {});
    gauge.flags.assign(static_cast<std::size_t>(span), {});
    for (int y = 0; y < span; ++y) {
      const int year = gauge.first_year + y;
      double factor = 1.0;
      for (const SyntheticBreak& b : options.breaks) {
        if (b.gauge == static_cast<int>(g) && year >= b.year) factor *= b.factor;
      }
      for (int m = 0; m < kMonths; ++m) {
        // Months outside the run of the regional signal reuse it cyclically.
        const int t = (((year - options.first_year) * kMonths + m) % months + months) % months;
        double r = 0.0;
        for (int k = 0; k < nodes; ++k) {
          r += weights[g][static_cast<std::size_t>(k)] *
               signal[static_cast<std::size_t>(t) * static_cast<std::size_t>(nodes) +
                      static_cast<std::size_t>(k)];
        }
        const double e = noise.normal();
        const double x = level * kSeason[static_cast<std::size_t>(m)] *
                         portable_exp(sr * r + se * e - centring) * factor;
        int value = std::clamp(trunc_to_int(x + 0.5), 0, rainfall::kLongMax);
        char flag = kObservedFlag;
        if (missing.uniform() < options.missing_share) {
          value = 0;
          flag = '@';
        }
        gauge.values[static_cast<std::size_t>(y)][static_cast<std::size_t>(m)] = value;
        gauge.flags[static_cast<std::size_t>(y)][static_cast<std::size_t>(m)] = flag;
      }
    }
  }
  return network;
}

// The files of a network as text.
struct NetworkFiles {
  std::vector<std::pair<std::string, std::string>> rainfall;  // file name, text
  std::string names;     // the file-names file, one rainfall file a line
  std::string stations;  // STATIONS.CSV
};

// One rainfall file per gauge (NAME.DAT), the file-names file listing them
// in gauge order, and STATIONS.CSV with the importer's columns
//     station,file,first_year,last_year,unit,digits,observed,flagged,missing,years_before_1899
// followed by name,latitude,longitude,elevation.
inline NetworkFiles network_files(const SyntheticNetwork& network) {
  NetworkFiles files;
  std::vector<std::string> names;
  files.stations =
      "station,file,first_year,last_year,unit,digits,observed,flagged,missing,years_before_1899,"
      "name,latitude,longitude,elevation\n";
  for (std::size_t g = 0; g < network.gauges.size(); ++g) {
    const SyntheticGauge& gauge = network.gauges[g];
    const std::string file = gauge.name + ".DAT";
    const bool long_values = gauge.long_values();
    int observed = 0, missing = 0;
    files.rainfall.emplace_back(
        file, rainfall_text(gauge.name, gauge.first_year, gauge.last_year, long_values,
                            [&](int year, int month) {
                              const auto y = static_cast<std::size_t>(year - gauge.first_year);
                              const auto m = static_cast<std::size_t>(month - 1);
                              const char flag = gauge.flags[y][m];
                              (flag == kObservedFlag ? observed : missing) += 1;
                              return MonthValue{gauge.values[y][m], flag};
                            },
                            -1, 0.0f));
    names.push_back(file);
    char line[256];
    std::snprintf(line, sizeof line, "%s,%s,%d,%d,0.1 mm,%d,%d,0,%d,0,Synthetic gauge %d,%.4f,%.4f,%d\n",
                  gauge.name.c_str(), file.c_str(), gauge.first_year, gauge.last_year,
                  long_values ? 5 : 4, observed, missing, static_cast<int>(g + 1), gauge.latitude,
                  gauge.longitude, gauge.elevation);
    files.stations += line;
  }
  files.names = rainfall::names_text(names, static_cast<int>(names.size()));
  return files;
}

// Puts the files into an in-memory file system (or a folder prefix such as
// "net/"): the file-names file under `names_file`, STATIONS.CSV beside it.
inline void add_network(MemoryFileSystem& fs, const NetworkFiles& files,
                        const std::string& folder = "", const std::string& names_file = "GAUGES.LST") {
  for (const auto& [name, text] : files.rainfall) fs.add(folder + name, text);
  fs.add(folder + names_file, files.names);
  fs.add(folder + "STATIONS.CSV", files.stations);
}

// Writes the files into an existing folder; false when one could not be written.
inline bool write_network(const NetworkFiles& files, const std::string& folder,
                          const std::string& names_file = "GAUGES.LST") {
  auto put = [&folder](const std::string& name, const std::string& text) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
  };
  bool ok = true;
  for (const auto& [name, text] : files.rainfall) ok = put(name, text) && ok;
  ok = put(names_file, files.names) && ok;
  ok = put("STATIONS.CSV", files.stations) && ok;
  return ok;
}

}  // namespace tovrin::testing
