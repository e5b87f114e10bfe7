#!/usr/bin/env bash
# Redraws the benchmark page's animated pictures (resources/images/*_benching*.gif) from
# scripts/artwork/benching_frames.cpp. Needs the Qt development files and ImageMagick
# (both installed by scripts/setup.sh). The GIFs are checked in; run this after changing a drawing.
# Usage: scripts/make-animations.sh
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
if [ "$#" -gt 0 ]; then echo "make-animations.sh: takes no arguments (try --help)" >&2; exit 2; fi
set -euo pipefail
cd "$(dirname "$0")/.."
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
c++ -std=c++20 -O1 -fPIC -o "$work/benching_frames" scripts/artwork/benching_frames.cpp \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/benching_frames" "$work/frames"
for dir in "$work"/frames/*; do
    name="$(basename "$dir")"
    # 5/100 s a frame: 24 frames make a 1.2 s loop, played without end.
    convert -delay 5 -loop 0 -dispose Background "$dir"/*.png -layers Optimize "resources/images/$name.gif"
    echo "resources/images/$name.gif: $(stat -c %s "resources/images/$name.gif") bytes"
done
