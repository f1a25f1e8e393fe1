#!/usr/bin/env bash
# Starts the game. On a machine with no display, it starts a private Xvfb first so
# that `make play` still shows a window (which a screenshot or VNC can look at).
set -euo pipefail
bin="$1"; shift || true
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$bin" "$@"
fi
exec "$bin" "$@"
