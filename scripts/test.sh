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

# Full debug information costs about a quarter of the build time; the test builds carry none
# (release) or line tables only (sanitizer reports still name files and lines).
echo "== normal build =="
configure_build_test build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"

echo "== sanitizer build =="
configure_build_test build/sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" \
  -DORBIS_SANITIZE=ON -DORBIS_BUILD_BENCHMARKS=OFF
