#include "import/stems.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace tovrin::import {

namespace {

bool is_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

bool is_device_name(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  const std::string u = upper(name);
  if (std::find(kDevices.begin(), kDevices.end(), u) != kDevices.end()) return true;
  return u.size() == 4 && (u.starts_with("COM") || u.starts_with("LPT")) && u[3] >= '1' &&
         u[3] <= '9';
}

// The stems handed out so far, compared without case; the names file's stem
// counts as taken when it ends in the rainfall extension.
class StemSet {
 public:
  explicit StemSet(std::string_view names_file) : names_file_(upper(names_file)) {}

  bool free(const std::string& stem) const {
    const std::string u = upper(stem);
    return !is_device_name(u) && !taken_.count(u) &&
           u + std::string(kRainfallExtension) != names_file_;
  }
  void take(const std::string& stem) { taken_.insert(upper(stem)); }

 private:
  std::string names_file_;
  std::set<std::string> taken_;
};

std::string made_stem(std::string_view name, const StemSet& stems) {
  std::string base;
  for (char c : name) {
    if (is_alnum(c)) base.push_back(c);
  }
  if (base.empty()) base = "STN";
  std::string stem = base.substr(0, kMaxStem);
  for (int n = 2; !stems.free(stem); ++n) {
    const std::string suffix = std::to_string(n);
    stem = base.substr(0, kMaxStem - suffix.size()) + suffix;
  }
  return stem;
}

}  // namespace

bool is_plain_stem(std::string_view name) {
  return !name.empty() && name.size() <= kMaxStem &&
         std::all_of(name.begin(), name.end(), is_alnum) && !is_device_name(name);
}

std::vector<std::string> assign_stems(const std::vector<std::string>& names,
                                      std::string_view names_file) {
  // Plain names first, so that no made stem takes a name a later station
  // needs for itself.
  StemSet stems(names_file);
  std::vector<std::string> out(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (is_plain_stem(names[i]) && stems.free(names[i])) {
      out[i] = names[i];
      stems.take(out[i]);
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (out[i].empty()) {
      out[i] = made_stem(names[i], stems);
      stems.take(out[i]);
    }
  }
  return out;
}

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNamesFileName) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == ' ') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':';
  });
}

}  // namespace tovrin::import
