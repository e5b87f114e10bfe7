#!/usr/bin/env bash
# Configures and builds one preset (default: "default"; "asan" for the sanitizer build).
# Usage: scripts/build.sh [default|asan]
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
case "${1:-}" in -*) echo "build.sh: unknown option '$1' (try --help)" >&2; exit 2 ;; esac
if [ "$#" -gt 1 ]; then echo "build.sh: one argument at most (try --help)" >&2; exit 2; fi
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
