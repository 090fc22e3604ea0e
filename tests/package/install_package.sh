#!/usr/bin/env bash
# Makes the Debian package from a build tree and installs it with dpkg into a
# scratch root of its own, as a user's system would:
#   install_package.sh BUILD_DIR SCRATCH
# leaves SCRATCH/out/orvane-desktop_<version>_<arch>.deb and the installed
# files under SCRATCH/root. Dependencies are not installed into the scratch
# root: the program runs against this machine's libraries.
set -euo pipefail
build="$1"
scratch="$2"

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root/var/lib/dpkg/info" "$scratch/root/var/lib/dpkg/updates"
touch "$scratch/root/var/lib/dpkg/status" "$scratch/root/var/lib/dpkg/available"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" || {
  cat "$scratch/cpack.log" >&2
  exit 1
}
debs=("$scratch"/out/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one .deb in $scratch/out, found: ${debs[*]}" >&2
  exit 1
fi
dpkg --root="$scratch/root" --force-depends --force-not-root --log=/dev/null -i "${debs[0]}"
dpkg --root="$scratch/root" -s orvane-desktop | grep -qx 'Status: install ok installed'
echo "installed ${debs[0]} into $scratch/root"
