/*
 * Each result method stores what it receives in record_, then calls open_folder() and, once the
 * folder exists, writes the task's files through write(). write() formats the whole text in
 * memory, refuses any name whose path matches a protected file, and passes the text to
 * FileSystem::write_whole_file. Each failure prints one console line and sets failed_.
 * Classifications are kept in record_.analyses by slot (0 for stations versus months, m for month
 * m); their groups are matched across the slots, and only figures that are new or whose matched
 * groups changed are drawn again. task_done() writes the shared analysis tables when they have
 * changed, and always writes the index page from record_.
 */
#include "export/exporter.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <sstream>

#include "export/figures.h"
#include "export/group_matching.h"
#include "export/file_names.h"
#include "export/markup.h"
#include "export/tables.h"
#include "text/lines.h"

namespace tovrin {

namespace names = export_files;

std::unique_ptr<ResultSink> result_sink(FileSystem& files, const std::string& export_folder,
                                        std::ostream& console) {
  // An empty folder name means no export, and every result goes to NoExport.
  if (export_folder.empty()) return std::make_unique<NoExport>();
  return std::make_unique<Exporter>(files, export_folder, console);
}

Exporter::Exporter(FileSystem& files, std::string folder, std::ostream& console)
    : files_(files), folder_(std::move(folder)), console_(console) {}

void Exporter::protect(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Empty names, and names that resolve to an empty path, add nothing to the protected list.
    const std::string resolved = name.empty() ? std::string() : files_.resolve(name);
    if (!resolved.empty()) protected_paths_.push_back(resolved);
  }
}

std::string Exporter::path(const std::string& name) const {
  // A separator is added only when the folder does not already end in one: "out" and "a.csv" give
  // "out/a.csv".
  if (folder_.empty() || folder_.back() == '/') return folder_ + name;
  return folder_ + "/" + name;
}

// The folder is resolved when opened; a file in it is `name` itself, as
// a whole-file write never follows a link at the file's name.
bool Exporter::is_protected(const std::string& name) const {
  // In this file write() is reached only after open_folder() succeeds, so folder_path_ is already
  // set here. The comparison is between plain strings of resolved paths.
  const std::string resolved =
      (std::filesystem::path(folder_path_) / name).lexically_normal().string();
  for (const std::string& p : protected_paths_) {
    if (p == resolved) return true;
  }
  return false;
}

bool Exporter::open_folder() {
  // open_folder() runs for every result, so a folder removed during the session is created again.
  // On failure folder_failed_ tells task_done() that the folder has already been named on the
  // console.
  if (files_.make_directory(folder_)) {
    folder_path_ = files_.resolve(folder_);
    return true;
  }
  console_ << " THE EXPORT FOLDER " << folder_ << " CANNOT BE CREATED\n";
  failed_ = true;
  folder_failed_ = true;
  return false;
}

void Exporter::write(const std::string& name, std::string_view text) {
  write(name, [text](std::ostream& out) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  });
}

void Exporter::write(const std::string& name,
                     const std::function<void(std::ostream&)>& content) {
  const std::string final_name = path(name);
  if (is_protected(name)) {
    console_ << " THE EXPORT FILE " << final_name
             << " WOULD REPLACE AN INPUT FILE OR THE REPORT - NOT WRITTEN\n";
    failed_ = true;
    return;
  }
  // The whole file is built in memory first, so write_whole_file always receives the complete
  // text.
  std::ostringstream text;
  content(text);
  if (files_.write_whole_file(folder_, name, text.view())) return;
  console_ << " WRITING THE EXPORT FILE " << final_name << " FAILED\n";
  failed_ = true;
}

void Exporter::task_done() {
  // The task before has named the folder already.
  const bool named = folder_failed_;
  folder_failed_ = false;
  if (named || !open_folder()) return;
  if (analyses_changed_) write_analyses();
  analyses_changed_ = false;
  write(names::kPage, [&](std::ostream& out) { index_page(record_, out); });
}

void Exporter::data_read(const GaugeData& data, const YearWindow& window,
                         const std::string& names_file, const std::string& run_label,
                         const std::vector<StationInfo>& stations) {
  // The record is kept even when the folder cannot be opened, so a later index page still
  // describes the data.
  record_.data = describe_data_set(data, window, names_file, run_label, stations);
  if (!open_folder()) return;
  write(names::kGauges, [&](std::ostream& out) { gauges_csv(record_.data, out); });
}

// Each task's result is kept whole, as the task returned it, for its files
// now and the page at every task_done().

void Exporter::completeness(CompletenessTables tables) {
  // The figure is drawn before the tables are moved into record_. The lambdas below read the kept
  // copy, not the moved-from argument.
  std::string figure = completeness_figure(record_.data, tables);
  record_.completeness = SessionRecord::Completeness{std::move(tables), std::move(figure)};
  if (!open_folder()) return;
  const SessionRecord::Completeness& kept = *record_.completeness;
  write(names::kCompleteness,
        [&](std::ostream& out) { completeness_csv(record_.data, kept.tables, out); });
  write(names::kCompletenessFigure, kept.figure);
}

