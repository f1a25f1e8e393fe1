#!/usr/bin/env bash
# Runs a command where it can open a window: on the display there is, else on a private
# Xvfb of its own (tests/with-xvfb.sh).
set -euo pipefail
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then exec "$@"; fi
exec "$(dirname "$0")/../tests/with-xvfb.sh" "$@"
