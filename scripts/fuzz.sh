#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60) over its corpus, seeded from the real assets.
#   scripts/fuzz.sh BUILD_DIR [SECONDS] [TARGET...]     targets: date scene sound_recipe sprite_art script settings_store world replay
# The corpus grows in BUILD_DIR/corpus/TARGET and is kept between runs; findings (crash-*,
# leak-*, timeout-*, oom-*) land in BUILD_DIR/findings/TARGET and fail the run; a slow-unit-* there
# (an input that took more than 10 s, which a loaded machine makes common) is counted and named
# but fails nothing, as the 25 s timeout is what decides. The last line of each
# target gives its executions and executions per second.
# FUZZ_FORK=N runs N worker processes per target, for long runs on a machine with cores to
# spare; the figures are then the workers' together.
# FUZZ_DIR=DIR keeps the corpora, findings and logs there instead of in BUILD_DIR, for long
# campaigns that outlive the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(date scene sound_recipe sprite_art script settings_store world replay)

seeds_for() {
  case "$1" in
    date) echo "$root/fuzz/seeds/date" ;;
    scene) echo "$root/assets/scenes $root/assets/templates $root/assets/models $root/fuzz/seeds/scene" ;;
    sound_recipe) echo "$root/assets/sounds $root/fuzz/seeds/sound_recipe" ;;
    sprite_art) echo "$root/assets/sprites/mini" ;;
    script) echo "$root/tests/scripts $root/tests/menu/scripts $root/tests/smoke $root/fuzz/seeds/script" ;;
    settings_store) echo "$build/seeds/settings_store" ;;
    world) echo "$root/assets/levels $root/fuzz/seeds/world" ;;
    replay) echo "$build/seeds/replay $root/fuzz/seeds/replay" ;;
  esac
}

# Inputs are capped a little above the largest seed of each kind: a scene much larger than the
# game's own costs time on every mutation and reaches no code the smaller ones do not.
max_len_for() {
  case "$1" in
    scene) echo 32768 ;;
    settings_store) echo 16384 ;;
    world) echo 12288 ;;
    replay) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# A scene file larger than the cap would be cut short, and no longer JSON: it is cut instead
