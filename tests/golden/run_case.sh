#!/usr/bin/env bash
# Runs one golden case: copies the case folder to a scratch folder, runs the
# program there with answers.txt on standard input, and compares the console
# output with console.expected and every other NAME.expected (also one
# folder down, DIR/NAME.expected) with the file NAME the run left behind,
# byte for byte.  An optional file `status` holds the expected exit status
# (0 when absent), an optional file `args` the program's arguments, one a
# line; without answers.txt nothing is typed.  An optional file `data-from`
# names a folder of the source tree (such as examples/colorado_frontrange)
# whose files are copied in first, so a real data set is kept once.  With a
# third argument, the scratch folder is copied there afterwards.
set -u
bin=$1
case_dir=$2
keep=${3:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -f "$case_dir/data-from" ]; then
  from=$root/$(head -n 1 "$case_dir/data-from")
  find "$from" -maxdepth 1 -type f -exec cp {} "$scratch"/ \;
fi
cp -r "$case_dir"/. "$scratch"/
cd "$scratch" || exit 2
args=()
[ -f args ] && mapfile -t args < args
answers=answers.txt
[ -f "$answers" ] || answers=/dev/null
"$bin" ${args[@]+"${args[@]}"} < "$answers" > console 2>stderr
status=$?
want_status=0
[ -f status ] && want_status=$(cat status)
failed=0
if [ "$status" != "$want_status" ]; then
  echo "exit status $status, expected $want_status"
  failed=1
fi
if [ -s stderr ]; then
  echo "unexpected standard error output:"
  cat stderr
  failed=1
fi
for expected in *.expected */*.expected; do
  [ -e "$expected" ] || continue
  actual=${expected%.expected}
  if [ ! -e "$actual" ]; then
    echo "missing output file: $actual"
    failed=1
    continue
  fi
  if ! cmp -s "$expected" "$actual"; then
    echo "=== $actual differs from $expected (- expected, + actual):"
    diff -u "$expected" "$actual" | head -n 200
    failed=1
  fi
done
[ -n "$keep" ] && cp -r "$scratch"/. "$keep"/
exit $failed
