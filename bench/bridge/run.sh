#!/usr/bin/env bash
# The page bridge's figures, from an existing build (this builds nothing):
# the cost of one access check as the router runs it, the native side's share
# of one granted call, then the round trip of one granted call through the
# shell against a bare script-message round trip.
#
#   bench/bridge/run.sh BUILD_DIR [ROUNDS] [BASELINE_BUILD_DIR]
#
# BUILD_DIR must hold bench/bridge/bench_access_check, bench_native_call and
# bench_bare_round_trip, and tests/integration/shell_host. Without
# a display, it runs itself on a virtual one with a session bus of its own.
# With BASELINE_BUILD_DIR (a build of an earlier commit), that build's shell
# runs in every round too, for a before/after comparison under the same load.
set -euo pipefail
if [ $# -lt 1 ]; then
  sed -n '2,13p' "$0"
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" dbus-run-session -- "$here/run.sh" "$@"
fi

echo "One access check (resolved table, under a mutex, as the router does):"
"$build/bench/bridge/bench_access_check" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2
echo
echo "The native side's share of one granted call (measure the post, route it, make the answer a script value):"
"$build/bench/bridge/bench_native_call" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2
echo
python3 "$here/round_trip.py" "$build" "${2:-5}" ${3:+"$(cd "$3" && pwd)"}
