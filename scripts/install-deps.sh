#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Safe to run again: apt-get skips what is installed already.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format clang-tidy pkg-config libcli11-dev
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  console-setup-linux xfonts-base pcf2bdf
  scdoc desktop-file-utils
  xvfb xauth x11-xkb-utils xdotool imagemagick sox
  openbox x11-utils
  libclang-rt-14-dev
  libjpeg62-turbo-dev libgif-dev libwebp-dev
  emscripten node-acorn nodejs chromium
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libcairo2-dev
  libfontconfig-dev ffmpeg
  libsndfile1-dev
)

# The page's test runner (tests/web): its npm packages, as locked. npm comes
# with Node.js or from Debian's npm when it does not.
web_runner() {
  if ! command -v npm >/dev/null 2>&1; then
    ${SUDO-} env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
  fi
  local dir
  dir="$(dirname "$0")/../tests/web"
  if ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.installed-lock"; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error &&
      cp package-lock.json node_modules/.installed-lock)
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  web_runner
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
web_runner
