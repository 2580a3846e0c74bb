#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need (only the missing ones):
# the program opens its window through the Qt platform plugins and hands files and mail to xdg-utils.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config ccache qt6-base-dev libsqlite3-dev libsqlitecpp-dev zlib1g-dev
      libfreexl-dev libgtest-dev libgmock-dev libbenchmark-dev poppler-utils python3 python3-openpyxl
      qt6-translations-l10n
      fontconfig fonts-dejavu-core bash coreutils
      qt6-qpa-plugins xdg-utils)
. "$(dirname "$0")/install-missing.sh"
install_missing "${pkgs[@]}"
