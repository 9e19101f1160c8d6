#include "console/break_report.h"

#include <cstdio>
#include <string>

namespace tovrin {

namespace {

std::string counted(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "12 homogeneous, 3 with breaks (4 breaks)"
std::string verdicts(const NetworkBreaks& b) {
  return std::to_string(b.homogeneous()) + " homogeneous, " + std::to_string(b.with_breaks()) +
         " with breaks (" + counted(b.break_count(), "break", "breaks") + ")";
}

}  // namespace

void write_breaks_summary(const NetworkBreaks& b, std::ostream& out) {
  const int not_tested = static_cast<int>(b.gauges.size()) - b.tested();
  out << " Breaks: " << counted(b.tested(), "gauge", "gauges") << " tested, " << verdicts(b);
  if (not_tested > 0) out << "; " << not_tested << " not tested";
  out << "\n";
}

void write_break_skill(const BreakSkill& s, std::ostream& out) {
  char line[160];
  std::snprintf(line, sizeof line, "%.2f", static_cast<double>(s.options.share));
  out << " How well the breaks test finds breaks: " << counted(s.options.repeats, "repeat", "repeats")
      << ", each putting one\n break into copies of " << s.drawn_per_repeat << " of the "
      << counted(s.unmodified.tested(), "gauge", "gauges") << " tested (share " << line
      << ", seed " << s.options.seed << ") in\n " << s.window.first_year() << "-"
      << s.window.last_year() << "; found: a break reported within " << kFoundWithinYears
      << " years of the one put in\n\n";
  out << "  size  inserted  found  found share  found in unmodified\n";
  for (const BreakSizeSkill& z : s.sizes) {
    std::snprintf(line, sizeof line, "  %2d %%  %8d  %5d  %9.1f %%  %19d\n", z.size_percent,
                  z.inserted, z.found, 100.0 * z.found_share(), z.found_in_unmodified);
    out << line;
  }
  out << "\n Found in unmodified: the breaks the test finds in the same gauges as read.\n"
      << " As read, " << counted(s.unmodified.tested(), "gauge", "gauges") << " tested: "
      << verdicts(s.unmodified) << ";\n"
      << " real breaks or false alarms: the test cannot tell them apart.\n";
}

}  // namespace tovrin
