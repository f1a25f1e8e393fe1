#!/usr/bin/env bash
# SIGTERM and SIGINT end a run cleanly, whatever it is: each case starts a run that would go
# on for minutes (a headless run plays thousands of times faster than real time: it is given
# days), waits until it is under way, sends the signal, and expects the run to end
# within a few seconds with its exit status, its settings file readable and, for a scripted
# run, its report naming the signal. Windowed runs go on a private Xvfb when there is no display.
#   signals_end_runs.sh TOLVARA OUT
set -euo pipefail
bin="$1"; out="$2"
if [ -z "${DISPLAY:-}" ]; then
  exec bash "$(dirname "$0")/../with-xvfb.sh" bash "$0" "$@"
fi
rm -rf "$out"; mkdir -p "$out"
cat > "$out/long.json" <<JSON
{"scene": "Menu", "steps": [{"wait": 1.0}, {"screenshot": "$out/under-way.png"}, {"wait": 3600}]}
JSON
fail() { echo "signals: $*" >&2; exit 1; }

# name | signal | expected exit status | what shows the run is under way | arguments
cases=(
  "windowed-script|TERM|1|$out/under-way.png|--script $out/long.json --report $out/report.json"
  "windowed-game|TERM|0|LOG|--scene Menu"
  "windowed-game-ctrl-c|INT|0|LOG|--scene Menu"
  "headless|INT|0|LOG|--headless --seconds 1000000"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name sig want ready args <<<"$c"
  data="$out/$name"
  # shellcheck disable=SC2086
  "$bin" --data-dir "$data" $args >"$out/$name.out" 2>&1 &
  pid=$!
  [ "$ready" = LOG ] && ready="$data/settings.db"
  for _ in $(seq 1 600); do [ -e "$ready" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  [ -e "$ready" ] || fail "$name: never got under way: $(cat "$out/$name.out")"
  sleep 1
  # A run that ended by itself before the signal is a fault of its own: say how it ended.
  if ! kill -"$sig" "$pid" 2>/dev/null; then
    rc=0; wait "$pid" || rc=$?
    fail "$name: ended by itself with status $rc before SIG$sig was sent: $(cat "$out/$name.out")"
  fi
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$name: still running 10 s after SIG$sig"
  fi
  rc=0; wait "$pid" || rc=$?
  [ "$rc" = "$want" ] || fail "$name: exit status $rc after SIG$sig, expected $want: $(cat "$out/$name.out")"
  grep -q "The run ended early: SIG$sig" "$data/tolvara.log" || fail "$name: the log does not say SIG$sig ended it"
  grep -q "Settings closed" "$data/tolvara.log" || fail "$name: the settings were not closed"
  [ "$(sqlite3 "$data/settings.db" 'PRAGMA integrity_check')" = ok ] || fail "$name: settings.db is damaged"
  if [ "$name" = windowed-script ]; then
    grep -q '"by": "SIGTERM"' "$out/report.json" || fail "$name: the report does not name SIGTERM"
  fi
  echo "signals: $name: SIG$sig ended it with status $rc"
done
