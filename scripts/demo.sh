#!/usr/bin/env bash
# Demo mode of the run command, for a machine without network: builds like
# scripts/run.sh, starts the local stand-in for the remote-configuration
# provider (its desktop_url points at a stand-in dashboard) and runs the app
# against it, so the whole flow shows: spinner, then dashboard. The app is
# unmodified: it reaches the stand-in through the proxy setting and trusts it
# through a test certificate authority bound over the system's bundle in a
# private mount namespace, which needs root (or sudo). With no display, it
# runs on a virtual display (Xvfb), saves screenshots of both states and
# says where they are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"
ORVANE_BUILD_DIR="$build" bash "$root/scripts/build.sh"
app="$build/startup/orvane_desktop"
demo="$root/tests/e2e/demo.py"

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo --preserve-env); fi

if [ -n "${DISPLAY:-}" ]; then
  exec "${as_root[@]}" python3 "$demo" "$app"
fi

shots="$build/screenshots"
xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
  "${as_root[@]}" python3 "$demo" "$app" --shots "$shots"
echo "No display here: the app ran on a virtual display. Screenshots: $shots/orvane-demo-1-spinner.png (loading)," \
     "$shots/orvane-demo-2-dashboard.png (the stand-in dashboard)"
