#include "export/network_export.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "export/breaks_tables.h"
#include "export/file_names.h"
#include "export/gauge_page.h"
#include "export/map.h"
#include "export/network_names.h"
#include "export/network_page.h"
#include "export/network_screening_tables.h"
#include "export/network_tables.h"
#include "network/parallel.h"

namespace tovrin {

namespace names = export_files;

NetworkExport::NetworkExport(FileSystem& files, std::string folder, std::ostream& console)
    : files_(files), folder_(std::move(folder)), console_(console) {}

void NetworkExport::protect(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string resolved = files_.resolve(name);
    if (!resolved.empty()) protected_paths_.push_back(resolved);
  }
  std::sort(protected_paths_.begin(), protected_paths_.end());
}

bool NetworkExport::is_protected(const std::string& name) {
  const std::string resolved =
      (std::filesystem::path(files_.resolve(folder_)) / name).lexically_normal().string();
  return std::binary_search(protected_paths_.begin(), protected_paths_.end(), resolved);
}

bool NetworkExport::open_folder() {
  if (files_.make_directory(folder_)) return true;
  console_ << " THE EXPORT FOLDER " << folder_ << " CANNOT BE CREATED\n";
  failed_ = true;
  return false;
}

std::string NetworkExport::shown(const std::string& name) const {
  return folder_.empty() || folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

bool NetworkExport::write_text(const std::string& name, std::string_view text) {
  if (is_protected(name)) {
    console_ << " THE EXPORT FILE " << shown(name) << " WOULD REPLACE AN INPUT FILE - NOT WRITTEN\n";
    failed_ = true;
    return false;
  }
  std::string why;
  if (files_.write_whole_file(folder_, name, text, &why)) return true;
  console_ << " WRITING THE EXPORT FILE FAILED: " << why << "\n";
  failed_ = true;
  return false;
}

bool NetworkExport::write(const std::string& name,
                          const std::function<void(std::ostream&)>& content) {
  std::ostringstream text;
  content(text);
  if (!write_text(name, text.view())) return false;
  written_.push_back(name);
  return true;
}

bool NetworkExport::open_sub_folder(const std::string& name) {
  const std::string path = shown(name);
  if (files_.make_directory(path) && files_.entry_kind(path) == EntryKind::kFolder) return true;
  console_ << " THE EXPORT FOLDER " << path << " CANNOT BE CREATED\n";
  failed_ = true;
  return false;
}

int NetworkExport::write_gauge_pages(const NetworkResults& r) {
  if (!open_sub_folder(kGaugePagesFolder)) return 0;
  const GaugePagesIndex index = index_gauge_pages(r);
  const int n = r.data->gauge_count();
  // Each page is made and written by one call, on several threads when the
  // file system takes them: at least kPageWriters, whatever the run's
  // threads, since a page is little work and its write mostly waits for the
  // disk to flush it.  Each call fills only its own slot, and the first
  // failure in gauge order is the one told.
  struct Outcome {
    bool is_protected = false;
    bool written = false;
    std::string why;
  };
  std::vector<Outcome> outcomes(static_cast<std::size_t>(n));
  std::vector<std::string> names(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    names[static_cast<std::size_t>(k)] = gauge_page_name(r.data->gauge(k).line);
    outcomes[static_cast<std::size_t>(k)].is_protected = is_protected(names[static_cast<std::size_t>(k)]);
  }
  constexpr int kPageWriters = 8;
  const int threads = files_.writes_concurrently() ? std::max(kPageWriters, r.threads) : 1;
  for_each_index(n, threads, [&](int k, int) {
    Outcome& o = outcomes[static_cast<std::size_t>(k)];
    if (o.is_protected) return;
    const std::string page = gauge_page(r, index, k);
    o.written = files_.write_whole_file(folder_, names[static_cast<std::size_t>(k)], page, &o.why);
  });
  int written = 0;
  for (int k = 0; k < n; ++k) {
    const Outcome& o = outcomes[static_cast<std::size_t>(k)];
    if (o.written) {
      ++written;
      continue;
    }
    if (o.is_protected) {
      console_ << " THE EXPORT FILE " << shown(names[static_cast<std::size_t>(k)])
               << " WOULD REPLACE AN INPUT FILE - NOT WRITTEN\n";
    } else {
      console_ << " WRITING THE EXPORT FILE FAILED: " << o.why << "\n";
    }
    failed_ = true;
    break;
  }
  return written;
}

namespace {

bool any_coordinates(const NetworkData& d) {
  for (const NetworkGauge& g : d.gauges) {
    if (g.station.has_coordinates()) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> NetworkExport::write(const NetworkResults& r) {
  written_.clear();
  if (!open_folder()) return written_;
  const NetworkData& d = *r.data;
  write(names::kGauges, [&](std::ostream& out) { network_gauges_csv(d, r.window, r.patch, out); });
  if (r.completeness) {
    write(names::kCompleteness,
          [&](std::ostream& out) { network_completeness_csv(d, *r.completeness, out); });
  }
  if (r.neighbours) {
    write(names::kNeighbours, [&](std::ostream& out) { neighbours_csv(d, *r.neighbours, out); });
  }
  if (r.patch) {
    static const NetworkIntervals kNone;
    const NetworkIntervals& intervals = r.intervals ? *r.intervals : kNone;
    write(names::kPatched,
          [&](std::ostream& out) { network_patched_csv(d, *r.patch, intervals, out); });
    write(names::kPatchGauges,
          [&](std::ostream& out) { network_patch_gauges_csv(d, *r.patch, out); });
  }
  if (r.outliers) {
    write(names::kOutliers, [&](std::ostream& out) { network_outliers_csv(d, *r.outliers, out); });
  }
  if (r.groups) {
    write(names::kGroups, [&](std::ostream& out) { network_groups_csv(d, *r.groups, out); });
    write(names::kBiplot, [&](std::ostream& out) { network_biplot_csv(d, *r.groups, out); });
    write(names::kAnalyses, [&](std::ostream& out) { network_analyses_csv(*r.groups, out); });
  }
  if (r.skill) {
    write(names::kPatchSkill, [&](std::ostream& out) { network_patch_skill_csv(d, *r.skill, out); });
  }
  if (r.breaks) {
    write(names::kBreaks, [&](std::ostream& out) { breaks_csv(d, *r.breaks, out); });
    write(names::kBreaksGauges, [&](std::ostream& out) { breaks_gauges_csv(d, *r.breaks, out); });
    write(names::kBreaksSeries, [&](std::ostream& out) { breaks_series_csv(d, *r.breaks, out); });
  }
  if (r.break_skill) {
    write(names::kBreakSkill, [&](std::ostream& out) { break_skill_csv(*r.break_skill, out); });
  }
  // A run (not a check) maps its gauges and gives each a page.
  NetworkPageParts parts;
  parts.gauge_pages = r.skill == nullptr && r.break_skill == nullptr;
  if (parts.gauge_pages && any_coordinates(d)) {
    parts.group_map = group_map(d, r.groups, parts.gauge_pages);
    write(names::kMap, [&](std::ostream& out) { out << parts.group_map; });
    if (r.completeness) {
      parts.completeness_map = completeness_map(d, *r.completeness, parts.gauge_pages);
      write(names::kCompletenessMap, [&](std::ostream& out) { out << parts.completeness_map; });
    }
  }
  parts.files = written_;
  if (parts.gauge_pages) {
    const int pages = write_gauge_pages(r);
    parts.gauge_pages = pages == d.gauge_count();
    if (pages > 0) {
      written_.push_back(std::string(kGaugePagesFolder) + "/ (" + std::to_string(pages) +
                         (pages == 1 ? " page)" : " pages)"));
    }
  }
  write(names::kPage, [&](std::ostream& out) { network_page(r, parts, out); });
  return written_;
}

}  // namespace tovrin
