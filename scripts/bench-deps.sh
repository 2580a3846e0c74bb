#!/usr/bin/env bash
# Installs the peers scripts/bench and scripts/bench-peers compare with (only the missing ones); the
# build and the tests need none of them.
set -euo pipefail
pkgs=(sqlite3 python3-xlsxwriter python3-reportlab pxlib-dev gcc time bc)
. "$(dirname "$0")/install-missing.sh"
install_missing "${pkgs[@]}"
