#!/usr/bin/env bash
# Installs what is needed, builds, and starts the Tarvik window. Unless TARVIK_API_BASE names
# another scoring server, or one already answers at the address, a local tarvik-server is started
# in the background first (database and log in the user's data folder) and stopped when the
# window closes.
# Usage: scripts/run.sh [tarvik options]   (the options go to the window: tarvik --help lists them)
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<MSG
run.sh: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the Tarvik window cannot open.
Start it from a desktop session, or under a virtual display:  xvfb-run -a bash scripts/run.sh
Or use the command-line front end over the same core, already built:
  ./build/tarvik-cli usage        processor, memory and disk use
  ./build/tarvik-cli sensors      temperatures and fans
  ./build/tarvik-cli overview     the machine's components
  ./build/tarvik-cli --help       every command
MSG
    exit 1
fi

base="${TARVIK_API_BASE:-http://127.0.0.1:8330}"
base="${base%/}"
data="${XDG_DATA_HOME:-$HOME/.local/share}/Tarvik"
server_pid=""

stop_server() {
    if [ -n "$server_pid" ]; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
        server_pid=""
    fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Only a plain http address on this machine, without a path, is served locally.
port=""
if [[ "$base" =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)$ ]]; then
    port="${BASH_REMATCH[2]}"
fi

if [ -z "$port" ]; then
    echo "run.sh: using the scoring server at $base"
elif answers "$port"; then
    echo "run.sh: a scoring server already answers at $base"
else
    mkdir -p "$data"
    ./build/tarvik-server --listen "127.0.0.1:$port" --db "$data/scores.sqlite" >>"$data/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 50); do
        answers "$port" && break
        kill -0 "$server_pid" 2>/dev/null || break
        sleep 0.1
    done
    if answers "$port"; then
        echo "run.sh: local scoring server at $base (database $data/scores.sqlite, log $data/server.log)"
    else
        echo "run.sh: the local scoring server did not start; see $data/server.log" >&2
        stop_server
    fi
fi

status=0
./build/Tarvik.app/Contents/MacOS/tarvik "$@" || status=$?
exit "$status"
