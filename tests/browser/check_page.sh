#!/usr/bin/env bash
# Opens an exported page in a real browser.  Runs a demonstration with
# --export in a scratch copy of its example folder, checks every SVG figure
# with xmllint, loads index.html in headless Chromium (it must parse, show
# every figure and log no console message) and takes a screenshot 800
# pixels wide, which must not be blank: its PNG must be several times the
# size of a blank page's.  The screenshot is kept in OUT_DIR for a person
# to look at.  Exits 77 (skipped) when chromium or xmllint is not installed.
#
#   check_page.sh TOVRIN EXAMPLE_DIR OUT_DIR
set -u
bin=$1
example=$2
out=$3
for tool in chromium xmllint; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$example"/. "$scratch"/
mkdir -p "$out"
cd "$scratch" || exit 2
fail() {
  echo "FAILED: $*"
  exit 1
}

"$bin" --export results < demo-answers.txt > console.txt || fail "tovrin exited with status $?"
figures=0
for svg in results/*.svg; do
  xmllint --noout "$svg" || fail "$svg is not well-formed"
  figures=$((figures + 1))
done
[ "$figures" -ge 15 ] || fail "$figures figures, expected 15"

# No network, no first-run work, a profile of its own.
browser() {
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$scratch/profile" "$@"
}
page="file://$scratch/results/index.html"

browser --enable-logging=stderr --v=0 --dump-dom "$page" > dom.html 2> browser.log
if grep -qE ':CONSOLE[:(]' browser.log; then
  grep -E ':CONSOLE[:(]' browser.log
  fail "the page logged console messages"
fi
for id in data completeness patch months years; do
  grep -q "<section id=\"$id\">" dom.html || fail "section $id missing from the page as parsed"
done
shown=$(grep -o '<svg ' dom.html | wc -l)
[ "$shown" -eq "$figures" ] || fail "the page shows $shown figures, the folder holds $figures"

height=16000
browser --hide-scrollbars --screenshot="$out/index.png" --window-size=800,$height "$page" \
  > /dev/null 2>&1 || fail "no screenshot"
printf '<!DOCTYPE html><html><body></body></html>\n' > blank.html
browser --hide-scrollbars --screenshot="$scratch/blank.png" --window-size=800,$height \
  "file://$scratch/blank.html" > /dev/null 2>&1 || fail "no screenshot of a blank page"
shot=$(stat -c %s "$out/index.png")
blank=$(stat -c %s "$scratch/blank.png")
[ "$shot" -gt $((4 * blank)) ] || fail "the screenshot ($shot bytes) is hardly more than a blank page ($blank bytes)"
echo "page parsed, $figures figures, no console message; screenshot $out/index.png ($shot bytes, blank page $blank)"
