#!/usr/bin/env bash
# Compares the disk benchmark's sequential figures with fio running the same patterns on the same
# volume (the home folder's) in the same session:
#   write: 1 GiB in 16 MiB blocks, each block flushed to the device before the next
#          (fio --rw=write --bs=16m --size=1g --fsync=1 --ioengine=psync)
#   read:  the 1 GiB file read in 16 MiB blocks past the page cache (fio --rw=read --bs=16m --direct=1)
# Runs `tarvik-cli bench disk --json --no-upload` (the whole standard run, several minutes; its
# scores go to a temporary defaults store, not the user's) and then fio, and prints both in MiB/s
# (the benchmark's "MB/s" is 1024 / seconds for 1 GiB) with the ratio ours / fio.
# Usage: bench/disk_vs_fio.sh [build-dir]. Needs fio and python3 (scripts/setup.sh installs them).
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

echo "tarvik-cli bench disk (standard plan) ..." >&2
XDG_CONFIG_HOME=$scratch/config "$cli" bench disk --json --no-upload >"$scratch/ours.json"

common=(--name=seq --filename="$fiodir/fio.seq" --bs=16m --size=1g --ioengine=psync --output-format=json)
echo "fio sequential write ..." >&2
rm -f "$fiodir/fio.seq"
fio "${common[@]}" --rw=write --fsync=1 >"$scratch/write.json"
echo "fio sequential direct read ..." >&2
fio "${common[@]}" --rw=read --direct=1 >"$scratch/read.json"

python3 - "$scratch" <<'PY'
import json, sys
d = sys.argv[1]
ours = json.load(open(f"{d}/ours.json"))
if ours.get("status") != "completed":
    sys.exit(f"disk benchmark did not complete: {ours.get('reason')}")
fig = ours["figures"]
fio_w = json.load(open(f"{d}/write.json"))["jobs"][0]["write"]["bw"] / 1024.0  # KiB/s -> MiB/s
fio_r = json.load(open(f"{d}/read.json"))["jobs"][0]["read"]["bw"] / 1024.0
print("table:", " | ".join(f"{a} / {b}" for a, b in zip(ours["table"]["write"], ours["table"]["read"])))
print(f"{'pattern':<28}{'tarvik MiB/s':>14}{'fio MiB/s':>12}{'ratio':>8}")
for name, mine, theirs in (("sequential write + fsync", fig["writeNormalScore"], fio_w),
                           ("sequential direct read", fig["readNormalScore"], fio_r)):
    print(f"{name:<28}{mine:>14.2f}{theirs:>12.2f}{mine / theirs:>8.3f}")
PY
