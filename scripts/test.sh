#!/usr/bin/env bash
# Builds everything once and runs every test suite from that build: unit
# tests, tests with a real window and web view, and end-to-end tests of the
# real binary, all on one virtual display and one session bus.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"
ORVANE_BUILD_DIR="$build" bash "$root/scripts/build.sh" -DORVANE_WERROR=ON

cd "$build"
xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"

# The linters, clang-tidy on this build's compile commands.
ORVANE_BUILD_DIR="$build" bash "$root/scripts/lint.sh"

# A second tree under AddressSanitizer and UndefinedBehaviorSanitizer (clang):
# the unit and integration suites again, and a short run of every fuzz target.
sanitize_build="${ORVANE_SANITIZE_BUILD_DIR:-$build-sanitize}"
cmake -S "$root" --preset sanitize -B "$sanitize_build" >/dev/null
cmake --build "$sanitize_build" --parallel "$(nproc)"
cd "$sanitize_build"
xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -L 'unit|integration|fuzz' "$@"
