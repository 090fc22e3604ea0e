#!/usr/bin/env bash
# Runs the repository's linters and exits non-zero on any finding:
#   clang-format (--dry-run --Werror) and clang-tidy on C++ files, shellcheck on
#   every tracked shell script, pyflakes on the Python under tests/ bench/ scripts/.
# Usage: scripts/lint.sh [--no-format] [BASE]
#   BASE        check only the C++ files changed since that commit (default: every tracked C++ file)
#   --no-format skip the clang-format check (while a change is still being written)
# clang-tidy uses the compile_commands.json of the build in $ORVANE_BUILD_DIR
# (default build/) and skips files that build does not compile; it covers the
# platform-neutral sources only (the GTK and Cocoa backends are left out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"
cd "$root"

format=1
base=""
for arg in "$@"; do
  case "$arg" in
    --no-format) format=0 ;;
    -*) echo "lint.sh: unknown option $arg" >&2; exit 2 ;;
    *) base="$arg" ;;
  esac
done

cpp_patterns=('*.cpp' '*.hpp' '*.mm' '*.h')
if [ -n "$base" ]; then
  mapfile -t cpp_files < <(git diff --name-only --diff-filter=d "$base" -- "${cpp_patterns[@]}")
  echo "C++ files changed since $base: ${#cpp_files[@]}"
else
  mapfile -t cpp_files < <(git ls-files -- "${cpp_patterns[@]}")
  echo "tracked C++ files: ${#cpp_files[@]}"
fi

failed=0

if [ "$format" -eq 1 ]; then
  echo "== clang-format --dry-run --Werror on ${#cpp_files[@]} files"
  if [ ${#cpp_files[@]} -gt 0 ] && ! printf '%s\0' "${cpp_files[@]}" | xargs -0 clang-format --dry-run --Werror; then
    failed=1
  fi
else
  echo "== clang-format skipped (--no-format)"
fi

# The platform-neutral translation units among the selected files that the build compiles.
tidy_files=()
if [ -f "$build/compile_commands.json" ]; then
  compiled="$(grep -o '"file": *"[^"]*"' "$build/compile_commands.json" | sed 's/"file": *"//; s/"$//')"
  for f in "${cpp_files[@]}"; do
    case "$f" in
      base/*.cpp | manifest/*.cpp | content/*.cpp | menu/*.cpp | bridge/*.cpp | startup/*.cpp) ;;
      shell/gtk/* | shell/cocoa/*) continue ;;
      shell/*.cpp) ;;
      *) continue ;;
    esac
    grep -qxF "$root/$f" <<<"$compiled" && tidy_files+=("$f")
  done
  echo "== clang-tidy -p $build on ${#tidy_files[@]} files"
  if [ ${#tidy_files[@]} -gt 0 ]; then
    tidy_log="$(mktemp)"
    # --quiet drops the per-file summary; any warning left is a finding.
    printf '%s\0' "${tidy_files[@]}" |
      xargs -0 -n 1 -P "$(nproc)" clang-tidy -p "$build" --quiet \
        --header-filter="^$root/(base|manifest|content|menu|bridge|shell|startup)/" >"$tidy_log" 2>/dev/null ||
      failed=1
    if grep -q 'warning:\|error:' "$tidy_log"; then
      cat "$tidy_log"
      failed=1
    fi
    rm -f "$tidy_log"
  fi
else
  echo "== clang-tidy skipped: no $build/compile_commands.json (build first)"
  failed=1
fi

mapfile -t shell_files < <(git ls-files -- '*.sh')
echo "== shellcheck on ${#shell_files[@]} files"
shellcheck "${shell_files[@]}" || failed=1

mapfile -t python_files < <(git ls-files -- 'tests/*.py' 'bench/*.py' 'scripts/*.py')
echo "== pyflakes3 on ${#python_files[@]} files"
pyflakes3 "${python_files[@]}" || failed=1

if [ "$failed" -ne 0 ]; then
  echo "lint: findings above" >&2
  exit 1
fi
echo "lint: clean"
