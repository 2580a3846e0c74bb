#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need (only the missing ones):
# the server engine talks libpq (the tests start a PostgreSQL server of their own);
# the program opens its window through the Qt platform plugins and hands files and mail to xdg-utils.
#   scripts/deps.sh            all of them
#   scripts/deps.sh --build    only what a build without tests and benchmarks needs (scripts/package)
set -euo pipefail
build=(cmake ninja-build g++ pkg-config ccache qt6-base-dev libsqlite3-dev libsqlitecpp-dev zlib1g-dev
       libfreexl-dev libsodium-dev libpq-dev python3 fontconfig fonts-dejavu-core bash coreutils)
tests=(libgtest-dev libgmock-dev libbenchmark-dev poppler-utils python3-openpyxl qt6-translations-l10n
       qt6-qpa-plugins xdg-utils sensible-utils postgresql)
. "$(dirname "$0")/install-missing.sh"
if [ "${1:-}" = "--build" ]; then
    install_missing "${build[@]}"
else
    install_missing "${build[@]}" "${tests[@]}"
fi
