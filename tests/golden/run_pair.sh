#!/usr/bin/env bash
# Runs a batch case and the dialogue case it stands for (run_case.sh, each
# with its own checks) and compares the two reports they wrote, byte for byte.
set -u
bin=$1
batch_case=$2
dialogue_case=$3
here=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/batch" "$out/dialogue"
failed=0
bash "$here/run_case.sh" "$bin" "$batch_case" "$out/batch" || failed=1
bash "$here/run_case.sh" "$bin" "$dialogue_case" "$out/dialogue" || failed=1
report=REPORT.TXT
if ! cmp -s "$out/batch/$report" "$out/dialogue/$report"; then
  echo "=== the batch run's $report differs from the dialogue's (- dialogue, + batch):"
  diff -u "$out/dialogue/$report" "$out/batch/$report" | head -n 200
  failed=1
fi
exit $failed
