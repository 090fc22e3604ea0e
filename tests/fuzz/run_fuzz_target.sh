#!/usr/bin/env bash
# One time-limited libFuzzer run of a target from its seeds.
#   run_fuzz_target.sh <target> <work folder> <seed folder> [dictionary]
# Runs for $ORVANE_FUZZ_SECONDS (20 by default). New inputs go to
# <work folder>/corpus, failing inputs to <work folder>/ (crash-*, leak-*,
# timeout-*, oom-*). Fails when the target finds a fault.
set -euo pipefail
target="$1" work="$2" seeds="$3" dictionary="${4:-}"
seconds="${ORVANE_FUZZ_SECONDS:-20}"

mkdir -p "$work/corpus"
options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1
         -artifact_prefix="$work/")
if [ -n "$dictionary" ]; then options+=(-dict="$dictionary"); fi
exec "$target" "${options[@]}" "$work/corpus" "$seeds"
