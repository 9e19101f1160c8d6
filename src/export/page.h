// index.html: one self-contained page (figures inline, no script, nothing
// fetched) showing what the session has done so far: the run's label, the
// data set, and a section per task with its figures, a short table and
// links to its CSV files.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/records.h"
#include "skill/patch_skill.h"

namespace tovrin {

// The latest run of each task: its result whole, as the task returned it,
// and its figures as SVG text.
struct SessionRecord {
  DataSetRecord data;  // as last read or refreshed

  struct Completeness {
    CompletenessTables tables;
    std::string figure;
  };
  std::optional<Completeness> completeness;

  struct Patch {
    PatchResult result;
    std::string figure;
    PatchIntervals intervals;  // of the patch's estimates
  };
  std::optional<Patch> patch;

  struct Analysed {
    AnalysisRecord record;
    std::string figure;
  };
  // Stations versus months (0), then the months 1..12.
  std::array<std::optional<Analysed>, kMonths + 1> analyses;
  std::vector<OutlierRecord> outliers;  // of the latest stations versus years

  struct Skill {
    PatchSkill result;
    std::string figure;
  };
  std::optional<Skill> skill;  // tovrin --check-patch
};

// Writes the page to `out`.
void index_page(const SessionRecord& s, std::ostream& out);

// A page's start, from its doctype to its <body>: the head with the title
// "TOVRIN: `title`" and the pages' one style sheet.
std::string page_start(std::string_view title);

// The most extreme flagged values the page lists, at most.
inline constexpr int kPageOutliers = 12;

}  // namespace tovrin
