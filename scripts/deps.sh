#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test, when any
# is missing. As root it calls apt-get directly; otherwise through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build mold
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev
  libglib2.0-dev
  fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [ "${1:-}" = "--dev" ]; then
  packages+=(clang-format clang-tidy xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
