#!/usr/bin/env bash
# Runs each fuzz target for SECONDS (default 60) over its corpus, seeded from the real assets.
#   scripts/fuzz.sh BUILD_DIR [SECONDS] [TARGET...]     targets: date scene sound_recipe script settings_store
# The corpus grows in BUILD_DIR/corpus/TARGET and is kept between runs; findings (crash-*,
# leak-*, timeout-*) land in BUILD_DIR/findings/TARGET and fail the run. The last line of each
# target gives its executions and executions per second.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-60}"
shift $(( $# >= 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(date scene sound_recipe script settings_store)

seeds_for() {
  case "$1" in
    date) echo "$root/fuzz/seeds/date" ;;
    scene) echo "$root/assets/scenes $root/assets/templates $root/assets/models" ;;
    sound_recipe) echo "$root/assets/sounds" ;;
    script) echo "$root/tests/scripts $root/tests/menu/scripts $root/tests/smoke" ;;
    settings_store) echo "$build/seeds/settings_store" ;;
  esac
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

failed=0
summary=()
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no target $bin (build the fuzz preset first)" >&2; exit 2; }
  [ "$t" = settings_store ] && store_seed
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  log="$build/findings/$t.log"
  echo "fuzz: $t for ${seconds}s"
  # Only .json files from the asset folders: the READMEs beside them are no seeds.
  seeddirs=()
  for d in $(seeds_for "$t"); do
    if [ "$t" = scene ] || [ "$t" = sound_recipe ] || [ "$t" = script ]; then
      tmp="$build/seeds/$t/$(basename "$d")"
      mkdir -p "$tmp"
      find "$d" -maxdepth 1 -name '*.json' -exec cp {} "$tmp/" \;
      seeddirs+=("$tmp")
    else
      seeddirs+=("$d")
    fi
  done
  status=0
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" ALSOFT_DRIVERS=null \
    "$bin" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "${seeddirs[@]}" >"$log" 2>&1 || status=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  line="fuzz: $t: $execs executions, $rate per second"
  if [ "$status" -ne 0 ]; then
    line="$line, FINDING (exit $status): see $log and $findings"
    tail -n 40 "$log" >&2
    failed=1
  fi
  echo "$line"
  summary+=("$line")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
