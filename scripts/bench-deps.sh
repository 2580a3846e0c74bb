#!/usr/bin/env bash
# Installs the peers scripts/bench and scripts/bench-peers compare with (only the missing ones); the
# build and the tests need none of them.
set -euo pipefail
pkgs=(sqlite3 python3-xlsxwriter python3-reportlab pxlib-dev gcc time bc)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