# into scenes of whole objects (a subtree that is still too large loses its children to
# scenes of their own), so what it holds still reaches the loader.
split_scene() {
  local file="$1" out="$2" cap="$3"
  if [ "$(stat -c %s "$file")" -le "$cap" ] || ! command -v jq >/dev/null; then
    cp "$file" "$out/"
    return 0
  fi
  local base n=0
  base="$(basename "$file" .json)"
  jq -c --argjson cap "$((cap - 64))" '
    def size: tojson | length;
    def pieces: if size <= $cap then [.] else [del(.children)] + ([.children[]? | pieces] | add // []) end;
    . as $scene
    | [.objects[] | pieces] | add
    | reduce .[] as $p ([[]]; if ((.[-1] + [$p]) | size) <= $cap then .[-1] += [$p] else . + [[$p]] end)
    | .[] | $scene + {objects: .}' "$file" | while IFS= read -r piece; do
    n=$((n + 1))
    printf '%s\n' "$piece" >"$out/$base.part$n.json"
  done
}

# A real settings file, as the game leaves it after a scripted run.
store_seed() {
  local dir="$build/seeds/settings_store"
  [ -s "$dir/settings.db" ] && return 0
  mkdir -p "$dir" "$build/seeds/store-run"
  TOLVARA_QUIET=1 "$build/tolvara" --headless --script "$root/tests/scripts/menu_first_start.json" \
    --data-dir "$build/seeds/store-run" >/dev/null
  cp "$build/seeds/store-run/settings.db" "$dir/settings.db"
}

# A real replay file, as a short scripted flight leaves one, and its inflated payload (the
# target wraps an input without the file's magic in a sound header).
replay_seed() {
  local dir="$build/seeds/replay"
  [ -s "$dir/last.tvr" ] && return 0
  mkdir -p "$dir" "$build/seeds/replay-run"
  TOLVARA_QUIET=1 "$build/tolvara" --headless --script "$root/tests/scripts/level_one_flown.json" \
    --data-dir "$build/seeds/replay-run" >/dev/null
  cp "$build/seeds/replay-run/replays/last.tvr" "$dir/last.tvr"
  if command -v python3 >/dev/null; then
    python3 -c 'import sys, zlib; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(zlib.decompress(d[20:]) if d[6] & 1 else d[20:])' \
      "$dir/last.tvr" >"$dir/payload.bin"
  fi
}

failed=0
summary=()
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no target $bin (build the fuzz preset first)" >&2; exit 2; }
  [ "$t" = settings_store ] && store_seed
  [ "$t" = replay ] && replay_seed
  work="${FUZZ_DIR:-$build}"
  corpus="$work/corpus/$t"
  findings="$work/findings/$t"
  mkdir -p "$corpus" "$findings"
  log="$work/findings/$t.log"
  echo "fuzz: $t for ${seconds}s"
  # Only .json files from the asset folders: the READMEs beside them are no seeds.
  seeddirs=()
  for d in $(seeds_for "$t"); do
    if [ "$t" = scene ] || [ "$t" = sound_recipe ] || [ "$t" = script ] || [ "$t" = world ]; then
      tmp="$build/seeds/$t/$(basename "$d")"
      rm -rf "$tmp"
      mkdir -p "$tmp"
      for f in "$d"/*.json; do
        [ -e "$f" ] || continue
        if [ "$t" = scene ]; then split_scene "$f" "$tmp" "$(max_len_for scene)"; else cp "$f" "$tmp/"; fi
      done
      seeddirs+=("$tmp")
    else
      seeddirs+=("$d")
    fi
  done
  status=0
  # FUZZ_FORK workers are independent processes over the one corpus folder, each taking up
  # what the others add (libFuzzer's -jobs). Its -fork mode instead restarts every worker
  # after 1, 2, 3 ... seconds, and a target that starts the game anew and reads 30 seeds
  # each time spent most of a half-hour run starting.
  workers="${FUZZ_FORK:-1}"
  jobs=()
  rundir="$work/findings/$t.workers"
  rm -rf "$rundir"
  mkdir -p "$rundir"
  [ "$workers" -gt 1 ] && jobs=(-jobs="$workers" -workers="$workers")
  found() { find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l; }
  slow() { find "$findings" -type f -name 'slow-unit-*' | wc -l; }
  before=$(found)
  slow_before=$(slow)
  # Each allocation keeps the 8 innermost frames of where it was made and freed (30 by
  # default): unwinding and storing those stacks was a tenth of the time of the targets that
  # allocate most, and a finding is replayed with the full stacks anyway.
  (cd "$rundir" && ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:malloc_context_size=8" \
    ALSOFT_DRIVERS=null "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 \
    -max_len="$(max_len_for "$t")" -print_final_stats=1 "${jobs[@]}" -artifact_prefix="$findings/" \
    "$corpus" "${seeddirs[@]}" >"$log" 2>&1) || status=$?
  # Every worker's figures: its own log (fuzz-N.log) with several, the one log otherwise.
  logs=("$log")
  [ "$workers" -gt 1 ] && logs=("$rundir"/fuzz-*.log)
  sum() { cat "${logs[@]}" | grep -o "stat::$1: *[0-9]*" | grep -o '[0-9]*$' | awk '{s += $1} END {print s + 0}'; }
  execs=$(sum number_of_executed_units)
  rate=$(sum average_exec_per_sec)
  # A worker that found something stops; the others run on, so the folder tells.
  [ "$(found)" -gt "$before" ] && [ "$status" -eq 0 ] && status=1
  execs=${execs:-0}
  rate=${rate:-0}
  line="fuzz: $t: $execs executions, $rate per second"
  slow_units=$(( $(slow) - slow_before ))
  [ "$slow_units" -gt 0 ] && line="$line, $slow_units slow inputs (over 10 s) kept in $findings"
  if [ "$status" -ne 0 ]; then
    line="$line, FINDING (exit $status): see $findings and ${logs[*]}"
    tail -n 40 "${logs[@]}" >&2
    failed=1
  fi
  echo "$line"
  summary+=("$line")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
