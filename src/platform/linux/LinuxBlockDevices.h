#pragma once

#include "platform/Sysroot.h"

#include <QString>

#include <optional>

namespace tarvik {

// The whole disk (its kernel name: "nvme0n1", "sda", "vda") that holds the file system of `path`,
// found through the device number of the file system (or, for file systems without one, the
// mount table) and sysfs below the root: a partition leads to its disk, a mapped or RAID device
// to the first disk below it. Nothing when no disk can be named.
std::optional<QString> diskHoldingPath(const QString& path, const Sysroot& root);
std::optional<QString> diskForDeviceNumber(quint32 major, quint32 minor, const Sysroot& root);
// The disk below the device node that the mount table (/proc/self/mountinfo) gives for the
// mount holding the absolute path `path`.
std::optional<QString> diskOfMount(const QString& path, const Sysroot& root);

// The disk's model as sysfs names it: the device's model or name file, else the name of the PCI
// device it sits on (a virtual disk's controller). Nothing when none is known.
std::optional<QString> sysfsDiskModel(const QString& disk, const Sysroot& root);

// The model line in smartctl's form: "Model Number:" for NVMe disks, "Device Model:" otherwise.
QString smartctlModelLine(const QString& disk, const QString& model);

} // namespace tarvik
