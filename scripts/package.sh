#!/usr/bin/env bash
# Builds the Debian package from the default build: validates the desktop entry and the AppStream
# metadata, then runs `cpack -G DEB`. The .deb is left in build/ (tarvik_<version>_<arch>.deb).
# Usage: scripts/package.sh   (after scripts/build.sh or scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
fi
desktop-file-validate data/org.tarvik.Tarvik.desktop
appstreamcli validate --no-net data/org.tarvik.Tarvik.metainfo.xml
bash scripts/build.sh default
(cd build && cpack -G DEB)
ls -l build/tarvik_*.deb
dpkg-deb --field build/tarvik_*.deb Depends
