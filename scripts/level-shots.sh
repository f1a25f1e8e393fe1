#!/usr/bin/env bash
# One screenshot per world file: scripts/level-shots.sh [OUT_DIR] [VIEW] [BINARY]
# VIEW 0 looks from behind the start, K from behind ring K (default 2). Uses a private Xvfb
# when there is no display.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-level-shots}"
view="${2:-2}"
bin="${3:-$here/build/debug/tolvara}"
mkdir -p "$out"
run=()
if [[ -z "${DISPLAY:-}" ]]; then run=(xvfb-run -a -s "-screen 0 1280x720x24"); fi
for f in "$here"/assets/levels/Level*.json; do
  name="$(basename "$f" .json)"
  n=$((10#${name#Level}))
  ALSOFT_DRIVERS=null TOLVARA_QUIET=1 "${run[@]}" "$bin" --level "$n" --view "$view" \
    --screenshot "$out/$name.png" --after 1 --data-dir "$out/.data"
  echo "$out/$name.png"
done
