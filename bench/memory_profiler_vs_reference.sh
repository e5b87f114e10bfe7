#!/usr/bin/env bash
# Compares the bundle's memory_profiler with a reference built here from Debian's compiler: a
# STREAM-style OpenMP kernel (gcc -O3 -march=native -fopenmp) streaming the same amount of memory
# with all processors. Read: a summing pass. Write: the better of a store loop and a per-thread
# memset (glibc's memset uses streaming stores on large blocks). Each side runs twice, alternating,
# best figure kept; prints both in GB/s and the ratio memory_profiler / reference.
# Needs: build-essential (gcc with OpenMP), a built tree (default: ./build).
# Usage: bench/memory_profiler_vs_reference.sh [build-dir]
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
case "${1:-}" in -*) echo "memory_profiler_vs_reference.sh: unknown option '$1' (try --help)" >&2; exit 2 ;; esac
if [ "$#" -gt 1 ]; then echo "memory_profiler_vs_reference.sh: one argument at most (try --help)" >&2; exit 2; fi
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
tool=$build/Tarvik.app/Contents/Resources/memory_profiler
[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/stream.c" <<'C'
#include <omp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define BYTES (1UL << 30)
#define REPS 10

static double now(void) { return omp_get_wtime(); }

int main(int argc, char** argv) {
    const int write = argc > 1 && strcmp(argv[1], "write") == 0;
    const size_t n = BYTES / sizeof(uint64_t);
    uint64_t* a = aligned_alloc(4096, BYTES);
    if (!a) return 1;
#pragma omp parallel for schedule(static)
    for (size_t i = 0; i < n; ++i) a[i] = i;
    double best = 0;
    uint64_t sink = 0;
    for (int r = 0; r < REPS; ++r) {
        double t0 = now();
        if (!write) {
            uint64_t sum = 0;
#pragma omp parallel for schedule(static) reduction(+ : sum)
            for (size_t i = 0; i < n; ++i) sum += a[i];
            sink += sum;
        } else if (r % 2 == 0) {
            const uint64_t v = (uint64_t)r * 0x0101010101010101ULL;
#pragma omp parallel for schedule(static)
            for (size_t i = 0; i < n; ++i) a[i] = v;
        } else {
#pragma omp parallel
            {
                const size_t threads = omp_get_num_threads(), t = omp_get_thread_num();
                const size_t chunk = n / threads;
                memset(a + t * chunk, r, chunk * sizeof(uint64_t));
            }
        }
        double rate = BYTES / (now() - t0) / 1e9;
        if (rate > best) best = rate;
    }
    printf("%.2f\n", best);
    fprintf(stderr, "sink %llu first %llu\n", (unsigned long long)sink, (unsigned long long)a[1]);
    free(a);
    return 0;
}
C
gcc -O3 -march=native -fopenmp -o "$work/stream" "$work/stream.c"

best() { sort -g | tail -1; }
ours() { "$tool" "$1" | grep -o '[0-9]\+\.[0-9]*' | best; }
for mode in read write; do
    r1=$("$work/stream" "$mode" 2>/dev/null); o1=$(ours "$mode")
    r2=$("$work/stream" "$mode" 2>/dev/null); o2=$(ours "$mode")
    ref=$(printf '%s\n%s\n' "$r1" "$r2" | best)
    our=$(printf '%s\n%s\n' "$o1" "$o2" | best)
    awk -v m="$mode" -v o="$our" -v r="$ref" 'BEGIN { printf "%-5s memory_profiler %6.2f GB/s   reference %6.2f GB/s   ratio %.2f\n", m, o, r, o / r }'
done
