#!/usr/bin/env bash
# Builds the app and makes its Debian package with CPack:
# build/package/orvane-desktop_<version>_<arch>.deb (or under $ORVANE_BUILD_DIR).
# Arguments are passed to cmake, e.g. the provider settings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"
ORVANE_BUILD_DIR="$build" bash "$root/scripts/build.sh" "$@"

out="$build/package"
rm -f "$out"/*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb="$(ls "$out"/*.deb)"
echo "package: $deb"
echo "install it with: sudo apt install $deb"
if grep -qx 'ORVANE_PLACEHOLDER_PROVIDER_SETTINGS:INTERNAL=ON' "$build/CMakeCache.txt"; then
  echo "note: this build has the placeholder provider settings, so the installed app shows the failed state;" \
       "see \"Provider settings\" in README.md"
fi
