#!/usr/bin/env bash
# Fails when a source file under src/ includes a header of a layer above its own.
# Usage: scripts/check-layers.sh [--help]
#
# Layers, bottom to top (a file may include headers of its own layer and of the layers below):
#   0 util       src/util
#   1 smc        src/smc (the SMC protocol, its driver seam, the recorded driver)
#   2 platform   src/platform, src/platform/linux
#   3 cores      src/usage, src/overview, src/state, src/bench, src/history, src/api,
#                src/monitor (their folders without ui/)
#   4 widgets    src/widgets
#   5 pages      src/*/ui
#   6 app        src/app (the window frame, page factories, main)
# cli and server stand beside the pages: they include the cores and below, never widgets or pages
# (nor each other).
set -euo pipefail

if [[ "${1:-}" == "--help" || "${1:-}" == "-h" ]]; then
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi

cd "$(dirname "$0")/.."

# The layer of a path below src/ ("overview/ui/X.h"), or nothing for a path outside the layers.
layer_of() {
    local path="$1"
    case "$path" in
        util/*) echo 0 ;;
        smc/*) echo 1 ;;
        platform/*) echo 2 ;;
        usage/ui/* | overview/ui/* | state/ui/* | bench/ui/* | history/ui/* | api/ui/* | monitor/ui/*) echo 5 ;;
        usage/* | overview/* | state/* | bench/* | history/* | api/* | monitor/*) echo 3 ;;
        widgets/*) echo 4 ;;
        cli/* | server/*) echo 5 ;;
        app/*) echo 6 ;;
        *) echo "" ;;
    esac
}

failures=0
while IFS= read -r file; do
    rel="${file#src/}"
    own=$(layer_of "$rel")
    [[ -n "$own" ]] || continue
    own_top="${rel%%/*}"
    while IFS= read -r line; do
        number="${line%%:*}"
        header=$(sed -E 's/^[^"]*"([^"]+)".*/\1/' <<<"${line#*:}")
        target=$(layer_of "$header")
        [[ -n "$target" ]] || continue
        target_top="${header%%/*}"
        bad=""
        if ((target > own)); then
            bad="includes a header of a higher layer"
        elif [[ "$own_top" == cli || "$own_top" == server ]] && ((target >= 4)) && [[ "$target_top" != "$own_top" ]]; then
            bad="stands beside the pages and may include only the cores and below"
        fi
        if [[ -n "$bad" ]]; then
            echo "$file:$number: $bad: $header" >&2
            failures=$((failures + 1))
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((failures > 0)); then
    echo "check-layers: $failures include(s) against the layer order (see scripts/check-layers.sh)" >&2
    exit 1
fi
echo "check-layers: every include follows the layer order"
