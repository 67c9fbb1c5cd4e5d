#!/usr/bin/env bash
# Installs the Debian packages the suite needs, only those that are missing.
# Silent when everything is present; runs apt-get update once before installing.
# With --without-tests, only what the programs need: no test packages, no npm fixtures.
set -euo pipefail

with_tests=1
case "${1:-}" in
  "") ;;
  --without-tests) with_tests=0 ;;
  *) echo "usage: $0 [--without-tests]" >&2; exit 2 ;;
esac

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git ccache curl
  # Qt 6
  # (qt6-base-dev carries Widgets too: Linkpost's dialog windows; they check X with libxcb first)
  qt6-base-dev qt6-base-dev-tools libxcb1-dev qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml
  qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qt6-5compat-dev qml6-module-qt5compat-graphicaleffects
  qt6-multimedia-dev qml6-module-qtmultimedia
  qt6-svg-dev libqt6svg6
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  # network and crypto
  libcurl4-openssl-dev libssl-dev openssl
  # JSON (the simulated desk)
  nlohmann-json3-dev
  # fonts
  fonts-noto-cjk fonts-inter
  # interface images: PNG rendered from SVG at build time
  librsvg2-bin
)
if [ "$with_tests" = 1 ]; then
  packages+=(
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # GUI tests
    qml6-module-qttest
    xvfb xauth libgl1-mesa-dri libegl1 libglx-mesa0
    # cross-checks
    edid-decode
  )
  # The sign-in tests' provider runs on Node.js; a machine that has its own keeps it.
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  # Through env, so that sudo's cleaned environment still carries the front end and no
  # package stops to ask a question.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "$with_tests" = 1 ] || exit 0

# npm test fixtures, each from its lock file; skipped while the lock file is unchanged.
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for fixture in "$repo/app/account/tests/oidc"; do
  stamp="$fixture/node_modules/.orbis-lock-sha256"
  sum="$(sha256sum "$fixture/package-lock.json" | cut -d' ' -f1)"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sum" ] && continue
  echo "Installing the npm packages of ${fixture#"$repo"/}"
  (cd "$fixture" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  echo "$sum" >"$stamp"
done
