#pragma once

#include "platform/Sysroot.h"
#include "smc/SMCKeyTableDriver.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvik {

// Which hwmon file serves an SMC key, as learned when the driver opens.
struct HwmonKeySource {
    enum class Kind {
        milliCelsius, // a temp<N>_input file, answered as "sp78"
        hottest,      // the highest of several temp<N>_input files (paths), answered as "sp78"
        rpm,          // a fan<N>_input, _min or _max file, answered as "flt "
        noLimit,      // a fan without a _min or _max file: "flt " 0
        fanCount,     // "FNum": the number of fans, "ui8 "
    };
    FourCharCode key = 0;
    Kind kind = Kind::milliCelsius;
    QString path; // absolute system path (below the sysroot), empty for noLimit and fanCount
    int fanCount = 0;
    QStringList paths; // the files of a hottest source
    friend bool operator==(const HwmonKeySource&, const HwmonKeySource&) = default;
};

// The keys the machine's /sys/class/hwmon (below `root`) serves, in key order. Chips are taken in
// hwmon order (hwmon2 before hwmon10), their temp<N> and fan<N> files in index order.
//
// When a chip named "applesmc" labels its temperatures it is the SMC itself: each temp<N>_label
// that is a four-character key serves that key, and its fans are the SMC fans; no other chip is
// used. An older applesmc without labels (temp1..N only) cannot say which key a sensor is: its
// temperatures are left out and it is read like the other chips below (its fans are fans).
//
// Otherwise the common chips are mapped onto the catalogue's keys:
//
//   chip                     sensor (label, or the unlabelled temp1)  keys
//   coretemp                 "Package id 0"                       TC0P, TCXC (CPU proximity, PECI)
//   coretemp                 "Core 0"                             TC0F (CPU die)
//   coretemp without any "Package id 0" (older processors, older kernels with one chip per
//                            core): the hottest "Core <n>" of every coretemp chip  TC0P, TCXC
//   k10temp, zenpower        "Tctl"                               TC0P, TCXC
//   k10temp without labels   temp1 (older kernels)                TC0P, TCXC
//   k10temp, zenpower        "Tdie"                               TC0F
//   k10temp, zenpower        "Tccd1"                              TC0D (CPU diode)
//   amdgpu                   "edge"                               TG0P (GPU proximity)
//   amdgpu                   "junction"                           TG0D (GPU diode)
//   nouveau, radeon          temp1                                TG0P
//   nvme                     "Composite"                          \ first drive TB0T, TH0P (disk);
//   drivetemp                temp1                                / next drives TB1T, TB2T, TB3T
//   jc42, spd5118 (DIMMs)    temp1                                first DIMM TM0P, TM0S (memory)
//   acpitz                   temp1                                TA0P, then TA1P (ambient)
//   pch_* (chipset)          temp1                                TN0P (northbridge proximity)
//
// A key already served is not taken again; sensors that match no row are not answered.
//
// A temperature outside -40 to 150 degrees is a driver's placeholder (-127 for a missing probe,
// 255 or more for an unread one), not a reading: a sensor that shows one when the driver opens
// serves no key (a later sensor of its row may take the key), and a read that gets one answers
// like an unreadable file.
//
// The fans of every chip (fan<N>_input) become the SMC fans 0 to 9, the graphics chips' fans
// (amdgpu, nouveau, radeon) first and then the others in chip order. A graphics fan stands still in
// zero-rpm mode while the machine's fans turn; listed first it never ends the list of turning fans,
// and the last fan, the one figure of the home page, is one of the machine's own. "F<n>Ac" from the input,
// "F<n>Mn" and "F<n>Mx" from fan<N>_min and fan<N>_max (0 when the chip has no such file), and
// "FNum" their count. Fans past the tenth are left out: their keys cannot be formed.
std::vector<HwmonKeySource> hwmonKeySources(const Sysroot& root);

// A driver answering from the machine's hwmon files, read fresh on every request. It opens on
// every machine; one without sensors answers "not found" for every key.
SMCExpected<std::shared_ptr<SMCDriver>> openHwmonSMCDriver(const Sysroot& root);

} // namespace tarvik
