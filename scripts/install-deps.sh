#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: apt-get skips what is installed already.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format clang-tidy pkg-config
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux fonts-spleen
  help2man desktop-file-utils
  xvfb xauth x11-xkb-utils xdotool imagemagick sox
  libclang-rt-14-dev
  libjpeg62-turbo-dev libgif-dev libwebp-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libcairo2-dev libfontconfig-dev ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "install-deps: run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
echo "install-deps: installing ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
