#!/usr/bin/env bash
# Installs the Debian packages RailCore needs when any is missing (as root), or prints the exact
# command to run. Sourced by ./play and ./check.
RC_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev libbullet-dev libopenal-dev libglm-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 fonts-dejavu-core
)
RC_CHECK_PACKAGES=(xvfb xauth imagemagick mono-mcs mono-runtime clang libclang-rt-14-dev)

rc_missing_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

rc_install_packages() {
  local missing
  missing=$(rc_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends $missing || {
      echo "apt-get could not install: $missing" >&2; return 1; }
  else
    echo "RailCore needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get install $missing" >&2
    return 1
  fi
}
