#!/usr/bin/env bash
# Calibrates the 7z adapter's AES256CBC:1 rating factor on this machine. 7-Zip rates every method
# in `7zz b 1 -mm=* -mmt1` (speed in KiB/s, usage, R/U and rating in MIPS; one row to encrypt, the
# next to decrypt) but reports the one-method cipher benchmark `7zz b -mx=9 -mm=AES256CBC:1 -mmt1`
# only as a throughput table (usage %, MB/s). Both run here one after the other. The factor is
# compared per unit of usage (R/U against MB/s per 100 % usage), so that other load on the machine
# between the two runs does not enter it. Takes three to six minutes. Keeps the reports in $1 when
# given.
# Usage: bench/7z_aes_rating_factor.sh [report-dir]
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
case "${1:-}" in -*) echo "7z_aes_rating_factor.sh: unknown option '$1' (try --help)" >&2; exit 2 ;; esac
if [ "$#" -gt 1 ]; then echo "7z_aes_rating_factor.sh: one argument at most (try --help)" >&2; exit 2; fi
set -euo pipefail
sevenzip=/usr/bin/7zz
out=${1:-$(mktemp -d)}
mkdir -p "$out"

"$sevenzip" b 1 -mm='*' -mmt1 >"$out/all.txt"
"$sevenzip" b -mx=9 -mm=AES256CBC:1 -mmt1 >"$out/aes.txt"

# AES256CBC:1 row (encrypt) and the row after it (decrypt): speed, usage, R/U, rating.
read -r es eu er erating ds du dr drating < <(awk '
    /^AES256CBC:1 / { row = $2 " " $3 " " $4 " " $5; getline; print row, $1, $2, $3, $4; exit }' "$out/all.txt")
# Avg line of the table: usage, MB/s (encrypt), usage, MB/s (decrypt).
read -r tu te tdu td < <(awk '/^Avg:/ { print $2, $3, $4, $5; exit }' "$out/aes.txt")

echo "method list AES256CBC:1: encrypt ${es} KiB/s ${eu}% R/U ${er} rating ${erating}; decrypt ${ds} KiB/s ${du}% R/U ${dr} rating ${drating}"
echo "cipher table Avg: encrypt ${te} MB/s at ${tu}%, decrypt ${td} MB/s at ${tdu}%"
awk -v es="$es" -v erating="$erating" -v ds="$ds" -v drating="$drating" -v er="$er" -v dr="$dr" \
    -v tu="$tu" -v te="$te" -v tdu="$tdu" -v td="$td" 'BEGIN {
    printf "rating per byte of the method list: encrypt %.3f, decrypt %.3f instructions per byte\n",
        erating / (es * 1024) * 1e6, drating / (ds * 1024) * 1e6
    te100 = te * 100 / tu; td100 = td * 100 / tdu
    printf "R/U per (MB/s at 100%% usage): encrypt %.2f, decrypt %.2f, together %.2f MIPS per MB/s\n",
        er / te100, dr / td100, (er + dr) / (te100 + td100)
    printf "with 24 per MB/s the adapter rates the table: encrypt R/U %.0f, decrypt R/U %.0f\n", te100 * 24, td100 * 24
}'
