#include "export/exporter.h"

#include "export/figures.h"
#include "export/file_names.h"
#include "export/markup.h"
#include "export/tables.h"

namespace tovrin {

namespace names = export_files;

Exporter::Exporter(FileSystem& files, std::string folder, std::ostream& console)
    : files_(files), folder_(std::move(folder)), console_(console) {}

void Exporter::protect(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (name.empty()) continue;
    protected_names_.push_back(name);
    protected_paths_.push_back(files_.resolve(name));
  }
}

std::string Exporter::path(const std::string& name) const {
  if (folder_.empty() || folder_.back() == '/') return folder_ + name;
  return folder_ + "/" + name;
}

bool Exporter::is_protected(const std::string& name) {
  const std::string resolved = files_.resolve(name);
  for (const std::string& p : protected_paths_) {
    if (!p.empty() && p == resolved) return true;
  }
  for (const std::string& p : protected_names_) {
    if (files_.same_file(name, p)) return true;
  }
  return false;
}

bool Exporter::open_folder() {
  if (files_.make_directory(folder_)) return true;
  console_ << " THE EXPORT FOLDER " << folder_ << " CANNOT BE CREATED\n";
  failed_ = true;
  return false;
}

void Exporter::write(const std::string& name, const std::string& text) {
  const std::string final_name = path(name);
  const std::string temporary = path("." + name + ".tmp");
  if (is_protected(final_name) || is_protected(temporary)) {
    console_ << " THE EXPORT FILE " << final_name
             << " WOULD REPLACE AN INPUT FILE OR THE REPORT - NOT WRITTEN\n";
    failed_ = true;
    return;
  }
  std::unique_ptr<std::ostream> out = files_.create(temporary);
  bool written = out != nullptr;
  if (written) {
    out->write(text.data(), static_cast<std::streamsize>(text.size()));
    out->flush();
    written = static_cast<bool>(*out);
    out.reset();
  }
  if (written && files_.rename(temporary, final_name)) return;
  files_.remove(temporary);
  console_ << " WRITING THE EXPORT FILE " << final_name << " FAILED\n";
  failed_ = true;
}

void Exporter::write_page() { write(names::kPage, index_page(record_)); }

void Exporter::data_read(const GaugeData& data, const YearWindow& window,
                         const std::string& names_file, const std::string& run_label) {
  record_.data = describe_data_set(data, window, names_file, run_label);
  if (!open_folder()) return;
  write(names::kGauges, gauges_csv(record_.data));
  write_page();
}

void Exporter::completeness(const CompletenessTables& tables) {
  record_.completeness = {tables.window, completeness_figure(record_.data, tables)};
  if (!open_folder()) return;
  write(names::kCompleteness, completeness_csv(record_.data, tables));
  write(names::kCompletenessFigure, record_.completeness->figure);
  write_page();
}

void Exporter::patch(const PatchResult& result, const GaugeData& after) {
  const std::vector<PatchedValue> values = patched_values(result, after);
  SessionRecord::Patch kept{result, patch_figure(record_.data, result, values)};
  kept.result.before.clear();
  record_.patch = std::move(kept);
  if (!open_folder()) return;
  write(names::kPatched, patched_csv(record_.data, values));
  write(names::kPatchGauges, patch_gauges_csv(record_.data, result));
  write(names::kPatchPasses, patch_passes_csv(result));
  write(names::kPatchFigure, record_.patch->figure);
  write_page();
}

AnalysisRecord Exporter::analysis_record(const Classification& c, const TaskContext& context,
                                         const GaugeData& data) const {
  AnalysisRecord a{c, context, {}};
  for (int j = 1; j <= c.NSTAT; ++j) {
    a.labels.push_back(trim_blanks(data.LABEL[static_cast<std::size_t>(j - 1)]));
  }
  return a;
}

void Exporter::write_analyses() {
  std::vector<const AnalysisRecord*> analyses;
  for (const auto& a : record_.analyses) {
    if (a) analyses.push_back(&a->record);
  }
  write(names::kBiplot, biplot_csv(analyses));
  write(names::kAnalyses, analyses_csv(analyses));
  write(names::kGroups, groups_csv(analyses));
}

void Exporter::stations_versus_months(const Classification& c, const TaskContext& context,
                                      const GaugeData& data) {
  AnalysisRecord a = analysis_record(c, context, data);
  std::string figure = biplot_figure(a);
  record_.analyses[0] = SessionRecord::Analysed{std::move(a), std::move(figure)};
  if (!open_folder()) return;
  write_analyses();
  write(names::biplot_figure(c.analysis), record_.analyses[0]->figure);
  write_page();
}

void Exporter::stations_versus_years(const std::vector<Classification>& months,
                                     const TaskContext& context, const GaugeData& data) {
  for (const Classification& c : months) {
    AnalysisRecord a = analysis_record(c, context, data);
    std::string figure = biplot_figure(a);
    record_.analyses[static_cast<std::size_t>(c.analysis.MONTH())] =
        SessionRecord::Analysed{std::move(a), std::move(figure)};
  }
  record_.outliers = outlier_records(months, data, context.IPATCH);
  if (!open_folder()) return;
  write(names::kOutliers, outliers_csv(record_.data, record_.outliers));
  write_analyses();
  for (const Classification& c : months) {
    write(names::biplot_figure(c.analysis),
          record_.analyses[static_cast<std::size_t>(c.analysis.MONTH())]->figure);
  }
  write_page();
}

}  // namespace tovrin
