#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and demo.
# Safe to run again: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache locales
  clang libclang-rt-14-dev clang-format
  # test and benchmark frameworks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # benchmarks: a LADSPA plate reverb to measure the reverb against
  caps ladspa-sdk
  # libraries
  libfmt-dev libtinyxml-dev libsndfile1-dev
  # editor: JUCE modules and what they link against on Linux
  juce-modules-source libfreetype-dev libfontconfig-dev libx11-dev libxext-dev
  libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
  libpng-dev libjpeg-dev zlib1g-dev
  # editor tests: a headless X server, a monospaced font, screenshots
  xvfb xauth x11-utils fonts-dejavu-core imagemagick
  # editor tests: real pointer input through the X server
  libxtst-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
