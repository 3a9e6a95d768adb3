#!/usr/bin/env bash
# Install the Debian packages needed to build and test Kivo, but only those
# that are missing, so a warm machine pays nothing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libx11-dev libxt-dev libxaw7-dev libxmu-dev libxtst-dev libxext-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base
  twm
  gzip ncompress
  povray
  view3dscene
  libgl-dev
  libcgal-dev libgmp-dev libmpfr-dev
)
# Nice to have (xwd for screenshots); a failure to install it is not fatal.
OPTIONAL=(x11-apps)
# `install-deps.sh fuzz` (make fuzz) also needs clang and its libFuzzer runtime.
if [[ "${1:-}" == fuzz ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

is_installed() {
  local status
  status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]]
}

missing=()
for p in "${PACKAGES[@]}"; do
  is_installed "$p" || missing+=("$p")
done
missing_opt=()
for p in "${OPTIONAL[@]}"; do
  is_installed "$p" || missing_opt+=("$p")
done

if [[ ${#missing[@]} -eq 0 && ${#missing_opt[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: missing packages (${missing[*]} ${missing_opt[*]}) and neither root nor sudo" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "install-deps: installing ${missing[*]} ${missing_opt[*]}" >&2
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
if [[ ${#missing[@]} -gt 0 ]]; then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [[ ${#missing_opt[@]} -gt 0 ]]; then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing_opt[@]}" ||
    echo "install-deps: optional ${missing_opt[*]} not installed" >&2
fi
