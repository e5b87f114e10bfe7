#!/usr/bin/env bash
# Builds the parsers' libFuzzer targets with clang (AddressSanitizer + UBSan, preset "fuzz", in
# build-fuzz/) and runs each for a bounded time over a corpus seeded from the test fixtures.
# A crash, a sanitizer report or a hang fails the run; the input that caused it is kept in
# build-fuzz/fuzz/crashes/ and its name is printed.
# Usage: scripts/fuzz.sh [seconds per target, default 25]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
case "$seconds" in
--help | -h)
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
'' | *[!0-9]*)
    echo "fuzz.sh: the time per target is a whole number of seconds, not '$seconds'" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_all

out=build-fuzz/fuzz
mkdir -p "$out/crashes"

# Seeds per target: the fixtures its parser's tests read (tests/fixtures/fuzz/ holds the inputs
# those tests build in code).
declare -A seeds=(
    [fuzz_7zip_report]="tests/fixtures/7zip-*/*.txt"
    [fuzz_7z_classic_report]="tests/fixtures/7zip-26.02/*.txt tests/fixtures/7zip-21.07/*.txt"
    [fuzz_memory_figure]="tests/fixtures/fuzz/memory_figure/*"
    [fuzz_meminfo]="tests/fixtures/fuzz/meminfo/*"
    [fuzz_proc_stat]="tests/fixtures/fuzz/proc_stat/*"
    [fuzz_smbios]="tests/fixtures/fuzz/smbios/*"
    [fuzz_edid]="tests/fixtures/fuzz/edid/*"
    [fuzz_smc_recording]="resources/smc/*.rec"
    [fuzz_form_body]="tests/fixtures/fuzz/form_body/*"
    [fuzz_tool_outputs]="tests/fixtures/overview/*"
)

failed=()
for binary in "$out"/fuzz_*; do
    [ -f "$binary" ] && [ -x "$binary" ] || continue
    target="$(basename "$binary")"
    if [ -z "${seeds[$target]+set}" ]; then
        echo "fuzz.sh: no seeds named for $target: add it to the table" >&2
        failed+=("$target")
        continue
    fi
    seed_dir="$out/seeds/$target"
    corpus="$out/corpus/$target"
    rm -rf "$seed_dir"
    mkdir -p "$seed_dir" "$corpus"
    # shellcheck disable=SC2086 # the table holds glob patterns
    for file in ${seeds[$target]}; do
        [ -f "$file" ] && cp "$file" "$seed_dir/"
    done
    echo "== $target: ${seconds}s from $(ls "$seed_dir" | wc -l) seeds"
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$out/crashes/$target-" -print_final_stats=1 "$corpus" "$seed_dir" \
        >"$out/$target.log" 2>&1; then
        tail -n 60 "$out/$target.log"
        echo "fuzz.sh: $target failed; the input is kept as:" >&2
        ls -1 "$out/crashes/$target-"* >&2 || true
        failed+=("$target")
    else
        grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$out/$target.log" | tr '\n' ' '
        echo
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz.sh: failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz.sh: every target ran ${seconds}s without a finding"
