#!/usr/bin/env bash
# Installs what is needed, builds, and starts the Tarvik window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh default
exec ./build/Tarvik.app/Contents/MacOS/tarvik "$@"
