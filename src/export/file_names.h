// The names of the files an export writes into its folder.
#pragma once

#include <string>

#include "export/records.h"

namespace tovrin::export_files {

// Bare file names with no folder part, each one placed in the export's folder. A figure shares its
// stem with its table, as completeness.csv and completeness.svg, or patch_skill.csv and
// patch_skill.svg.
inline constexpr const char* kGauges = "gauges.csv";
inline constexpr const char* kCompleteness = "completeness.csv";
inline constexpr const char* kCompletenessFigure = "completeness.svg";
inline constexpr const char* kPatched = "patched.csv";
inline constexpr const char* kPatchGauges = "patch_gauges.csv";
inline constexpr const char* kPatchPasses = "patch_passes.csv";
inline constexpr const char* kPatchFigure = "patch.svg";
inline constexpr const char* kOutliers = "outliers.csv";
inline constexpr const char* kBiplot = "biplot.csv";
inline constexpr const char* kAnalyses = "analyses.csv";
inline constexpr const char* kGroups = "groups.csv";
inline constexpr const char* kPatchSkill = "patch_skill.csv";
inline constexpr const char* kPatchSkillFigure = "patch_skill.svg";
// The export's page. The gauge pages' "All gauges" link reaches it as ../index.html, one folder up
// from where those pages sit.
inline constexpr const char* kPage = "index.html";
inline constexpr const char* kNeighbours = "neighbours.csv";  // the network mode's
inline constexpr const char* kBreaks = "breaks.csv";             // the network mode's
// The breaks tables all share the breaks_ or break_ stem, so they sort together in the export's
// folder.
inline constexpr const char* kBreaksGauges = "breaks_gauges.csv";
inline constexpr const char* kBreaksSeries = "breaks_series.csv";
inline constexpr const char* kBreakSkill = "break_skill.csv";

// biplot-months.svg, biplot-month-01.svg ... biplot-month-12.svg
inline std::string biplot_figure(Analysis a) { return "biplot-" + analysis_name(a) + ".svg"; }

}  // namespace tovrin::export_files
