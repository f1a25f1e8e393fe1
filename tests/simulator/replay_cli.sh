#!/usr/bin/env bash
# The replay files through the real binary: a level flown by the automatic pilot leaves
# replays/last.tvr and replays/Level01-best.tvr; `--headless --replay` checks one with every
# checksum matching (exit 0, "mismatches": 0 in the report); a copy cut short, one from a
# newer game and random bytes are each named in one warning and refused (exit 1), never a crash.
#   replay_cli.sh BIN SCRIPT WORKDIR
set -euo pipefail
bin="$1"; script="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
export TOLVARA_QUIET=1 ALSOFT_DRIVERS=null
fail() { echo "replay_cli: $*" >&2; exit 1; }

"$bin" --headless --script "$script" --data-dir "$work/data" --report "$work/flight.json" >/dev/null 2>&1 \
  || fail "the scripted flight failed (report in $work/flight.json)"
grep -q '"text": "TIME ' "$work/flight.json" || fail "the complete panel shows no flight time"
for f in last.tvr Level01-best.tvr; do [ -s "$work/data/replays/$f" ] || fail "no replays/$f"; done
[ "$(ls "$work/data/replays" | wc -l)" -eq 2 ] || fail "replays/ holds more than the last flight and the best"

set +e
"$bin" --headless --replay "$work/data/replays/last.tvr" --data-dir "$work/data" --report "$work/check.json" \
  >"$work/check.out" 2>&1
rc=$?
set -e
[ $rc -eq 0 ] || fail "the check of last.tvr exited $rc: $(cat "$work/check.out")"
grep -q '"mismatches": 0' "$work/check.json" || fail "the check found mismatches: $(cat "$work/check.json")"
grep -Eq '"steps": [1-9][0-9]{3,}' "$work/check.json" || fail "the check played no steps: $(cat "$work/check.json")"
grep -Eq '"checks": [1-9][0-9]+' "$work/check.json" || fail "the check compared no checksums"

# Damaged, future and foreign files: one warning naming the file, exit 1, the report says why.
good="$work/data/replays/last.tvr"
size=$(stat -c %s "$good")
head -c $((size / 2)) "$good" >"$work/cut.tvr"
cp "$good" "$work/future.tvr"; printf '\x09' | dd of="$work/future.tvr" bs=1 seek=4 conv=notrunc status=none
head -c 3000 /dev/urandom >"$work/random.tvr"
printf 'TVRP\x01\x00\x00\x00' | cat - <(head -c 500 /dev/urandom) >"$work/header.tvr"
for case in "cut:cut short" "future:newer version of the game" "random:not a replay file" "header:damaged"; do
  name="${case%%:*}"; reason="${case#*:}"
  set +e
  env -u TOLVARA_QUIET "$bin" --headless --replay "$work/$name.tvr" --data-dir "$work/data" --report "$work/$name.json" \
    >"$work/$name.out" 2>&1
  rc=$?
  set -e
  [ $rc -eq 1 ] || fail "$name.tvr: exit $rc, expected 1: $(cat "$work/$name.out")"
  n=$(grep -c "Replay file .*$name.tvr is not used" "$work/$name.out" || true)
  [ "$n" -eq 1 ] || fail "$name.tvr: expected one warning naming it, got: $(cat "$work/$name.out")"
  grep -q "$reason" "$work/$name.out" || fail "$name.tvr: the warning does not say \"$reason\": $(cat "$work/$name.out")"
  grep -q '"error"' "$work/$name.json" || fail "$name.tvr: the report names no error"
done
echo "replay_cli: ok"
