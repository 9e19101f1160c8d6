#include "console/network_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>

#include "console/break_report.h"
#include "export/network_export.h"
#include "network/network_completeness.h"
#include "network/network_groups.h"
#include "network/network_outliers.h"
#include "network/network_patch.h"
#include "network/network_reader.h"
#include "network/network_skill.h"
#include "network/parallel.h"
#include "text/stop.h"

namespace tovrin {

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// At a terminal, one line rewritten in place: the step, the gauges done of
// the total and the time since the run began.
class ProgressShown {
 public:
  ProgressShown(std::ostream& out, bool shown, Clock::time_point start)
      : out_(out), shown_(shown), start_(start) {}

  // What a step calls with the gauges done; nothing when not shown.
  std::function<void(int)> step(const std::string& what, int total) {
    if (!shown_) return {};
    return [this, what, total](int done) { show(what, done, total); };
  }
  void show(const std::string& what, int done, int total) {
    if (!shown_) return;
    const std::string line = " " + what + ": " + std::to_string(done) + " of " +
                             std::to_string(total) + " gauges, " + seconds_text(seconds_since(start_));
    out_ << '\r' << line;
    if (line.size() < width_) out_ << std::string(width_ - line.size(), ' ');
    width_ = std::max(width_, line.size());
    out_.flush();
  }
  // Blanks the line, so that what follows begins on a clean line.
  void clear() {
    if (!shown_ || width_ == 0) return;
    out_ << '\r' << std::string(width_, ' ') << '\r';
    out_.flush();
    width_ = 0;
  }

