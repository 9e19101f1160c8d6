#!/usr/bin/env bash
# Many networks side by side: batch sessions of the Colorado Front Range
# demonstration (choices 1, 2 and 5, --quiet), each in its own copy of the
# example data, run AT_ONCE at a time with xargs -P, as the user guide's
# recipe runs them.
#
#   benchmarks/batch_sessions.sh [BUILD_DIR] [SESSIONS] [AT_ONCE]
#
# Defaults: build, 200 sessions, 8 at a time.  Prints the wall time and the
# sessions per second, and checks that every session ended with status 0
# and wrote the demonstration's report.  Copying the data is not timed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
sessions=${2:-200}
at_once=${3:-8}
bin="$build/tovrin"
data="$here/../examples/colorado_frontrange"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in $(seq 1 "$sessions"); do
  mkdir "$work/$n"
  cp "$data"/*.DAT "$data/GAUGES.TXT" "$work/$n"/
done
# The demonstration's report, typed through the dialogue once, untimed.
mkdir "$work/reference"
cp "$data"/*.DAT "$data/GAUGES.TXT" "$data/demo-answers.txt" "$work/reference"/
(cd "$work/reference" && "$bin" < demo-answers.txt > /dev/null)

start=$(date +%s.%N)
seq 1 "$sessions" | xargs -P "$at_once" -I{} sh -c 'cd "$1" && exec "$2" --names GAUGES.TXT \
  --report REPORT.TXT --label "Colorado Front Range demonstration" --do 1,2,5 --quiet' \
  sh "$work/{}" "$bin"
end=$(date +%s.%N)

for n in $(seq 1 "$sessions"); do
  cmp -s "$work/$n/REPORT.TXT" "$work/reference/REPORT.TXT" ||
    { echo "session $n: the report differs from the demonstration's" >&2; exit 1; }
done
awk -v s="$sessions" -v p="$at_once" -v a="$start" -v b="$end" 'BEGIN {
  printf "%d sessions, %d at a time: %.2f s, %.1f sessions per second\n", s, p, b - a, s / (b - a)
}'
