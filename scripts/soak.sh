#!/usr/bin/env bash
# The soak run: cycles of menu -> career level k -> menu in a window (k over levels 1..LEVELS
# in turn), every frame drawn, with the game's peak memory (resident, the GL driver's share
# included) printed for each cycle. It fails when a cycle after the second peaks more than
# LIMIT_MB above the peak of the first two: what a level makes for drawing must go with it.
#   scripts/soak.sh BIN [CYCLES=40] [LIMIT_MB=40] [LEVELS=8] [OUT_DIR]
# Starts a private Xvfb when there is no display.
set -euo pipefail
bin="$1"; cycles="${2:-40}"; limit="${3:-40}"; levels="${4:-8}"
out="${5:-${SOAK_DIR:-$(dirname "$bin")/soak}}"
if [ -z "${DISPLAY:-}" ]; then
  exec bash "$(dirname "$0")/../tests/with-xvfb.sh" bash "$0" "$bin" "$cycles" "$limit" "$levels" "$out"
fi
for n in "$cycles" "$limit" "$levels"; do
  case "$n" in ''|*[!0-9]*) echo "soak: cycles, limit and levels are whole numbers, not \"$n\"" >&2; exit 2;; esac
done
if [ "$cycles" -lt 3 ] || [ "$levels" -lt 1 ] || [ "$levels" -gt 30 ]; then
  echo "soak: needs at least 3 cycles and 1 to 30 levels" >&2; exit 2
fi
command -v jq >/dev/null || { echo "soak: jq is not installed (scripts/install-deps.sh)" >&2; exit 2; }
mkdir -p "$out"
rm -rf "$out/data" "$out/report.json"

# Each cycle: the level loaded as the menu loads it, flown a second, back to the menu for half
# a second, then the memory noted (its peak covers the whole cycle).
steps='{"set_int": {"levelComplete": 30, "Plane": 0, "FirstTime": 1}}, {"memory": "menu"}'
for ((i = 1; i <= cycles; i++)); do
  k=$(( (i - 1) % levels + 1 ))
  steps+=", {\"set_int\": {\"Level\": $k}}, {\"load\": \"Game_Play\"}, {\"frames\": 60}"
  steps+=", {\"load\": \"Menu\"}, {\"frames\": 30}, {\"memory\": \"$i $k\"}"
done
echo "{\"scene\": \"Menu\", \"steps\": [$steps]}" > "$out/soak.json"

echo "soak: $cycles cycles over levels 1-$levels in a window (report: $out/report.json)"
status=0
ALSOFT_DRIVERS=null TOLVARA_QUIET=1 "$bin" --script "$out/soak.json" --data-dir "$out/data" \
  --report "$out/report.json" || status=$?
if [ ! -s "$out/report.json" ]; then echo "soak: the run wrote no report (exit $status)" >&2; exit 1; fi
if [ "$status" -ne 0 ]; then
  echo "soak: the run stopped (exit $status): $(jq -r '.error.message // "see the report"' "$out/report.json")" >&2
  exit 1
fi
# One line a cycle (its label is "cycle level"), then the verdict.
jq -r '.memory[] | select(.label != "menu") | "\(.label) \(.peak_mb) \(.resident_mb)"' "$out/report.json" |
  awk -v limit="$limit" '
    { cycle = $1; level = $2; peak = $3
      printf "cycle %3d  level %2d  peak %7.1f MB  resident %7.1f MB\n", cycle, level, peak, $4
      if (NR <= 2) { if (peak > base) base = peak }
      else if (NR == 3 || peak > top) { top = peak; at = cycle } }
    END {
      growth = top - base
      printf "soak: the first two cycles peak at %.1f MB; the later ones at %.1f MB (cycle %d), %+.1f MB (limit %d MB)\n",
        base, top, at, growth, limit
      if (growth > limit) {
        printf "soak: memory grows with the levels played: %.1f MB past the first two cycles, more than %d MB\n",
          growth, limit > "/dev/stderr"
        exit 1
      } }'
