#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the normal build,
# then the AddressSanitizer/UndefinedBehaviorSanitizer build. Each configuration keeps its
# own build folder, so a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

configure_build_test() {
  local dir=$1; shift
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

echo "== normal build =="
configure_build_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== sanitizer build =="
configure_build_test build/sanitize -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DORBIS_SANITIZE=ON -DORBIS_BUILD_BENCHMARKS=OFF
