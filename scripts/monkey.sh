#!/usr/bin/env bash
# The monkey run: seeded random presses, drags, keys, gamepad buttons, focus changes and ad
# closes sent to every scene in turn, with the game's invariants checked after every frame.
#   scripts/monkey.sh BINARY [SEED] [EVENTS]        (defaults: seed 1, 100000 events)
# A failure names the seed and the event, and the same seed replays it exactly.
# MONKEY_REPORT=FILE keeps the report; MONKEY_DATA=DIR keeps the data folder, whose tolvara.log
# shows a long run's progress every 10,000 events ("Monkey: N events, ...").
set -euo pipefail
bin="$1"
seed="${2:-1}"
events="${3:-100000}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tolvara-monkey.XXXXXX")"
trap 'rm -rf "$work"' EXIT
report="${MONKEY_REPORT:-$work/report.json}"
data="${MONKEY_DATA:-$work/data}"
cat >"$work/monkey.json" <<JSON
{"steps": [{"monkey": {"seed": $seed, "events": $events}}]}
JSON
echo "monkey: seed $seed, $events events"
status=0
TOLVARA_QUIET=1 ALSOFT_DRIVERS=null "$bin" --headless --script "$work/monkey.json" --data-dir "$data" \
  --report "$report" || status=$?
# The events run (a failure message sits between the events and the frames in the report).
ran="$(tr -d '\n ' <"$report" | grep -o '"monkey":\[{"events":[0-9]*' | grep -o '[0-9]*$' || true)"
echo "monkey: seed $seed: ${ran:-no} events run (exit $status)"
exit "$status"
