#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer tree and runs each of them, one
# after another, for SECONDS (60 by default) from its seeds.
#   scripts/fuzz.sh [SECONDS] [ctest options, e.g. -R fuzz.semver]
# What the runs find stays in the build tree: <build>/fuzz/<target>/corpus
# holds the inputs that reached new code, <build>/fuzz/<target>/crash-* (or
# leak-*, timeout-*, oom-*) an input that broke the reader. Replay one with
#   <build>/tests/fuzz/<target>_fuzz <that file>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [ctest options]" >&2; exit 2 ;;
esac

cmake -S "$root" --preset sanitize -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target orvane_fuzz_targets

cd "$build"
ORVANE_FUZZ_SECONDS="$seconds" ctest --output-on-failure --timeout $(( seconds * 2 + 300 )) -L fuzz "$@"
