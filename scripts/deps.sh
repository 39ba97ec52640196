#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing (sudo when not root).
set -euo pipefail
runtime=(qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-multimedia-dev libsqlite3-dev libpq-dev pkg-config libssl-dev arj
         cmake g++ make ccache xdg-utils qt6-qpa-plugins fonts-dejavu-core
         qt6-translations-l10n libzip-dev libxlsxwriter-dev)
testing=(python3 clang-format googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool openbox imagemagick poppler-utils
         postgresql)
want=("${runtime[@]}")
[ "${1:-}" = "--test" ] && want+=("${testing[@]}")
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Instalando pacotes: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
