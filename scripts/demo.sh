#!/usr/bin/env bash
# Demo mode of the run command, for a machine without network: builds like
# scripts/run.sh, starts the local stand-in for the remote-configuration
# provider (its desktop_url points at a stand-in dashboard) and runs the app
# against it, so the whole flow shows: spinner, then dashboard. The app is
# unmodified: it reaches the stand-in through the proxy setting and trusts it
# through a test certificate authority bound over the system's bundle in a
# private mount namespace (root's own, or for an ordinary user one inside a
# user namespace). With no display, it runs on a virtual display (Xvfb),
# saves screenshots of both states and says where they are.
#   demo.sh [--built]   --built: the build is up to date (scripts/run.sh has just built it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

if [ "${1:-}" != "--built" ]; then
  bash "$root/scripts/install-deps.sh"
  ORVANE_BUILD_DIR="$build" bash "$root/scripts/build.sh"
fi
app="$build/startup/orvane_desktop"
demo="$root/tests/e2e/demo.py"
export PYTHONPATH="$root/tests/support${PYTHONPATH:+:$PYTHONPATH}"

if [ "$(id -u)" -ne 0 ] && ! refused="$(unshare --map-root-user --mount true 2>&1)"; then
  echo "The demo cannot run as $(id -un) here: this kernel refuses ordinary users a user namespace" \
       "(unshare -r -m: ${refused:-refused}), which the demo needs to trust its test certificate authority." >&2
  echo "Run it as root (sudo bash scripts/demo.sh), or let users create user namespaces" \
       "(Debian: sudo sysctl -w kernel.unprivileged_userns_clone=1)." >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ]; then
  exec python3 "$demo" "$app"
fi

shots="$build/screenshots"
xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- python3 "$demo" "$app" --shots "$shots"
echo "No display here: the app ran on a virtual display. Screenshots: $shots/orvane-demo-1-spinner.png (loading)," \
     "$shots/orvane-demo-2-dashboard.png (the stand-in dashboard)"
