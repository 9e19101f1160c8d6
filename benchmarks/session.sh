#!/usr/bin/env bash
# Whole-program benchmark at full capacity (20 gauges x 200 years).
#
#   benchmarks/session.sh [BUILD_DIR] [RUNS]
#
# Generates the capacity data set with capacity_data (build with
# -DTOVRIN_BENCHMARKS=ON), then times two scripted sessions of the built
# program: the full session (choices 1, 2, 5, 6: both completeness tables,
# the patch, every classification) and start-up, patch and quit.  Prints the
# median wall time of each (hyperfine when installed, else a timing loop) and
# the peak resident memory of the full session (GNU time).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/benchmarks/capacity_data" "$work"
printf '0\nGAUGES.TXT\ncapacity session\nREPORT.TXT\n1\n\n\n2\n0\n5\n0\n6\n' > "$work/full.txt"
printf '0\nGAUGES.TXT\npatch session\nREPORT.TXT\n2\n0\n6\n' > "$work/patch.txt"
cd "$work"
bin="$build/tovrin"

median_ms() {  # median wall time of $runs runs of: bin < $1
  local times=()
  for ((r = 0; r < runs; r++)); do
    local t0 t1
    t0=$(date +%s%N)
    "$bin" < "$1" > /dev/null
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f ms\n", a[int((NR+1)/2)]/1000}'
}

"$bin" < full.txt > /dev/null
echo "report lines of the full session: $(wc -l < REPORT.TXT)"
if command -v hyperfine > /dev/null; then
  hyperfine -N --warmup 3 --runs "$runs" --input full.txt "$bin" --export-json full.json > /dev/null
  hyperfine -N --warmup 3 --runs "$runs" --input patch.txt "$bin" --export-json patch.json > /dev/null
  for s in full patch; do
    awk -v s="$s" '/"median"/ {gsub(/[ ,]/, "", $2); printf "%s session: median %.1f ms\n", s, $2 * 1000}' "$s.json"
  done
else
  echo "full session: median $(median_ms full.txt)"
  echo "patch session: median $(median_ms patch.txt)"
fi
if [ -x /usr/bin/time ]; then
  /usr/bin/time -v "$bin" < full.txt > /dev/null 2> time.txt
  grep "Maximum resident" time.txt
fi
