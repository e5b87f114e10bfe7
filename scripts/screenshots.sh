#!/usr/bin/env bash
# Builds the application and renders each page of the main window to PNG files, in the light and
# the dark appearance, so that a person can look at them:
#
#   scripts/screenshots.sh [OUTDIR]      (default: build/screenshots)
#
# Pages are drawn on Qt's offscreen platform (set SCREENSHOT_XVFB=1 to use a real X display
# under xvfb-run instead). The dark set runs with a dark Fusion palette (tarvik-screenshots
# --dark), which the application detects as the dark appearance. The ranking page is served by a
# small stand-in server on loopback. The pages show a fixture machine: a laptop's recorded SMC
# (resources/smc/laptop-two-fans.rec) and a system root written by scripts/screenshots/
# fixture_sysroot.py; TARVIK_SMC_RECORDING and TARVIK_SYSROOT, when set, are used instead
# (TARVIK_SYSROOT=/ shows this machine).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
bash scripts/build.sh default >/dev/null
mkdir -p "$out"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 scripts/screenshots/rank_server.py "$port" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT

export TARVIK_API_BASE="http://127.0.0.1:$port"
export TARVIK_SMC_RECORDING="${TARVIK_SMC_RECORDING:-$PWD/resources/smc/laptop-two-fans.rec}"
if [ -z "${TARVIK_SYSROOT:-}" ]; then
    TARVIK_SYSROOT="$(mktemp -d)"
    python3 scripts/screenshots/fixture_sysroot.py "$TARVIK_SYSROOT"
fi
export TARVIK_SYSROOT
# The defaults store of a screenshot run is its own, never the user's.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME

run() {
    if [ "${SCREENSHOT_XVFB:-0}" = 1 ]; then
        xvfb-run -a -s "-screen 0 1280x800x24" ./build/tarvik-screenshots "$@"
    else
        QT_QPA_PLATFORM=offscreen ./build/tarvik-screenshots "$@"
    fi
}
run --out "$out" 2> "$out/light.log"
run --dark --out "$out" 2> "$out/dark.log"
grep -h "rank server" "$out"/light.log "$out"/dark.log || true
echo "screenshots in $out"
