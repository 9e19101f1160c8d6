#!/usr/bin/env bash
# Opens the network mode's page at scale in a real browser.  Writes a
# synthetic network of GAUGES gauges x 125 years (network_data), runs
# tovrin --network --export on it, checks map.svg and map-completeness.svg
# with xmllint, loads index.html and one gauge page in headless Chromium
# (each must parse, show its figures and log no console message) and takes
# a screenshot of each 800 pixels wide, which must not be blank: its PNG
# must be several times the size of a blank page's.  The screenshots are
# kept in OUT_DIR for a person to look at.  Exits 77 (skipped) when
# chromium or xmllint is not installed.
#
#   check_network_page.sh TOVRIN NETWORK_DATA GAUGES OUT_DIR
set -u
bin=$1
generator=$2
gauges=$3
out=$4
for tool in chromium xmllint; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out" "$scratch/net"
cd "$scratch" || exit 2
fail() {
  echo "FAILED: $*"
  exit 1
}

"$generator" "$gauges" net || fail "network_data exited with status $?"
"$bin" --network --names net/GAUGES.LST --export results --threads 2 > console.txt ||
  fail "tovrin exited with status $?"
for svg in results/map.svg results/map-completeness.svg; do
  xmllint --noout "$svg" || fail "$svg is not well-formed"
done
pages=$(find results/gauges -name '*.html' | wc -l)
[ "$pages" -eq "$gauges" ] || fail "$pages gauge pages, expected $gauges"

# No network, no first-run work, a profile of its own.
browser() {
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$scratch/profile" "$@"
}
printf '<!DOCTYPE html><html><body></body></html>\n' > blank.html

# load PAGE NAME HEIGHT SECTION...: parsed without a console message, the
# sections there, a screenshot NAME.png that is not blank.
load() {
  local page="file://$scratch/results/$1" name=$2 height=$3
  shift 3
  browser --enable-logging=stderr --v=0 --dump-dom "$page" > "$name.dom" 2> "$name.log"
  if grep -qE ':CONSOLE[:(]' "$name.log"; then
    grep -E ':CONSOLE[:(]' "$name.log"
    fail "$name logged console messages"
  fi
  for id in "$@"; do
    grep -q "<section id=\"$id\">" "$name.dom" || fail "section $id missing from $name as parsed"
  done
  browser --hide-scrollbars --screenshot="$out/$name.png" --window-size=800,$height "$page" \
    > /dev/null 2>&1 || fail "no screenshot of $name"
  browser --hide-scrollbars --screenshot="$scratch/blank.png" --window-size=800,$height \
    "file://$scratch/blank.html" > /dev/null 2>&1 || fail "no screenshot of a blank page"
  local shot blank
  shot=$(stat -c %s "$out/$name.png")
  blank=$(stat -c %s "$scratch/blank.png")
  [ "$shot" -gt $((4 * blank)) ] ||
    fail "the screenshot of $name ($shot bytes) is hardly more than a blank page ($blank bytes)"
  echo "$name parsed, no console message; screenshot $out/$name.png ($shot bytes, blank page $blank)"
}

load index.html network-index 6000 data completeness neighbours patch groups outliers breaks gauges
figures=$(grep -o '<svg ' network-index.dom | wc -l)
[ "$figures" -ge 5 ] || fail "the index shows $figures figures, expected 5"
links=$(grep -o 'href="gauges/[0-9]*\.html"' network-index.dom | sort -u | wc -l)
[ "$links" -eq "$gauges" ] || fail "the index links $links gauge pages, expected $gauges"
load gauges/1.html network-gauge 2400 record neighbours patch outliers breaks
echo "index.html $(stat -c %s results/index.html) bytes, largest gauge page" \
  "$(ls -S results/gauges | head -1 | xargs -I{} stat -c %s results/gauges/{}) bytes"
