#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite.
# Usage: scripts/test.sh [default|asan]
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
case "${1:-}" in -*) echo "test.sh: unknown option '$1' (try --help)" >&2; exit 2 ;; esac
if [ "$#" -gt 1 ]; then echo "test.sh: one argument at most (try --help)" >&2; exit 2; fi
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/setup.sh
bash scripts/build.sh "$preset"
ctest --preset "$preset" --output-on-failure
