#!/usr/bin/env python3
"""Writes a fixture system root for the screenshots: a 15-inch laptop with an Intel processor,
integrated and discrete graphics, two Samsung memory modules, a built-in display and an NVMe
disk, as the Linux platform layer reads it below TARVIK_SYSROOT.

    fixture_sysroot.py OUTDIR

The disk is linked in for the device number of this user's home folder, because the disk model
is looked up for the disk that holds it."""
import os
import struct
import sys


def write(root, relative, data):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def symlink(root, relative, target):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.lexists(path):
        os.remove(path)
    os.symlink(target, path)


def smbios_structure(kind, formatted, strings):
    formatted = bytearray(formatted)
    formatted[0] = kind
    formatted[1] = len(formatted)
    body = bytes(formatted) + b"".join(s + b"\0" for s in strings)
    return body + (b"\0" if strings else b"\0\0")


def memory_device(size_mb, memory_type, speed, manufacturer, locator):
    r = bytearray(0x28)
    struct.pack_into("<HHHHHH", r, 0x02, 0x0040, 0x003F, 0xFFFE, 64, 64, size_mb)
    r[0x0E] = 0x0D  # SODIMM
    r[0x10], r[0x11], r[0x12] = 1, 2, memory_type
    struct.pack_into("<HH", r, 0x13, 0x0080, speed)
    r[0x17], r[0x18], r[0x19], r[0x1A] = 3, 4, 5, 6
    struct.pack_into("<H", r, 0x20, speed)
    return smbios_structure(17, r, [locator, b"BANK 0", manufacturer, b"00000000", b"-", b"M471A1K43CB1-CTD"])


def edid(product):
    e = bytearray(128)
    e[0:8] = b"\x00\xff\xff\xff\xff\xff\xff\x00"
    struct.pack_into("<HH", e, 8, 0x1006, 0xA030)
    e[18], e[19] = 1, 4
    struct.pack_into("<H", e, 54, 0x3A02)
    e[72:90] = b"\x00\x00\x00\xff\x00" + b"C02XK0ABJGH5\n"
    e[90:108] = b"\x00\x00\x00\xfc\x00" + (product + b"\n").ljust(13, b" ")
    e[108:113] = b"\x00\x00\x00\xfd\x00"
    e[127] = (256 - sum(e[:127]) % 256) % 256
    return bytes(e)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fixture_sysroot.py OUTDIR")
    root = sys.argv[1]
    write(root, "sys/class/dmi/id/product_name", "MacBookPro15,1\n")
    write(root, "sys/class/dmi/id/board_name", "Mac-937A206F2EE63C01\n")
    write(root, "sys/class/dmi/id/product_serial", "C02XK0ABJGH5\n")
    write(root, "etc/os-release", 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nNAME="Debian GNU/Linux"\n')
    write(root, "proc/sys/kernel/osrelease", "6.1.0-13-amd64\n")
    cpu = "vendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i9-8950HK CPU @ 2.90GHz\n"
    write(root, "proc/cpuinfo", "".join("processor\t: %d\n%s\n" % (i, cpu) for i in range(4)))
    # Since boot: 23 % of the ticks busy on every processor.
    write(root, "proc/stat", "cpu  920 0 0 3080 0 0 0 0 0 0\n" +
          "".join("cpu%d 200 15 15 770 0 0 0 0 0 0\n" % i for i in range(4)))
    write(root, "proc/meminfo", "MemTotal:       16777216 kB\nMemFree:         2097152 kB\n"
                                "MemAvailable:    6291456 kB\n")
    write(root, "usr/share/misc/pci.ids",
          "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n\t67ef  Baffin [Radeon Pro 560X]\n"
          "8086  Intel Corporation\n\t3e9b  CoffeeLake-H GT2 [UHD Graphics 630]\n"
          "144d  Samsung Electronics Co Ltd\n\ta808  NVMe SSD Controller SM981/PM981/PM983\n"
          "\nC 03  Display controller\n\t00  VGA compatible controller\n")
    for address, vendor, device in (("0000:00:02.0", "0x8086", "0x3e9b"), ("0000:01:00.0", "0x1002", "0x67ef")):
        folder = "sys/bus/pci/devices/%s/" % address
        write(root, folder + "class", "0x030000\n")
        write(root, folder + "vendor", vendor + "\n")
        write(root, folder + "device", device + "\n")
    write(root, "sys/firmware/dmi/tables/DMI",
          memory_device(8192, 0x1A, 2400, b"0x80CE", b"DIMM0") + memory_device(8192, 0x1A, 2400, b"0x80CE", b"DIMM1") +
          smbios_structure(127, bytes(4), []))
    write(root, "sys/class/drm/card0-eDP-1/status", "connected\n")
    write(root, "sys/class/drm/card0-eDP-1/edid", edid(b"Color LCD"))

    controller = "sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0"
    write(root, controller + "/model", "APPLE SSD AP0512M                       \n")
    write(root, controller + "/nvme0n1/nvme0n1p2/partition", "2\n")
    symlink(root, controller + "/nvme0n1/device", "../../nvme0")
    symlink(root, "sys/block/nvme0n1", "../" + controller[len("sys/"):] + "/nvme0n1")
    partition = "../../" + controller[len("sys/"):] + "/nvme0n1/nvme0n1p2"
    home = os.stat(os.path.expanduser("~")).st_dev
    symlink(root, "sys/dev/block/%d:%d" % (os.major(home), os.minor(home)), partition)
    symlink(root, "sys/class/block/nvme0n1p2", partition)
    write(root, "dev/nvme0n1p2", "")
    write(root, "proc/self/mountinfo", "1 0 259:2 / / rw,relatime - ext4 /dev/nvme0n1p2 rw\n")


if __name__ == "__main__":
    main()
