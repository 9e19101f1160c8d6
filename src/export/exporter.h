// The export of a session's results (tovrin --export DIR): after each task
// the session hands its result here, and the task's CSV tables and SVG
// figures and a new index.html are written into the export folder.
//
// The folder is created when missing (one level).  Each file is written to
// a temporary name in the folder and renamed over its final name, so no
// file is ever half-written; a later run of a task replaces its files and
// nothing is ever deleted.  A file that would replace one of the protected
// files (the session's input files and its report) is not written.  Every
// failure is one console line naming the file or folder; the session goes
// on, and failed() tells it at the end.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "export/page.h"
#include "export/records.h"
#include "input/file_system.h"

namespace tovrin {

class Exporter {
 public:
  Exporter(FileSystem& files, std::string folder, std::ostream& console);

  // Files the export must never write over, named as the session opens them;
  // compared by their resolved paths (and as the same file when they exist).
  void protect(const std::vector<std::string>& names);

  // After the data set is read (start-up) or refreshed: gauges.csv.
  void data_read(const GaugeData& data, const YearWindow& window, const std::string& names_file,
                 const std::string& run_label);
  // Choice 1: completeness.csv and completeness.svg.
  void completeness(const CompletenessTables& tables);
  // Choice 2: patched.csv, patch_gauges.csv, patch_passes.csv, patch.svg;
  // `after` is the data set the patch rewrote.
  void patch(const PatchResult& result, const GaugeData& after);
  // Choices 3 and 5: biplot-months.svg and the analyses' tables.
  void stations_versus_months(const Classification& c, const TaskContext& context,
                              const GaugeData& data);
  // Choices 4 and 5: biplot-month-01.svg ... biplot-month-12.svg, outliers.csv
  // and the analyses' tables; `months` holds the month classifications in
  // order.
  void stations_versus_years(const std::vector<Classification>& months, const TaskContext& context,
                             const GaugeData& data);

  // True once an export file or the folder could not be written.
  bool failed() const { return failed_; }

  // The path of a file of the export, as the console names it.
  std::string path(const std::string& name) const;

 private:
  bool open_folder();
  void write(const std::string& name, const std::string& text);
  bool is_protected(const std::string& name);
  void write_analyses();
  void write_page();
  AnalysisRecord analysis_record(const Classification& c, const TaskContext& context,
                                 const GaugeData& data) const;

  FileSystem& files_;
  std::string folder_;
  std::ostream& console_;
  std::vector<std::string> protected_names_;
  std::vector<std::string> protected_paths_;  // resolved
  SessionRecord record_;
  bool failed_ = false;
};

}  // namespace tovrin
