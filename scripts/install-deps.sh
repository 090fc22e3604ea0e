#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libbrotli-dev nlohmann-json3-dev libicu-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick dbus dbus-x11
  librsvg2-bin
  openssl
  # The Wayland tier: a headless compositor with its screenshooter.
  weston
  # The web processes' sandbox: its launcher and the filtering D-Bus proxy.
  bubblewrap xdg-dbus-proxy
  # The macOS backend's compile check: clang, GNUstep's AppKit headers, blocks.
  clang libgnustep-gui-dev libblocksruntime-dev
  # The Debian package and its checks: CPack's dependency scan, the validators, lintian.
  dpkg-dev file desktop-file-utils appstream lintian
  # The sanitizer tree and the fuzz targets: clang's sanitizer and libFuzzer runtimes.
  libclang-rt-14-dev
  # scripts/lint.sh: the formatter, the static checker, and the shell and Python linters.
  clang-format clang-tidy shellcheck pyflakes3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The end-to-end suite needs Node.js and npm; the machine image may bring its own.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