 private:
  std::ostream& out_;
  bool shown_;
  Clock::time_point start_;
  std::size_t width_ = 0;
};

// "gauge 12 (0000012.DAT, label 0000012): message", one line each; what
// `out` holds goes first, so that at a terminal the lines keep their order.
void write_problems(const std::vector<Problem>& problems, std::ostream& out, std::ostream& err) {
  if (!problems.empty()) out.flush();
  for (const Problem& p : problems) {
    if (p.line > 0) {
      err << " gauge " << p.line << " (" << p.file;
      const std::size_t first = p.label.find_first_not_of(' ');
      if (first != std::string::npos) err << ", label " << p.label.substr(first);
      err << "): ";
    } else {
      err << ' ';
    }
    err << p.message << '\n';
  }
  err.flush();
}

std::string plural(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The files of the run or the check; false when one could not be written.
bool export_results(const NetworkOptions& o, const NetworkResults& results, FileSystem& files,
                    std::ostream& out, std::ostream& err) {
  NetworkExport exporter(files, o.export_dir, err);
  std::vector<std::string> inputs = {o.names};
  if (!results.data->stations_file.empty()) inputs.push_back(results.data->stations_file);
  const std::string folder = folder_of(o.names);
  for (const NetworkGauge& g : results.data->gauges) {
    inputs.push_back(!g.file.empty() && g.file[0] == '/' ? g.file : folder + g.file);
  }
  exporter.protect(inputs);
  const std::vector<std::string> written = exporter.write(results);
  if (!o.quiet && !written.empty()) {
    out << " Written to " << o.export_dir << ":";
    for (std::size_t k = 0; k < written.size(); ++k) out << (k == 0 ? " " : ", ") << written[k];
    out << '\n';
  }
  return !exporter.failed();
}

// The summary of a run: the data set, then each task's line.
void write_data_summary(const NetworkData& data, const YearWindow& window, std::ostream& out) {
  long long values = 0, observed = 0;
  for (const NetworkGauge& g : data.gauges) {
    const NetworkCounts c = count_values(g, window);
    values += c.observed + c.quality_flagged + c.missing;
    observed += c.observed;
  }
  out << " " << plural(data.gauge_count(), "gauge", "gauges") << ", " << window.first_year()
      << "-" << window.last_year() << " (" << plural(window.years(), "year", "years") << "): "
      << plural(values, "monthly value", "monthly values") << ", " << observed << " observed\n";
}

void write_completeness_summary(const NetworkCompleteness& c, std::ostream& out) {
  int complete = 0;
  for (const auto& g : c.gauges) complete += g.own_years > 0 && g.intact == kMonths * g.own_years;
  out << " Completeness: " << complete << " of " << plural(c.gauge_count, "gauge", "gauges")
      << " intact in every month of their years\n";
}

void write_neighbour_summary(const Neighbourhoods& hoods, std::ostream& out) {
  int full = 0, fewer = 0, none = 0;
  for (const auto& list : hoods.of) {
    const int n = static_cast<int>(list.size());
    (n == 0 ? none : n == hoods.options.most ? full : fewer) += 1;
  }
  out << " Neighbours: " << full << " with " << hoods.options.most << ", " << fewer
      << " with fewer, " << none << " without (not patched)\n";
}

void write_patch_summary(const NetworkPatch& patch, std::ostream& out) {
  out << " Patch: " << plural(patch.estimates(), "value", "values") << " estimated in "
      << plural(patch.patched_count(), "gauge", "gauges") << "\n";
}

void write_outlier_summary(const NetworkOutliers& o, std::ostream& out) {
  int gauges = 0;
  for (const GaugeScreen& g : o.gauges) gauges += g.flagged > 0 ? 1 : 0;
  out << " Outliers: " << o.flagged.size() << " of " << plural(o.judged(), "value", "values")
      << " flagged, in " << plural(gauges, "gauge", "gauges")
      << (o.scaled ? " (neighbours scaled)" : " (unscaled)") << "\n";
}

void write_group_summary(const NetworkGroups& g, std::ostream& out) {
  const auto& by = g.analysis.groups.by_clusters;
  out << " Groups: ";
  if (by.empty()) {
    out << plural(static_cast<long long>(g.members.size()), "gauge", "gauges")
        << ", too few to group\n";
    return;
  }
  out << plural(static_cast<long long>(g.members.size()), "gauge", "gauges") << " in 2 to "
      << by.front().clusters << " groups\n";
}

// The values of the tasks asked for, each computed once.
struct NetworkValues {
  std::optional<NetworkCompleteness> completeness;
  std::optional<Neighbourhoods> neighbours;
  std::optional<NetworkPatch> patch;
  std::optional<NetworkIntervals> intervals;  // of the patch's estimates, when the patch is asked
  std::optional<NetworkOutliers> outliers;
  std::optional<NetworkGroups> groups;
  std::optional<NetworkBreaks> breaks;
};

NetworkValues compute_tasks(const NetworkOptions& o, const NetworkData& data,
                            const YearWindow& window, int threads, ProgressShown& progress,
                            std::ostream& out, std::ostream& err) {
  const int n = data.gauge_count();
  const bool patch = runs_task(o, "patch");
  const bool outliers = runs_task(o, "outliers");
  const bool groups = runs_task(o, "groups");
  const bool breaks = runs_task(o, "breaks");
  NetworkValues v;
  if (runs_task(o, "completeness")) v.completeness = network_completeness(data, window);
  if (patch || outliers || groups || breaks) {
    v.neighbours = find_neighbours(data, window, o.neighbours, threads, progress.step("neighbours", n));
    progress.clear();
    write_problems(v.neighbours->problems, out, err);
  }
  if (patch || groups) {
    v.patch = patch_network(data, *v.neighbours, threads, progress.step("patch", n));
    progress.clear();
  }
  if (patch) {
    v.intervals = network_intervals(
        data, window, *v.neighbours, threads,
        [&](const std::string& step, int done, int total) { progress.show(step, done, total); });
    progress.clear();
  }
  if (outliers) {
    v.outliers = screen_network(data, *v.neighbours, o.scaled_outliers, threads,
                                progress.step("outliers", n));
    progress.clear();
  }
  if (groups) {
    v.groups = group_network(data, *v.patch);
    write_problems(v.groups->problems, out, err);
  }
  if (breaks) {
    v.breaks = test_network_breaks(data, *v.neighbours, threads, progress.step("breaks", n));
    progress.clear();
  }
  return v;
}

int run_network(const NetworkOptions& o, const NetworkData& data, const YearWindow& window,
                int threads, ProgressShown& progress, std::ostream& out, std::ostream& err,
                FileSystem& files, Clock::time_point start) {
  const NetworkValues v = compute_tasks(o, data, window, threads, progress, out, err);
  const bool patch_asked = runs_task(o, "patch");
  if (!o.quiet) {
    write_data_summary(data, window, out);
    if (v.completeness) write_completeness_summary(*v.completeness, out);
    if (v.neighbours) write_neighbour_summary(*v.neighbours, out);
    if (v.patch && patch_asked) write_patch_summary(*v.patch, out);
    if (v.outliers) write_outlier_summary(*v.outliers, out);
    if (v.groups) write_group_summary(*v.groups, out);
    if (v.breaks) write_breaks_summary(*v.breaks, out);
  }
  NetworkResults results;
  results.data = &data;
  results.window = window;
  results.label = o.label.value_or("");
  results.threads = threads;
  if (v.completeness) results.completeness = &*v.completeness;
  if (v.neighbours) results.neighbours = &*v.neighbours;
  if (v.patch && patch_asked) results.patch = &*v.patch;
  if (v.intervals) results.intervals = &*v.intervals;
  if (v.outliers) results.outliers = &*v.outliers;
  if (v.groups) results.groups = &*v.groups;
  if (v.breaks) results.breaks = &*v.breaks;
  const bool exported = export_results(o, results, files, out, err);
  if (!o.quiet) {
    out << " Done in " << seconds_text(seconds_since(start)) << " on "
        << plural(threads, "thread", "threads") << "\n";
  }
  return exported ? kExitOk : kExitReportError;
}

int check_network(const NetworkOptions& o, const NetworkData& data, const YearWindow& window,
                  int threads, ProgressShown& progress, std::ostream& out, std::ostream& err,
                  FileSystem& files) {
  const PatchSkill skill = check_network_patch(
      data, window, o.neighbours, o.skill, threads,
      [&](const std::string& step, int done, int total) { progress.show(step, done, total); });
  progress.clear();
  if (!skill.anything_hidden()) {
    stop(StopReason::kNothingToHide);
  }
  if (!o.quiet) {
    std::vector<std::string> names, labels;
    std::vector<StationInfo> stations;
    for (const NetworkGauge& g : data.gauges) {
      names.push_back(std::to_string(g.line));
      labels.push_back(g.label);
      stations.push_back(g.station);
    }
    write_patch_skill(skill, names, labels, out, common_unit(stations));
  }
  if (o.export_dir.empty()) return kExitOk;
  NetworkResults results;
  results.data = &data;
  results.window = window;
  results.label = o.label.value_or("How far the network patch is off");
  results.skill = &skill;
  return export_results(o, results, files, out, err) ? kExitOk : kExitReportError;
}

int check_breaks(const NetworkOptions& o, const NetworkData& data, const YearWindow& window,
                 int threads, ProgressShown& progress, std::ostream& out, std::ostream& err,
                 FileSystem& files) {
  const BreakSkill skill = check_network_breaks(
      data, window, o.neighbours, o.break_skill, threads,
      [&](const std::string& step, int done, int total) { progress.show(step, done, total); });
  progress.clear();
  if (!skill.anything_inserted()) {
    stop(StopReason::kNoGaugeToBreak);
  }
  if (!o.quiet) write_break_skill(skill, out);
  if (o.export_dir.empty()) return kExitOk;
  NetworkResults results;
  results.data = &data;
  results.window = window;
  results.label = o.label.value_or("How well the breaks test finds breaks");
  results.breaks = &skill.unmodified;
  results.break_skill = &skill;
  return export_results(o, results, files, out, err) ? kExitOk : kExitReportError;
}

}  // namespace

bool runs_task(const NetworkOptions& options, const std::string& task) {
  return options.tasks.empty() ||
         std::find(options.tasks.begin(), options.tasks.end(), task) != options.tasks.end();
}

int network_run(const NetworkOptions& o, std::ostream& out, std::ostream& err, FileSystem& files,
                ProgressLine line) {
  const Clock::time_point start = Clock::now();
  ProgressShown progress(out, line == ProgressLine::kTerminal && !o.quiet, start);
  int status = kExitOk;
  try {
    if (!o.export_dir.empty() && files.exists(o.export_dir)) {
      stop(StopReason::kExportFolderIsFile, {o.export_dir});
    }
    const NetworkData data = read_network(files, o.names, o.stations);
    write_problems(data.problems, out, err);
    if (data.gauges.empty()) {
      stop(StopReason::kNoRainfallFileRead, {o.names});
    }
    const YearWindow window = chosen_window(data.window, o.years);
    const int threads = o.threads > 0 ? o.threads : available_threads();
    status = o.check          ? check_network(o, data, window, threads, progress, out, err, files)
             : o.check_breaks ? check_breaks(o, data, window, threads, progress, out, err, files)
                              : run_network(o, data, window, threads, progress, out, err, files, start);
  } catch (const Stop& s) {
    progress.clear();
    if (!s.message.empty()) err << s.message << '\n';
    status = s.status;
  } catch (const std::exception& e) {
    progress.clear();
    err << internal_error_message(e) << '\n';
    status = kExitInternalError;
  }
  out.flush();
  err.flush();
  if (!out && status == kExitOk) status = kExitConsoleError;
  return status;
}

}  // namespace tovrin
