#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the normal build,
# then the AddressSanitizer/UndefinedBehaviorSanitizer build. Each configuration keeps its
# own build folder, so a second run rebuilds only what changed. Between the two, one program
# is configured and built with the tests switched off, to keep the programs free of the test
# dependencies.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
# Cache entries keyed on paths relative to the checkout, so a second build folder with the same
# flags reuses the first one's objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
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
release=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
echo "== normal build =="
configure_build_test build/release "${release[@]}"

# Orbiscope reaches the most modules; with the normal build's flags its objects come from the
# compiler cache, so this costs a configure and the links.
echo "== build without tests =="
cmake -S . -B build/notests "${generator[@]}" "${release[@]}" -DORBIS_BUILD_TESTS=OFF >/dev/null
cmake --build build/notests -j "$jobs" --target Orbiscope

echo "== sanitizer build =="
configure_build_test build/sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" \
  -DORBIS_SANITIZE=ON -DORBIS_BUILD_BENCHMARKS=OFF
