#!/usr/bin/env bash
# Whole-program benchmark at full capacity (20 gauges x 200 years).
#
#   benchmarks/session.sh [BUILD_DIR] [RUNS]
#
# Generates the capacity data set with capacity_data (build with
# -DTOVRIN_BENCHMARKS=ON), then times scripted sessions of the built
# program with session_timer (standard input from the answers file, standard
# output discarded, a few untimed warm-up runs first):
#   full:    choices 1, 2, 5, 6 (both completeness tables, the patch, every
#            classification; a report of about 25,000 lines)
#   full-export-new: the same with --export into a new folder for each run
#            (every table, figure and the page written after each task)
#   full-export-again: the same with --export into the folder of the run
#            before, whose files it replaces
#   patch:   start-up, choice 2 (the patch), quit
#   startup: start-up (reading the 20 rainfall files) and quit
# and prints the median and fastest wall time of each and the peak resident
# memory of its runs.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-31}
warmup=3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/benchmarks/capacity_data" "$work"
printf '0\nGAUGES.TXT\ncapacity session\nREPORT.TXT\n1\n\n\n2\n0\n5\n0\n6\n' > "$work/full.txt"
printf '0\nGAUGES.TXT\npatch session\nREPORT.TXT\n2\n0\n6\n' > "$work/patch.txt"
printf '0\nGAUGES.TXT\nstart-up session\nREPORT.TXT\n6\n' > "$work/startup.txt"
cd "$work"
bin="$build/tovrin"

"$bin" < full.txt > /dev/null
echo "report lines of the full session: $(wc -l < REPORT.TXT)"
"$bin" --export results < full.txt > /dev/null
echo "export of the full session: $(ls results | wc -l) files, $(du -sk results | cut -f1) kB"
timer="$build/benchmarks/session_timer"
for s in full full-export-new full-export-again patch startup; do
  printf '%-18s ' "$s:"
  case $s in
    full-export-new) "$timer" "$runs" "$warmup" full.txt "$bin" --export run-%d ;;
    full-export-again) "$timer" "$runs" "$warmup" full.txt "$bin" --export results ;;
    *) "$timer" "$runs" "$warmup" "$s.txt" "$bin" ;;
  esac
done
