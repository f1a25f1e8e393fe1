#!/usr/bin/env bash
# The windowed smoke test: opens the interface gallery, presses the "Tilt" choice through
# the window's real event queue, and checks two screenshots. Starts a private Xvfb of its
# own when there is no display.
set -euo pipefail
bin="$1"; check="$2"; src="$3"; out="$4"
if [ -z "${DISPLAY:-}" ]; then
  exec bash "$(dirname "$0")/../with-xvfb.sh" bash "$0" "$@"
fi
mkdir -p "$out"
rm -f "$out"/gallery-*.png
sed "s#@OUT@#$out#g" "$src/gallery_click.json" > "$out/gallery_click.json"
ALSOFT_DRIVERS=null TOLVARA_QUIET=1 "$bin" --script "$out/gallery_click.json" --data-dir "$out/data" \
  --report "$out/gallery-report.json"
# The "Tilt" box sits at about (950..985, 255..290) in a 1280x720 window.
"$check" "$out/gallery-before.png" "$out/gallery-after.png" 940 250 60 50
