#!/usr/bin/env bash
# Installs every Debian package the build, the resource pack and the tests need.
# Idempotent: packages already present are skipped; apt runs only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain and test tools
  build-essential cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  # engine libraries
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libbox2d-dev libharfbuzz-dev libfribidi-dev libfreetype-dev nlohmann-json3-dev
  # real-window screenshots
  xvfb xauth
  # fonts bundled into the pack
  fonts-noto-core
  # the Debian package and its checks (scripts/package.sh)
  dpkg-dev file lintian appstream desktop-file-utils
)
# The resource pack generator lists its own tools in resources/packages.txt.
if [[ -f "$(dirname "$0")/../resources/packages.txt" ]]; then
  while read -r p; do
    [[ -z "$p" || "$p" == \#* ]] && continue
    PACKAGES+=("$p")
  done < "$(dirname "$0")/../resources/packages.txt"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
