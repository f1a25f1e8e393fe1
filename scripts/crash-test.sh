#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while a scripted run writes settings, then
# checks that the store passes SQLite's integrity check, holds a value at least as new as the
# last one seen committed from outside before the kill, and opens in the game with nothing
# moved aside.
#   scripts/crash-test.sh BINARY [TRIALS] [SEED]      (defaults: 300 trials, seed from the clock)
set -euo pipefail
bin="$1"
trials="${2:-300}"
seed="${3:-$(date +%s)}"
RANDOM=$seed
work="$(mktemp -d "${TMPDIR:-/tmp}/tolvara-crash.XXXXXX")"
trap 'rm -rf "$work"' EXIT
data="$work/data"
db="$data/settings.db"
writes=4000
export TOLVARA_QUIET=1 ALSOFT_DRIVERS=null

# Trial T writes T*10^6+1 ... T*10^6+writes under "Crash", so values only ever grow.
script_for() {
  awk -v base="$(( $1 * 1000000 ))" -v n="$writes" 'BEGIN {
    printf "{\"steps\": [";
    for (i = 1; i <= n; i++) printf "%s{\"set_int\": {\"Crash\": %d}}", (i > 1 ? ", " : ""), base + i;
    print "]}" }' >"$work/write.json"
}
stored() { sqlite3 -readonly "file:$db?mode=ro" "SELECT value FROM settings WHERE key = 'Crash'" 2>/dev/null || true; }

cat >"$work/check.json" <<'JSON'
{"steps": [{"report": "after the kill"}]}
JSON

echo "crash-test: $trials trials, seed $seed"
failures=0 killed=0 finished=0
for ((t = 1; t <= trials; t++)); do
  script_for "$t"
  "$bin" --headless --script "$work/write.json" --data-dir "$data" >/dev/null 2>"$work/err" &
  pid=$!
  # A random moment: sometimes before the store is open, mostly in the middle of the writes.
  ms=$(( RANDOM % 1200 ))
  sleep "$(( ms / 1000 )).$(printf '%03d' $(( ms % 1000 )))"
  seen="$(stored)" now=""
  sleep "0.$(printf '%03d' $(( RANDOM % 100 )))"
  if kill -KILL "$pid" 2>/dev/null; then killed=$((killed + 1)); else finished=$((finished + 1)); fi
  wait "$pid" 2>/dev/null || true

  problem=""
  if [ -e "$db" ]; then
    integrity="$(sqlite3 "$db" "PRAGMA integrity_check" 2>&1 || true)"
    [ "$integrity" = "ok" ] || problem="integrity check says: $integrity"
    now="$(stored)"
    if [ -z "$problem" ] && [ -n "$seen" ] && { [ -z "$now" ] || [ "$now" -lt "$seen" ]; }; then
      problem="\"Crash\" is ${now:-missing}, older than $seen, seen committed before the kill"
    fi
  elif [ -n "$seen" ]; then
    problem="the store is gone, though $seen was seen committed"
  fi
  if [ -z "$problem" ]; then
    if ! "$bin" --headless --script "$work/check.json" --data-dir "$data" --report "$work/report.json" \
      >/dev/null 2>"$work/err"; then
      problem="the game could not run on the store afterwards: $(cat "$work/err")"
    elif ls "$data" | grep -q broken; then
      problem="the game moved the store aside: $(ls "$data")"
    fi
  fi
  [ -n "${CRASH_VERBOSE:-}" ] && echo "trial $t: seen ${seen:-none}, now ${now:-none}"
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "crash-test: trial $t (seed $seed): $problem" >&2
    keep="${TMPDIR:-/tmp}/tolvara-crash-trial-$t-$seed"
    cp -r "$data" "$keep" 2>/dev/null && echo "crash-test: the store is kept in $keep" >&2
  fi
done
echo "crash-test: $trials trials ($killed killed while running, $finished had finished), $failures failed"
[ "$failures" -eq 0 ]
