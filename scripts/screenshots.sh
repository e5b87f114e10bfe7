#!/usr/bin/env bash
# Builds the application and renders each page of the main window to PNG files, in the light and
# the dark appearance, so that a person can look at them:
#
#   scripts/screenshots.sh [OUTDIR]      (default: build/screenshots; the English set in OUTDIR/en)
#
# Pages are drawn on Qt's offscreen platform (set SCREENSHOT_XVFB=1 to use a real X display
# under xvfb-run instead). The dark set runs with a dark Fusion palette (tarvik-screenshots
# --dark), which the application detects as the dark appearance. The scoring server is the
# screenshot tool's own stand-in on loopback, never a configured one. The pages show a fixture
# machine: a laptop's recorded SMC (resources/smc/laptop-two-fans.rec) and a system root written
# by scripts/screenshots/fixture_sysroot.py; TARVIK_SMC_RECORDING and TARVIK_SYSROOT, when set,
# are used instead (TARVIK_SYSROOT=/ shows this machine). OUTDIR/empty/ holds the same pages of an
# empty machine: an empty system root and no sensors (and OUTDIR/empty/en the light set in English).
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
case "${1:-}" in -*) echo "screenshots.sh: unknown option '$1' (try --help)" >&2; exit 2 ;; esac
if [ "$#" -gt 1 ]; then echo "screenshots.sh: one argument at most (try --help)" >&2; exit 2; fi
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
bash scripts/build.sh default >/dev/null
mkdir -p "$out"

export TARVIK_SMC_RECORDING="${TARVIK_SMC_RECORDING:-$PWD/resources/smc/laptop-two-fans.rec}"
if [ -z "${TARVIK_SYSROOT:-}" ]; then
    TARVIK_SYSROOT="$(mktemp -d)"
    python3 scripts/screenshots/fixture_sysroot.py "$TARVIK_SYSROOT"
fi
export TARVIK_SYSROOT
# The defaults store and the sensor history of a screenshot run are its own, never the user's.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
fresh_data() { XDG_DATA_HOME="$(mktemp -d)"; export XDG_DATA_HOME; }
# The history charts show a recorded day of the fixture laptop (tests/fixtures/monitor/day.csv).
history=(--history tests/fixtures/monitor/day.csv)

run() {
    if [ "${SCREENSHOT_XVFB:-0}" = 1 ]; then
        xvfb-run -a -s "-screen 0 1280x800x24" ./build/tarvik-screenshots "$@"
    else
        QT_QPA_PLATFORM=offscreen ./build/tarvik-screenshots "$@"
    fi
}
fresh_data; run "${history[@]}" --out "$out" 2> "$out/light.log"
fresh_data; run "${history[@]}" --dark --out "$out" 2> "$out/dark.log"

# The empty machine: nothing below the system root, no SMC recording (every sensor key absent).
mkdir -p "$out/empty"
empty_root="$(mktemp -d)"
(
    unset TARVIK_SMC_RECORDING
    export TARVIK_SYSROOT="$empty_root"
    fresh_data; run --out "$out/empty" 2> "$out/empty/light.log"
    fresh_data; run --dark --out "$out/empty" 2> "$out/empty/dark.log"
    mkdir -p "$out/empty/en"
    fresh_data; run --lang en --out "$out/empty/en" 2> "$out/empty/en/light.log"
)
rmdir "$empty_root"
# The English translation, light and dark, in OUTDIR/en.
mkdir -p "$out/en"
fresh_data; run "${history[@]}" --lang en --out "$out/en" 2> "$out/en/light.log"
fresh_data; run "${history[@]}" --lang en --dark --out "$out/en" 2> "$out/en/dark.log"
grep -h "stand-in server" "$out"/light.log "$out"/dark.log | sort | uniq -c || true
echo "screenshots in $out"
