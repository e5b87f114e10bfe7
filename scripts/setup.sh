#!/usr/bin/env bash
# Installs the Debian 12 packages Tarvik needs to build, test and run. Idempotent: does nothing
# when everything is installed already.
# Usage: scripts/setup.sh
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0; fi
if [ "$#" -gt 0 ]; then echo "setup.sh: takes no arguments (try --help)" >&2; exit 2; fi
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config   # compiler and build
    qt6-base-dev qt6-base-dev-tools                 # Qt Core, Network, Gui, Widgets, Test
    qt6-svg-dev                                     # the side bar and page icons are SVG
    qt6-webengine-dev libqt6webenginewidgets6       # the ranking page's web view
    libqt6webenginecore6-bin                        # QtWebEngineProcess, which renders that page
    libgtest-dev libgmock-dev                       # the test suite
    qt6-tools-dev qt6-l10n-tools                    # Qt's Linguist tools: the English translation is compiled (lrelease) and checked (lupdate)
    qt6-translations-l10n                           # Qt's own texts (dialog buttons, option-parser messages) in Chinese
    clang libclang-rt-14-dev                        # libFuzzer and its sanitizers for the parsers' fuzz targets
    libpci-dev pci.ids                              # naming PCI graphics devices
    hwdata                                          # pnp.ids: naming a display's maker when its EDID has no product name
    edid-decode                                     # the reference the tests compare the EDID reader with
    dmidecode                                       # the reference the tests compare the memory-device reader with
    libcpp-httplib-dev libssl-dev                   # the scoring server and the tests' loopback peers
    libsqlite3-dev                                  # the scoring server's storage
    libpq-dev                                       # the scoring server's PostgreSQL engine (libpq)
    postgresql-15                                   # a throwaway cluster for the store tests on PostgreSQL (scripts/pg-cluster.sh)
    libsodium-dev                                   # Ed25519 device keys and whole-body request signatures
    libboost1.81-dev                                # Boost.Beast on Boost.Asio: the scoring server's event-driven HTTP
    7zip                                            # 7zz, run by the processor benchmark's adapter
    smartmontools                                   # smartctl, run by the disk model tool
    xvfb xauth x11-utils imagemagick                # a display for screenshots and the app on headless machines
    fonts-noto-cjk                                  # the interface's Chinese text
    procps                                          # free, used when comparing usage figures
    python3                                         # the screenshot script's stand-in ranking server
    desktop-file-utils appstream                    # CI validates the installed desktop entry and AppStream metadata
    dpkg-dev                                        # dpkg-shlibdeps: the .deb's library dependencies (cpack -G DEB)
    fio                                             # bench/disk_vs_fio.sh: the reference for the disk benchmark's figures
    python3-prometheus-client                       # the tests parse the monitor's /metrics with Prometheus' own parser
    dbus-daemon dbus-session-bus-common             # a private session bus for the desktop-notification tests
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
