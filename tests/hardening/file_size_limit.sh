#!/usr/bin/env bash
# A file-size limit on the report: the run ends with the report-write
# failure (its message and exit status 3), not killed by the limit's signal.
#   file_size_limit.sh TOVRIN CASE_FOLDER
# runs the golden case's data with its answers under `ulimit -f 4` (4 KiB),
# far less than the report needs.
set -u
bin=$1
case_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$case_dir"/. "$scratch"/
cd "$scratch" || exit 2
# The console goes through a pipe, which the limit does not cover.
( ulimit -f 4; exec "$bin" < answers.txt 2> stderr ) | cat > console
status=${PIPESTATUS[0]}
failed=0
if [ "$status" != 3 ]; then
  echo "exit status $status, expected 3"
  failed=1
fi
last=$(tail -n 1 console)
if [ "$last" != " WRITING THE REPORT FILE FAILED" ]; then
  echo "last console line: '$last'"
  failed=1
fi
size=$(wc -c < REPORT.TXT)
if [ "$size" -gt 4096 ]; then
  echo "the report has $size bytes, beyond the limit"
  failed=1
fi
exit $failed
