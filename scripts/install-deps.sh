#!/usr/bin/env bash
# Installs, only when missing, every Debian package that the build, the tests and the programs need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev
  xvfb xauth libxcb1-dev libboost-dev libmuparser-dev octave
  # A window manager: the window placement tests frame their windows under it on an X server of
  # their own.
  openbox
  # A session bus of the window tests' own beside their X server (scripts/test.sh).
  dbus-daemon
  libegl-dev libgl1-mesa-dri libfreetype-dev xfonts-base
  # The text views' fixed-pitch font and the proportional face the tests tell it from, whatever
  # else the machine holds.
  fonts-dejavu-core
  locales
  clang libclang-rt-dev lld
  libembree-dev
  # The problem tests unpack the files earlier releases wrote.
  liblzma-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -q
$sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
