#!/usr/bin/env bash
# Calibrates the adapter's AES256CBC:1 rating factor on this machine: 7-Zip rates every method in
# `7zz b 1 -mm=* -mmt1` (speed in KiB/s and rating in MIPS, one row to encrypt and one to decrypt)
# but reports the one-method cipher benchmark `7zz b -mm=AES256CBC:1 -mmt1` only as a throughput
# table (MB/s). Both run here one after the other; the factor is the rating per MB/s of the table.
# Takes about three minutes.
set -euo pipefail
sevenzip=/usr/bin/7zz
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$sevenzip" b 1 -mm='*' -mmt1 >"$out/all.txt"
"$sevenzip" b -mx=9 -mm=AES256CBC:1 -mmt1 >"$out/aes.txt"

# AES256CBC:1 row (encrypt) and the row after it (decrypt): speed KiB/s, usage, R/U, rating.
read -r encSpeed encRating decSpeed decRating < <(awk '
    /^AES256CBC:1 / { print_next = 1; es = $2; er = $5; next }
    print_next == 1 { print es, er, $1, $4; exit }' "$out/all.txt")
# Avg line of the table: usage, MB/s (encrypt), usage, MB/s (decrypt).
read -r tableEnc tableDec < <(awk '/^Avg:/ { print $3, $5; exit }' "$out/aes.txt")

echo "7zz b 1 -mm=* -mmt1, AES256CBC:1: encrypt ${encSpeed} KiB/s rated ${encRating}, decrypt ${decSpeed} KiB/s rated ${decRating}"
echo "7zz b -mx=9 -mm=AES256CBC:1 -mmt1, Avg: encrypt ${tableEnc} MB/s, decrypt ${tableDec} MB/s"
awk -v er="$encRating" -v dr="$decRating" -v es="$encSpeed" -v ds="$decSpeed" -v te="$tableEnc" -v td="$tableDec" 'BEGIN {
    printf "rating per KiB/s of the method list: encrypt %.5f, decrypt %.5f (x1024/1e6 = %.2f and %.2f instructions per byte)\n",
        er / es, dr / ds, er / es * 1e6 / 1024, dr / ds * 1e6 / 1024
    printf "rating per table MB/s: %.2f (both directions together)\n", (er + dr) / (te + td)
    printf "adapter factor 24 predicts encrypt %.0f, decrypt %.0f from the table\n", te * 24, td * 24
}'
