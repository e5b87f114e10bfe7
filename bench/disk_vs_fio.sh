#!/usr/bin/env bash
# Compares the disk benchmark's sequential figures with fio running the same patterns on the same
# volume (the home folder's) in the same session:
#   write: 1 GiB in 16 MiB blocks, each block flushed to the device before the next
#          (fio --rw=write --bs=16m --size=1g --fsync=1 --ioengine=psync --fallocate=none: the
#          benchmark appends to a new file, so fio does not lay the file out in advance either)
#   read:  the 1 GiB file read in 16 MiB blocks past the page cache (fio --rw=read --bs=16m --direct=1)
# Runs fio, then `tarvik-cli bench disk --json --no-upload` (the whole standard run, several
# minutes; its scores go to a temporary defaults store, not the user's), then fio again, and prints
# the figures in MiB/s (the benchmark's "MB/s" is 1024 / seconds for 1 GiB) with the ratio of ours
# to the median of the fio runs.
# Usage: bench/disk_vs_fio.sh [build-dir]. Needs fio and python3 (scripts/setup.sh installs them).
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
case "${1:-}" in -*) echo "disk_vs_fio.sh: unknown option '$1' (try --help)" >&2; exit 2 ;; esac
if [ "$#" -gt 1 ]; then echo "disk_vs_fio.sh: one argument at most (try --help)" >&2; exit 2; fi
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cli=$build/tarvik-cli
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
command -v fio >/dev/null || { echo "fio is not installed (scripts/setup.sh)" >&2; exit 1; }

scratch=$(mktemp -d)
fiodir=$HOME/.TRVK-fio
trap 'rm -rf "$scratch" "$fiodir"' EXIT
mkdir -p "$fiodir"

# A deleted 1 GiB file on a volume mounted with "discard" keeps the device busy for a while
# afterwards, which slows the next timed write: every deletion is followed by a pause.
settle() {
    sync
    sleep 5
}

common=(--name=seq --filename="$fiodir/fio.seq" --bs=16m --size=1g --ioengine=psync --output-format=json)
# fio runs three times before and three times after the benchmark: the speed of a virtual
# machine's storage drifts with the load around it, so one run of each says little.
run_fio() {
    echo "fio sequential write and direct read ($1) ..." >&2
    fio "${common[@]}" --rw=write --fsync=1 --fallocate=none >"$scratch/write-$1.json"
    fio "${common[@]}" --rw=read --direct=1 >"$scratch/read-$1.json"
    rm -f "$fiodir/fio.seq"
    settle
}

settle
for i in 1 2 3; do run_fio "before$i"; done
echo "tarvik-cli bench disk (standard plan) ..." >&2
XDG_CONFIG_HOME=$scratch/config "$cli" bench disk --json --no-upload >"$scratch/ours.json"
settle # the benchmark removes its 3 GB of files at its end
for i in 1 2 3; do run_fio "after$i"; done

python3 - "$scratch" <<'PY'
import json, statistics, sys
d = sys.argv[1]
ours = json.load(open(f"{d}/ours.json"))
if ours.get("status") != "completed":
    sys.exit(f"disk benchmark did not complete: {ours.get('reason')}")
fig = ours["figures"]
def fio(kind, when):  # KiB/s -> MiB/s
    return json.load(open(f"{d}/{kind}-{when}.json"))["jobs"][0][kind]["bw"] / 1024.0
runs = [f"{w}{i}" for w in ("before", "after") for i in (1, 2, 3)]
print("table (write / read):", " | ".join(f"{a} / {b}" for a, b in zip(ours["table"]["write"], ours["table"]["read"])))
print(f"{'pattern':<26}{'tarvik':>9}{'fio median':>12}{'fio runs (3 before, 3 after)':>48}{'ratio':>8}")
for name, mine, kind in (("sequential write + fsync", fig["writeNormalScore"], "write"),
                         ("sequential direct read", fig["readNormalScore"], "read")):
    figures = [fio(kind, r) for r in runs]
    median = statistics.median(figures)
    shown = " ".join(f"{f:.0f}" for f in figures)
    print(f"{name:<26}{mine:>9.1f}{median:>12.1f}{shown:>48}{mine / median:>8.3f}")
print("MiB/s; ratio = tarvik / fio median")
PY
