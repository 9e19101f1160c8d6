// The export of a session's results (tovrin --export DIR): after each task
// the session hands its result here (the session's ResultSink,
// export/sink.h), and the task's CSV tables and SVG
// figures are written into the export folder; then task_done() writes a
// new index.html showing every task so far.
//
// The folder is created when missing (one level).  Each file is written
// whole through the file system's one safe way (FileSystem::write_whole_file:
// a temporary of its own, created afresh and never through a link, renamed
// over the final name), so a reader only ever sees a whole old or a whole new
// file, and two sessions exporting to one folder leave each file whole, the
// last writer's; a later run of a task replaces its files and nothing is
// ever deleted.  A file whose path is that of one of the protected files
// (the session's input files and its report) is not written.  Every failure
// is one console line naming the file or folder; the session goes on, and
// failed() tells it at the end.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/page.h"
#include "export/records.h"
#include "export/sink.h"
#include "input/file_system.h"

namespace tovrin {

class Exporter final : public ResultSink {
 public:
  Exporter(FileSystem& files, std::string folder, std::ostream& console);

  // Files the export must never write over, named as the session opens them;
  // compared by their resolved paths.
  void protect(const std::vector<std::string>& names) override;

  // Ends a task (after start-up, and after each menu choice that ran one):
  // writes the tables the classifications share, when a classification has
  // changed them, and index.html, from what the calls below have recorded.
  // When the task could not open the folder, nothing (the task has named
  // the folder).
  void task_done() override;

  // After the data set is read (start-up) or refreshed: gauges.csv, with
  // the names, coordinates and units of `stations`.
  void data_read(const GaugeData& data, const YearWindow& window, const std::string& names_file,
                 const std::string& run_label, const std::vector<StationInfo>& stations) override;
  // Choice 1: completeness.csv and completeness.svg; the tables are kept.
  void completeness(CompletenessTables tables) override;
  // Choice 2: patched.csv, patch_gauges.csv, patch_passes.csv, patch.svg;
  // `after` is the data set the patch rewrote.  The result is kept whole,
  // with the 90 % intervals of its estimates (patch_intervals, on the data
  // set as it was before the patch).
  void patch(PatchResult result, const GaugeData& after) override;
  // Choices 3 and 5: biplot-months.svg; the analyses' tables follow at
  // task_done().  The classification is kept for them and the page.  Its
  // groups are the reference the months' groups are matched to
  // (group_matching.h): a month's figure whose colours this changes is
  // written again.
  void stations_versus_months(Classification c, const TaskContext& context,
                              const GaugeData& data) override;
  // Choices 4 and 5: biplot-month-01.svg ... biplot-month-12.svg and
  // outliers.csv; the analyses' tables follow at task_done().  `months`
  // holds the month classifications in order, kept for them and the page.
  void stations_versus_years(std::vector<Classification> months, const TaskContext& context,
                             const GaugeData& data) override;

  // tovrin --check-patch: patch_skill.csv and patch_skill.svg; the result
  // is kept.
  void patch_skill(PatchSkill skill) override;

  // True once an export file or the folder could not be written.
  bool failed() const override { return failed_; }

  // The path of a file of the export, as the console names it.
  std::string path(const std::string& name) const;

 private:
  bool open_folder();
  // Writes `name` through a temporary file, its text from content(stream).
  void write(const std::string& name, const std::function<void(std::ostream&)>& content);
  void write(const std::string& name, std::string_view text);
  bool is_protected(const std::string& name) const;
  void write_analyses();
  AnalysisRecord analysis_record(Classification c, const TaskContext& context,
                                 const GaugeData& data) const;
  // Matches the groups of every analysis kept again and draws the figures
  // of the analyses in `fresh` (slots: 0 stations versus months, m month m)
  // and of those whose matched groups changed; returns the slots drawn.
  std::vector<std::size_t> match_and_draw(const std::vector<std::size_t>& fresh);
  void write_figures(const std::vector<std::size_t>& slots);

  FileSystem& files_;
  std::string folder_;
  std::ostream& console_;
  std::string folder_path_;                   // resolved, when the folder is open
  std::vector<std::string> protected_paths_;  // resolved
  SessionRecord record_;
  bool failed_ = false;
  bool folder_failed_ = false;   // since the last task_done()
  bool analyses_changed_ = false;  // since the last task_done()
  ZeroedPtr<PatchWork> patch_work_;  // the intervals' patches, once a patch is exported
};

// The sink of a session: an Exporter into `export_folder`, or NoExport
// when it is empty (no --export).
std::unique_ptr<ResultSink> result_sink(FileSystem& files, const std::string& export_folder,
                                        std::ostream& console);

}  // namespace tovrin
