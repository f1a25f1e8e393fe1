#!/usr/bin/env bash
# Runs a command on a private Xvfb server of its own: Xvfb picks a free display number itself
# and writes it to a pipe (-displayfd), so any number of these can start at once, from any
# number of test runs, without two landing on the same display. The server goes when the
# command ends.
#   tests/with-xvfb.sh COMMAND [ARGS...]
# TOLVARA_XVFB_SCREEN=2400x1080x24 gives the server a larger screen (default 1280x720x24), for
# windows a script makes larger (the "window" step).
set -euo pipefail
if ! command -v Xvfb >/dev/null; then echo "with-xvfb: Xvfb is not installed" >&2; exit 1; fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/tolvara-xvfb.XXXXXX")
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "${TOLVARA_XVFB_SCREEN:-1280x720x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
# The server writes the number once it accepts connections; a server that dies writes nothing.
if ! read -r -t 30 number <"$dir/display" || [ -z "$number" ]; then
  echo "with-xvfb: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
"$@"
