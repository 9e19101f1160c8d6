/*
 * Writes the network mode's files into one folder. write(results) makes the folder, renders the
 * table of each result that is present into memory, hands it to the file-system seam, and writes
 * the page last, listing what was written. Inputs passed to protect() before write() are never
 * replaced. Every failure prints one console line and sets failed_, and the remaining files are
 * still tried.
 */
#include "export/network_export.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "export/breaks_tables.h"
#include "export/file_names.h"
#include "export/network_page.h"
#include "export/network_screening_tables.h"
#include "export/network_tables.h"

namespace tovrin {

namespace names = export_files;

NetworkExport::NetworkExport(FileSystem& files, std::string folder, std::ostream& console)
    : files_(files), folder_(std::move(folder)), console_(console) {}

// Names that resolve to "" are dropped. The list is sorted again after each call because
// is_protected searches it by binary search, which matches exact normalised path strings.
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

void NetworkExport::write(const std::string& name,
                          const std::function<void(std::ostream&)>& content) {
  // This path is for messages only: folder "out" or "out/" with "gauges.csv" both show
  // "out/gauges.csv", and an empty folder shows the bare name.
  const std::string shown = folder_.empty() || folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
  if (is_protected(name)) {
    console_ << " THE EXPORT FILE " << shown << " WOULD REPLACE AN INPUT FILE - NOT WRITTEN\n";
    failed_ = true;
    return;
  }
  // The content is rendered only after the protection check, and whole into memory, before a
  // single write.
  std::ostringstream text;
  content(text);
  std::string why;
  if (files_.write_whole_file(folder_, name, text.view(), &why)) {
    // Only files that reached the disk are listed, so the page links nothing that failed.
    written_.push_back(name);
    return;
  }
  console_ << " WRITING THE EXPORT FILE FAILED: " << why << "\n";
  failed_ = true;
}

std::vector<std::string> NetworkExport::write(const NetworkResults& r) {
  written_.clear();
  if (!open_folder()) return written_;
  // data must be set. Each other result is optional, and its files are skipped when it is absent.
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
    // A patch without intervals is written against an empty set.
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
  // This copies the names written so far, so the page lists the tables but not itself. The page
  // comes last so that this list is final.
  const std::vector<std::string> tables = written_;
  write(names::kPage, [&](std::ostream& out) { network_page(r, tables, out); });
  return written_;
}

}  // namespace tovrin
