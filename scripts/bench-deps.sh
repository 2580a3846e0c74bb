#!/usr/bin/env bash
# Installs the peer programs scripts/bench-peers compares against. Benchmarks
# only: neither the program nor its tests need them.
set -euo pipefail
pkgs=(pxlib-dev python3-xlsxwriter python3-reportlab time)
if [ "$(id -u)" -eq 0 ]; then
  apt-get install -y "${pkgs[@]}"
else
  sudo apt-get install -y "${pkgs[@]}"
fi
