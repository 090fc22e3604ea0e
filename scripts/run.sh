#!/usr/bin/env bash
# Builds the app and starts it. With no display, it starts the app on a
# virtual display (Xvfb), saves a screenshot of its window and says where.
# A build with the placeholder provider settings cannot reach a project, so
# it runs the offline demo (scripts/demo.sh) instead and says why.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"
ORVANE_BUILD_DIR="$build" bash "$root/scripts/build.sh"
app="$build/startup/orvane_desktop"

if grep -qx 'ORVANE_PLACEHOLDER_PROVIDER_SETTINGS:INTERNAL=ON' "$build/CMakeCache.txt"; then
  echo "This build has the placeholder provider settings and cannot reach a real project, so this is the" \
       "offline demo; set -DORVANE_FIREBASE_API_KEY, -DORVANE_FIREBASE_PROJECT_ID and -DORVANE_FIREBASE_APP_ID" \
       "(README.md, \"Provider settings\") for the real app."
  exec bash "$root/scripts/demo.sh" --built
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$app"
fi

shot="$build/screenshots/orvane-window.png"
mkdir -p "$(dirname "$shot")"
title='Orvane — Creator Dashboard'

# shellcheck disable=SC2016  # the inner script expands its own arguments, "$1" to "$4"
xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- bash -c '
  app="$1"; shot="$2"; title="$3"; root="$4"
  "$app" & pid=$!
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then echo "the window did not appear" >&2; kill "$pid"; exit 1; fi
  sleep "${ORVANE_SHOT_DELAY:-3}"   # let the page paint
  import -window "$id" "$shot"
  python3 "$root/scripts/lib/x11_window.py" close "$id"
  wait "$pid"
' _ "$app" "$shot" "$title" "$root"
echo "No display here: the app ran on a virtual display. Screenshot of its window: $shot"
