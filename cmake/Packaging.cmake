# `cpack -G DEB` from the build folder: a .deb of everything `cmake --install` lays out, under /usr.
# Library dependencies come from the binaries (dpkg-shlibdeps); the packages below are what the
# programs and tools run or read at run time (7zz, smartctl, pnp.ids, pci.ids), which no binary
# links against.
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Tarvik")
set(CPACK_PACKAGE_CONTACT "Tarvik developers <tarvik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Inspect and benchmark this machine's hardware")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvik shows a machine's components, use, temperatures and fans, benchmarks its processor, memory
and disk, and ranks the scores on a scoring server. The package holds the window (tarvik), the
command-line front end (tarvik-cli) and the scoring server (tarvik-server, with a systemd unit).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarvik.invalid/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "7zip, smartmontools, hwdata, pci.ids")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")

include(CPack)