void Exporter::patch(PatchResult result, const GaugeData& after) {
  PatchIntervals intervals;
  {
    // The data as it was before the patch is rebuilt by copying `after` and undoing the patch. The
    // block frees that copy before the figure is drawn. patch_work_ is allocated at the first
    // patch and reused by later ones.
    auto before = std::make_unique<GaugeData>(after);
    undo_patch(result, *before);
    if (!patch_work_) patch_work_ = make_zeroed<PatchWork>();
    intervals = patch_intervals(*before, result.window, *patch_work_);
  }
  std::string figure = patch_figure(record_.data, result, after, &intervals);
  record_.patch = SessionRecord::Patch{std::move(result), std::move(figure), std::move(intervals)};
  if (!open_folder()) return;
  const SessionRecord::Patch& kept = *record_.patch;
  write(names::kPatched, [&](std::ostream& out) {
    patched_csv(record_.data, kept.result, after, kept.intervals, out);
  });
  write(names::kPatchGauges,
        [&](std::ostream& out) { patch_gauges_csv(record_.data, kept.result, out); });
  write(names::kPatchPasses, [&](std::ostream& out) { patch_passes_csv(kept.result, out); });
  write(names::kPatchFigure, kept.figure);
}

void Exporter::patch_skill(PatchSkill skill) {
  std::string figure = patch_skill_figure(record_.data, skill);
  record_.skill = SessionRecord::Skill{std::move(skill), std::move(figure)};
  if (!open_folder()) return;
  const SessionRecord::Skill& kept = *record_.skill;
  write(names::kPatchSkill,
        [&](std::ostream& out) { patch_skill_csv(record_.data, kept.result, out); });
  write(names::kPatchSkillFigure, kept.figure);
}

AnalysisRecord Exporter::analysis_record(Classification c, const TaskContext& context,
                                         const GaugeData& data) const {
  // The matrices classified are not exported: their storage goes back for
  // the next classification.
  std::vector<float>().swap(c.values);
  std::vector<float>().swap(c.biplot.data);
  AnalysisRecord a{std::move(c), context, {}, {}, {}};
  // Gauges are numbered from 1. A gauge beyond record_.data.gauges gets an empty name, while its
  // label still comes from data.labels.
  for (int j = 1; j <= a.c.gauge_count; ++j) {
    a.labels.push_back(trim_blanks(data.labels[static_cast<std::size_t>(j - 1)]));
    const bool known = j <= static_cast<int>(record_.data.gauges.size());
    a.names.push_back(known ? record_.data.gauges[static_cast<std::size_t>(j - 1)].station.name : "");
  }
  return a;
}

void Exporter::write_analyses() {
  std::vector<const AnalysisRecord*> analyses;
  for (const auto& a : record_.analyses) {
    // Slots with no analysis yet are left out of the tables.
    if (a) analyses.push_back(&a->record);
  }
  write(names::kBiplot, [&](std::ostream& out) { biplot_csv(analyses, out); });
  write(names::kAnalyses, [&](std::ostream& out) { analyses_csv(analyses, out); });
  write(names::kGroups, [&](std::ostream& out) { groups_csv(analyses, out); });
}

std::vector<std::size_t> Exporter::match_and_draw(const std::vector<std::size_t>& fresh) {
  std::array<AnalysisRecord*, kMonths + 1> records{};
  std::array<std::vector<std::vector<int>>, kMonths + 1> before;
  for (std::size_t slot = 0; slot < records.size(); ++slot) {
    auto& a = record_.analyses[slot];
    if (!a) continue;
    records[slot] = &a->record;
    // The matched groups are copied before matching, so that a change to them can be detected
    // afterwards.
    before[slot] = a->record.matched;
  }
  match_groupings(records);
  std::vector<std::size_t> drawn;
  for (std::size_t slot = 0; slot < records.size(); ++slot) {
    if (records[slot] == nullptr) continue;
    const bool is_fresh = std::find(fresh.begin(), fresh.end(), slot) != fresh.end();
    // A slot that is neither fresh nor changed by the matching keeps its figure and is not written
    // again.
    if (!is_fresh && before[slot] == records[slot]->matched) continue;
    record_.analyses[slot]->figure = biplot_figure(*records[slot]);
    drawn.push_back(slot);
  }
  // Any new analysis changes the shared tables, so they are marked for the next task_done().
  analyses_changed_ = true;
  return drawn;
}

void Exporter::write_figures(const std::vector<std::size_t>& slots) {
  for (std::size_t slot : slots) {
    const auto& a = *record_.analyses[slot];
    write(names::biplot_figure(a.record.c.analysis), a.figure);
  }
}

void Exporter::stations_versus_months(Classification c, const TaskContext& context,
                                      const GaugeData& data) {
  AnalysisRecord a = analysis_record(std::move(c), context, data);
  // The figure stays empty until match_and_draw() draws it, since slot 0 is always in `fresh`.
  record_.analyses[0] = SessionRecord::Analysed{std::move(a), std::string()};
  const std::vector<std::size_t> drawn = match_and_draw({0});
  if (!open_folder()) return;
  write_figures(drawn);
}

void Exporter::stations_versus_years(std::vector<Classification> months,
                                     const TaskContext& context, const GaugeData& data) {
  // The outliers are computed while `months` still holds the classifications, before the loop
  // below moves them out.
  record_.outliers = outlier_records(months, data, context.patched);
  std::vector<std::size_t> slots;
  for (Classification& c : months) {
    // A month classification goes into the slot of its month number, 1 to 12.
    const std::size_t slot = static_cast<std::size_t>(c.analysis.month());
    AnalysisRecord a = analysis_record(std::move(c), context, data);
    record_.analyses[slot] = SessionRecord::Analysed{std::move(a), std::string()};
    slots.push_back(slot);
  }
  const std::vector<std::size_t> drawn = match_and_draw(slots);
  if (!open_folder()) return;
  write(names::kOutliers,
        [&](std::ostream& out) { outliers_csv(record_.data, record_.outliers, out); });
  write_figures(drawn);
}

}  // namespace tovrin
