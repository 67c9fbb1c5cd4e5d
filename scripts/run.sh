#!/usr/bin/env bash
# Installs what is missing, builds Orbiscope and starts it on the demo desk with the demo
# catalogue: the catalogue server runs on loopback while Orbiscope runs and stops with it.
# Arguments are passed on to Orbiscope.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
cmake --build "$build" -j "$(nproc)" --target Orbiscope orbis_demo_catalogue orbis_signed_demo_catalogue

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it under a virtual display: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

# The desk's stand-ins write its state back beside it, so it runs from a copy.
demo=build/demo
mkdir -p "$demo"
cp sim/desks/demo.json "$demo/desk.json"
rm -f "$demo/catalogue.env"

# The build's copy of the demo catalogue carries the installers' signatures.
"$build/bin/orbis_demo_catalogue" --folder "$build/demo-catalogue" --env-file "$demo/catalogue.env" >/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
  [ -s "$demo/catalogue.env" ] && break
  kill -0 "$server" 2>/dev/null || { echo "The demo catalogue server did not start." >&2; exit 1; }
  sleep 0.1
done
[ -s "$demo/catalogue.env" ] || { echo "The demo catalogue server gave no address." >&2; exit 1; }

while IFS='=' read -r name value; do
  case "$name" in
    ORBIS_CATALOGUE_BASE_URL | ORBIS_CONTENT_API_BASE_URL) export "$name=$value" ;;
  esac
done <"$demo/catalogue.env"
export ORBIS_SIM_DESK="$PWD/$demo/desk.json"
# Usage events and the location lookup go to the loopback server too, which declines them.
export ORBIS_ANALYTICS_BASE_URL="$ORBIS_CATALOGUE_BASE_URL"
export ORBIS_GEOIP_BASE_URL="$ORBIS_CATALOGUE_BASE_URL"

# Orbiscope runs as a child so that an interrupt of this script ends it too.
"$build/bin/Orbiscope" "$@" &
orbiscope=$!
trap 'kill -TERM "$orbiscope" 2>/dev/null || true' INT TERM
status=0
wait "$orbiscope" || status=$?
while kill -0 "$orbiscope" 2>/dev/null; do
  status=0
  wait "$orbiscope" || status=$?
done
exit "$status"
