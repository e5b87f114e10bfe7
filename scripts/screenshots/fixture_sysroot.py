#!/usr/bin/env python3
"""Writes a fixture system root for the screenshots: a 15-inch laptop with an Intel processor,
integrated and discrete graphics, two Samsung memory modules, a built-in display and an NVMe
disk, as the Linux platform layer reads it below TARVIK_SYSROOT.

    fixture_sysroot.py OUTDIR

The disk is linked in for the device number of this user's home folder, because the disk model
is looked up for the disk that holds it."""
import argparse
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
    e[21], e[22] = 33, 21  # image size in cm
    # Preferred timing: 2880 x 1800 at 60 Hz (pixel clock 3546.7 MHz / 10 kHz units does not fit
    # 16 bits, so the panel's reduced-blanking mode: 337.75 MHz, 2880+80 x 1800+101).
    struct.pack_into("<H", e, 54, 33775)
    e[56], e[57], e[58] = 2880 & 0xFF, 80 & 0xFF, ((2880 >> 8) << 4) | (80 >> 8)
    e[59], e[60], e[61] = 1800 & 0xFF, 101 & 0xFF, ((1800 >> 8) << 4) | (101 >> 8)
    e[72:90] = b"\x00\x00\x00\xff\x00" + b"C02XK0ABJGH5\n"
    e[90:108] = b"\x00\x00\x00\xfc\x00" + (product + b"\n").ljust(13, b" ")
    e[108:113] = b"\x00\x00\x00\xfd\x00"
    e[127] = (256 - sum(e[:127]) % 256) % 256
    return bytes(e)


def main():
    parser = argparse.ArgumentParser(
        description="Writes the screenshots' fixture machine (DMI names, os-release, cpuinfo, PCI "
        "graphics, EDID displays, ...) as a system root below OUTDIR, for TARVIK_SYSROOT.")
    parser.add_argument("outdir", metavar="OUTDIR", help="folder to write the system root into")
    root = parser.parse_args().outdir
    write(root, "sys/class/dmi/id/product_name", "MacBookPro15,1\n")
    write(root, "sys/class/dmi/id/board_name", "Mac-937A206F2EE63C01\n")
    write(root, "sys/class/dmi/id/product_serial", "C02XK0ABJGH5\n")
    write(root, "etc/os-release", 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nNAME="Debian GNU/Linux"\n')
    write(root, "proc/sys/kernel/osrelease", "6.1.0-13-amd64\n")
    cpu = ("vendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i9-8950HK CPU @ 2.90GHz\n"
           "physical id\t: 0\ncore id\t: %d\ncpu MHz\t: 2893.412\ncpu cores\t: 2\n"
           "flags\t\t: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov pat pse36 clflush mmx fxsr sse "
           "sse2 ss ht syscall nx pdpe1gb rdtscp lm constant_tsc rep_good nopl xtopology cpuid pni pclmulqdq ssse3 "
           "fma cx16 pcid sse4_1 sse4_2 x2apic movbe popcnt aes xsave avx f16c rdrand hypervisor lahf_lm abm "
           "3dnowprefetch fsgsbase bmi1 avx2 smep bmi2 erms invpcid rdseed adx smap clflushopt xsaveopt xsavec\n")
    write(root, "proc/cpuinfo", "".join("processor\t: %d\n%s\n" % (i, cpu % (i // 2)) for i in range(4)))
    cpus = "sys/devices/system/cpu/"
    write(root, cpus + "cpu0/cpufreq/base_frequency", "2900000\n")
    write(root, cpus + "cpu0/cpufreq/cpuinfo_max_freq", "4800000\n")
    write(root, cpus + "cpu0/cpufreq/scaling_cur_freq", "2893412\n")
    for i in range(4):
        caches = (("index0", "1", "Data", "32K", "%d-%d" % (i // 2 * 2, i // 2 * 2 + 1)),
                  ("index1", "1", "Instruction", "32K", "%d-%d" % (i // 2 * 2, i // 2 * 2 + 1)),
                  ("index2", "2", "Unified", "256K", "%d-%d" % (i // 2 * 2, i // 2 * 2 + 1)),
                  ("index3", "3", "Unified", "12288K", "0-3"))
        for index, level, kind, size, shared in caches:
            folder = cpus + "cpu%d/cache/%s/" % (i, index)
            write(root, folder + "level", level + "\n")
            write(root, folder + "type", kind + "\n")
            write(root, folder + "size", size + "\n")
            write(root, folder + "shared_cpu_list", shared + "\n")
    write(root, "usr/share/hwdata/pnp.ids", "APP\tApple Computer Inc\nDEL\tDell Inc.\n")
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
    for address, vendor, device, driver in (("0000:00:02.0", "0x8086", "0x3e9b", "i915"),
                                            ("0000:01:00.0", "0x1002", "0x67ef", "amdgpu")):
        folder = "sys/bus/pci/devices/%s/" % address
        write(root, folder + "class", "0x030000\n")
        write(root, folder + "vendor", vendor + "\n")
        write(root, folder + "device", device + "\n")
        symlink(root, folder + "driver", "../../../bus/pci/drivers/" + driver)
    write(root, "sys/firmware/dmi/tables/DMI",
          memory_device(8192, 0x1A, 2400, b"0x80CE", b"DIMM0") + memory_device(8192, 0x1A, 2400, b"0x80CE", b"DIMM1") +
          smbios_structure(127, bytes(4), []))
    write(root, "sys/class/drm/card0-eDP-1/status", "connected\n")
    write(root, "sys/class/drm/card0-eDP-1/edid", edid(b"Color LCD"))

    controller = "sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0"
    write(root, controller + "/model", "APPLE SSD AP0512M                       \n")
    write(root, controller + "/nvme0n1/nvme0n1p2/partition", "2\n")
    write(root, controller + "/nvme0n1/size", "1000215216\n")  # 512-byte sectors: 512 GB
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
