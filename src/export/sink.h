// Where a session hands each task's result once it has shown it: the
// export folder of --export (Exporter, export/exporter.h), or nowhere
// (NoExport) when there is none.  The session holds one sink for the run
// and never asks which.
#pragma once

#include <string>
#include <vector>

#include "classify/classify.h"
#include "completeness/completeness.h"
#include "export/records.h"
#include "input/gauge_data.h"
#include "input/stations.h"
#include "patch/patch.h"
#include "skill/patch_skill.h"

namespace tovrin {

class ResultSink {
 public:
  virtual ~ResultSink() = default;

  // Files never to be written over (the session's input files and its
  // report), named as the session opens them.
  virtual void protect(const std::vector<std::string>& names) = 0;

  // After the data set is read (start-up) or refreshed; `stations` holds
  // what STATIONS.CSV says of each gauge, in order (input/stations.h).
  virtual void data_read(const GaugeData& data, const YearWindow& window,
                         const std::string& names_file, const std::string& run_label,
                         const std::vector<StationInfo>& stations) = 0;
  // Choice 1.
  virtual void completeness(CompletenessTables tables) = 0;
  // Choice 2; `after` is the data set the patch rewrote.
  virtual void patch(PatchResult result, const GaugeData& after) = 0;
  // Choices 3 and 5: the classification of the monthly averages.
  virtual void stations_versus_months(Classification c, const TaskContext& context,
                                      const GaugeData& data) = 0;
  // Choices 4 and 5: the month classifications, January to December.
  virtual void stations_versus_years(std::vector<Classification> months,
                                     const TaskContext& context, const GaugeData& data) = 0;
  // tovrin --check-patch.
  virtual void patch_skill(PatchSkill skill) = 0;

  // Ends a task: after start-up, and after each menu choice that ran one.
  virtual void task_done() = 0;

  // True once a result could not be written (each failure was named on the
  // console when it happened).
  virtual bool failed() const = 0;
};

// Without --export: every result is dropped, and nothing ever fails.
class NoExport final : public ResultSink {
 public:
  void protect(const std::vector<std::string>&) override {}
  void data_read(const GaugeData&, const YearWindow&, const std::string&, const std::string&,
                 const std::vector<StationInfo>&) override {}
  void completeness(CompletenessTables) override {}
  void patch(PatchResult, const GaugeData&) override {}
  void stations_versus_months(Classification, const TaskContext&, const GaugeData&) override {}
  void stations_versus_years(std::vector<Classification>, const TaskContext&,
                             const GaugeData&) override {}
  void patch_skill(PatchSkill) override {}
  void task_done() override {}
  bool failed() const override { return false; }
};

}  // namespace tovrin
