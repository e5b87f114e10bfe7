/*
 * Builds an SMC-style key table from the hwmon chips below a sysroot. scanChips lists each hwmonN
 * folder in numeric order with its temperature and fan inputs. hwmonKeySources either takes an
 * applesmc chip's own four-character labels, or runs the other chips' sensors through kRules into
 * groups whose claims hand out keys in turn, then adds the fan keys. openHwmonSMCDriver turns each
 * source into a table entry whose reader opens its file again on every request. Sources are
 * gathered in a map keyed by SMC key, so the first source given a key keeps it.
 */
#include "platform/linux/HwmonSMCDriver.h"

#include "smc/SMCDataCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace tarvik {

namespace {

// The fan id fills a single character of the key, so ids run from 0 to 9 and addFans stops handing
// them out at this count.
constexpr int kMaxFans = 10; // fan keys "F0xx" to "F9xx"

// Temperatures outside this range are drivers' placeholders, not readings.
constexpr qint64 kLowestMilliCelsius = -40000;
// Both bounds are inclusive, in thousandths of a degree: -40000 is -40 degrees and 150000 is 150
// degrees.
constexpr qint64 kHighestMilliCelsius = 150000;

bool isTemperature(qint64 milliCelsius) {
    return milliCelsius >= kLowestMilliCelsius && milliCelsius <= kHighestMilliCelsius;
}

// The trimmed first line read as a whole number: "45000" gives 45000, while "N/A" or an empty line
// gives nothing.
std::optional<qint64> readInteger(const Sysroot& root, const QString& path) {
    const auto line = root.readLine(path);
    if (!line) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = line->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A temperature file's reading, nothing when it cannot be read or holds a placeholder.
std::optional<qint64> readMilliCelsius(const Sysroot& root, const QString& path) {
    // A file holding 255000 (255 degrees) answers nothing, the same as a missing file.
    const auto value = readInteger(root, path);
    return value && isTemperature(*value) ? value : std::nullopt;
}

bool isGraphicsChip(const QString& name) {
    return name == QStringLiteral("amdgpu") || name == QStringLiteral("nouveau") || name == QStringLiteral("radeon");
}

// One hwmon folder as found at scan time. dir is the system path, not the path below the root, so
// every later read still goes through the Sysroot. tempLabels is ordered by index, and a temp
// input whose scan reading was a placeholder has no entry.
struct Chip {
    QString dir; // absolute system path of hwmonN
    QString name;
    std::map<int, QString> tempLabels; // temp index -> label ("" when the chip gives none)
    std::vector<int> fans;             // fan indexes with an _input file
};

// hwmon2 before hwmon10; other names after, alphabetically.
bool hwmonOrder(const QString& a, const QString& b) {
    bool okA = false;
    bool okB = false;
    const int na = a.mid(5).toInt(&okA);
    const int nb = b.mid(5).toInt(&okB);
    if (okA && okB) {
        return na < nb;
    }
    if (okA != okB) {
        return okA;
    }
    return a < b;
}

std::vector<Chip> scanChips(const Sysroot& root) {
    static const QString hwmonDir = QStringLiteral("/sys/class/hwmon");
    QStringList entries = QDir(root.path(hwmonDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), hwmonOrder);
    static const QRegularExpression tempInput(QStringLiteral("^temp(\\d+)_input$"));
    static const QRegularExpression fanInput(QStringLiteral("^fan(\\d+)_input$"));
    std::vector<Chip> chips;
    for (const QString& entry : entries) {
        Chip chip;
        chip.dir = hwmonDir + u'/' + entry;
        // A chip without a readable name file gets an empty name, which matches no rule and is not
        // applesmc.
        chip.name = root.readLine(chip.dir + QStringLiteral("/name")).value_or(QString());
        const QStringList files = QDir(root.path(chip.dir)).entryList(QDir::Files);
        std::set<int> fans;
        for (const QString& file : files) {
            if (const auto m = tempInput.match(file); m.hasMatch()) {
                const int index = m.captured(1).toInt();
                const QString input = chip.dir + u'/' + file;
                // Only a readable out-of-range value drops the sensor. An input that cannot be
                // read at scan time stays listed and answers nothing until it can be read.
                if (const auto value = readInteger(root, input); value && !isTemperature(*value)) {
                    continue; // a placeholder: no sensor behind this file now
                }
                chip.tempLabels[index] =
                    root.readLine(chip.dir + QStringLiteral("/temp%1_label").arg(index)).value_or(QString());
            } else if (const auto f = fanInput.match(file); f.hasMatch()) {
                fans.insert(f.captured(1).toInt());
            }
        }
        chip.fans.assign(fans.begin(), fans.end());
        chips.push_back(std::move(chip));
    }
    return chips;
}

enum class Group { cpuPackage, cpuCore, cpuDiode, gpuEdge, gpuJunction, drive, dimm, ambient, chipset };

// One row of the mapping. chip is matched whole, or as a prefix when chipIsPrefix is set, so
// "pch_" matches every chip whose name starts with it.
struct Rule {
    const char* chip;
    bool chipIsPrefix;
    const char* label; // nullptr: the chip's temp1; "": its temp1 when unlabelled
    Group group;
};

// The mapping table documented in the header.
constexpr Rule kRules[] = {
    {"coretemp", false, "Package id 0", Group::cpuPackage},
    {"coretemp", false, "Core 0", Group::cpuCore},
    {"k10temp", false, "Tctl", Group::cpuPackage},
    {"k10temp", false, "", Group::cpuPackage},
    {"k10temp", false, "Tdie", Group::cpuCore},
    {"k10temp", false, "Tccd1", Group::cpuDiode},
    {"zenpower", false, "Tctl", Group::cpuPackage},
    {"zenpower", false, "Tdie", Group::cpuCore},
    {"zenpower", false, "Tccd1", Group::cpuDiode},
    {"amdgpu", false, "edge", Group::gpuEdge},
    {"amdgpu", false, "junction", Group::gpuJunction},
    {"nouveau", false, nullptr, Group::gpuEdge},
    {"radeon", false, nullptr, Group::gpuEdge},
    {"nvme", false, "Composite", Group::drive},
    {"drivetemp", false, nullptr, Group::drive},
    {"jc42", false, nullptr, Group::dimm},
    {"spd5118", false, nullptr, Group::dimm},
    {"acpitz", false, nullptr, Group::ambient},
    {"pch_", true, nullptr, Group::chipset},
};

// Each group's successive claims: the first matching sensor takes the first claim, the next the
// second, and so on.
std::vector<std::vector<FourCharCode>> claimsOf(Group group) {
    // Example: the first matching drive sensor serves both TB0T and TH0P, the second TB1T, the
    // fourth TB3T, and a fifth gets no key. Ambient has two claims, so a third acpitz sensor is
    // unanswered.
    switch (group) {
    case Group::cpuPackage:
        return {{fourCharCode("TC0P"), fourCharCode("TCXC")}};
    case Group::cpuCore:
        return {{fourCharCode("TC0F")}};
    case Group::cpuDiode:
        return {{fourCharCode("TC0D")}};
    case Group::gpuEdge:
        return {{fourCharCode("TG0P")}};
    case Group::gpuJunction:
        return {{fourCharCode("TG0D")}};
    case Group::drive:
        return {{fourCharCode("TB0T"), fourCharCode("TH0P")},
                {fourCharCode("TB1T")},
                {fourCharCode("TB2T")},
                {fourCharCode("TB3T")}};
    case Group::dimm:
        return {{fourCharCode("TM0P"), fourCharCode("TM0S")}};
    case Group::ambient:
        return {{fourCharCode("TA0P")}, {fourCharCode("TA1P")}};
    case Group::chipset:
        return {{fourCharCode("TN0P")}};
    }
    return {};
}

// Rules are tried in table order, and the first whose chip and sensor both match decides the
// group. A k10temp temp1 labelled "Tctl" matches the first k10temp row, and an unlabelled k10temp
// temp1 matches the "" row. A jc42 temp1 matches whatever its label; a jc42 temp2 matches nothing.
std::optional<Group> groupOf(const QString& chip, int tempIndex, const QString& label) {
    for (const Rule& rule : kRules) {
        const QLatin1String ruleChip(rule.chip);
        const bool chipMatches = rule.chipIsPrefix ? chip.startsWith(ruleChip) : chip == ruleChip;
        if (!chipMatches) {
            continue;
        }
        const bool sensorMatches = rule.label == nullptr ? tempIndex == 1
                                   : *rule.label == '\0' ? tempIndex == 1 && label.isEmpty()
                                                         : label == QLatin1String(rule.label);
        if (sensorMatches) {
            return rule.group;
        }
    }
    return std::nullopt;
}

// emplace leaves an existing entry in place, so a key served once is not replaced by a later
// source.
void addSource(std::map<FourCharCode, HwmonKeySource>& sources, HwmonKeySource source) {
    sources.emplace(source.key, std::move(source));
}

// The chips come by value, so the partition reorders only this copy; stable_partition puts
// graphics chips first and keeps hwmon order within each side. Example: amdgpu with fan1, then
// another chip with fan1 and fan2, give F0, F1, F2 and FNum 3.
void addFans(std::map<FourCharCode, HwmonKeySource>& sources, std::vector<Chip> chips, const Sysroot& root) {
    std::stable_partition(chips.begin(), chips.end(), [](const Chip& chip) { return isGraphicsChip(chip.name); });
    int id = 0;
    for (const Chip& chip : chips) {
        for (const int index : chip.fans) {
            // The break ends only this chip's loop; every later chip then breaks at its first fan.
            if (id == kMaxFans) {
                break;
            }
            const QString base = chip.dir + QStringLiteral("/fan%1_").arg(index);
            const auto key = [id](const char* suffix) {
                return *packFourCharCode(QStringLiteral("F%1%2").arg(id).arg(QLatin1String(suffix)));
            };
            addSource(sources, {key("Ac"), HwmonKeySource::Kind::rpm, base + QStringLiteral("input"), 0, {}});
            for (const auto& [suffix, file] : {std::pair{"Mn", "min"}, std::pair{"Mx", "max"}}) {
                const QString path = base + QLatin1String(file);
                // Whether a limit file exists is decided once, when the driver opens; a missing
                // one answers 0 through a noLimit source.
                if (QFileInfo::exists(root.path(path))) {
                    addSource(sources, {key(suffix), HwmonKeySource::Kind::rpm, path, 0, {}});
                } else {
                    addSource(sources, {key(suffix), HwmonKeySource::Kind::noLimit, QString(), 0, {}});
                }
            }
            ++id;
        }
    }
    // FNum counts the fans given keys, so it never exceeds kMaxFans.
    addSource(sources, {fourCharCode("FNum"), HwmonKeySource::Kind::fanCount, QString(), id, {}});
}

// Without a package sensor the processor's figure is its hottest core.
void addHottestCore(std::map<FourCharCode, HwmonKeySource>& sources, const std::vector<Chip>& chips) {
    // Matches "Core 0", "Core 12" and the like. Paths from every coretemp chip are gathered, so
    // one coretemp chip per core still yields a single figure.
    static const QRegularExpression core(QStringLiteral("^Core \\d+$"));
    QStringList paths;
    for (const Chip& chip : chips) {
        if (chip.name != QStringLiteral("coretemp")) {
            continue;
        }
        for (const auto& [index, label] : chip.tempLabels) {
            if (core.match(label).hasMatch()) {
                paths.append(chip.dir + QStringLiteral("/temp%1_input").arg(index));
            }
        }
    }
    if (paths.isEmpty()) {
        return;
    }
    // Both processor keys read the same files and answer their hottest reading.
    for (const FourCharCode key : {fourCharCode("TC0P"), fourCharCode("TCXC")}) {
        addSource(sources, {key, HwmonKeySource::Kind::hottest, QString(), 0, paths});
    }
}

} // namespace

std::vector<HwmonKeySource> hwmonKeySources(const Sysroot& root) {
    const std::vector<Chip> chips = scanChips(root);
    std::map<FourCharCode, HwmonKeySource> sources;
    // An applesmc chip counts as the SMC only when at least one label packs into a four-character
    // code. An unlabelled one falls through to the mapping of the other chips.
    const auto apple = std::find_if(chips.begin(), chips.end(), [](const Chip& chip) {
        return chip.name == QStringLiteral("applesmc") &&
               std::any_of(chip.tempLabels.begin(), chip.tempLabels.end(),
                           [](const auto& sensor) { return packFourCharCode(sensor.second).has_value(); });
    });
    if (apple != chips.end()) {
        // Labels that do not pack into a code are skipped; no other chip's sensors are used on
        // this path.
        for (const auto& [index, label] : apple->tempLabels) {
            if (const auto code = packFourCharCode(label)) {
                addSource(sources, {*code,
                                    HwmonKeySource::Kind::milliCelsius,
                                    apple->dir + QStringLiteral("/temp%1_input").arg(index),
                                    0,
                                    {}});
            }
        }
        addFans(sources, {*apple}, root);
    } else {
        std::map<Group, size_t> claimed;
        for (const Chip& chip : chips) {
            for (const auto& [index, label] : chip.tempLabels) {
                const auto group = groupOf(chip.name, index, label);
                if (!group) {
                    continue;
                }
                const auto claims = claimsOf(*group);
                size_t& next = claimed[*group];
                // The group's claims are used up, so this sensor serves nothing.
                if (next >= claims.size()) {
                    continue;
                }
                for (const FourCharCode code : claims[next]) {
                    addSource(sources, {code,
                                        HwmonKeySource::Kind::milliCelsius,
                                        chip.dir + QStringLiteral("/temp%1_input").arg(index),
                                        0,
                                        {}});
                }
                ++next;
            }
        }
        // No package-level sensor matched (no "Package id 0", "Tctl" or unlabelled k10temp temp1),
        // so the processor keys fall back to the hottest core.
        if (claimed[Group::cpuPackage] == 0) {
            addHottestCore(sources, chips);
        }
        addFans(sources, chips, root);
    }
    // The map iterates in FourCharCode order, which gives the key order of the result.
    std::vector<HwmonKeySource> ordered;
    for (auto& [code, source] : sources) {
        ordered.push_back(std::move(source));
    }
    return ordered;
}

// Each reader captures the Sysroot and file path by value, so files are opened again on every
// request and a sensor that appears or fails later is seen then.
SMCExpected<std::shared_ptr<SMCDriver>> openHwmonSMCDriver(const Sysroot& root) {
    SMCKeyTable table;
    for (const HwmonKeySource& source : hwmonKeySources(root)) {
        switch (source.kind) {
        // A sensor file that cannot be read now (EIO from a sleeping drive or GPU, a value that is
        // not a number, a file gone) makes that sensor absent for this read, not the SMC broken.
        case HwmonKeySource::Kind::milliCelsius:
            table.emplace(source.key, SMCKeyEntry{DataTypes::SP78,
                                                  [root, path = source.path]() -> std::optional<QByteArray> {
                                                      const auto value = readMilliCelsius(root, path);
                                                      return value ? std::optional(encodeSP78(*value)) : std::nullopt;
                                                  },
                                                  true, source.path});
            break;
        case HwmonKeySource::Kind::hottest:
            table.emplace(source.key, SMCKeyEntry{DataTypes::SP78,
                                                  [root, paths = source.paths]() -> std::optional<QByteArray> {
                                                      // Unreadable files and placeholders are skipped; the
                                                      // answer is nothing only when no core gives a
                                                      // reading. Example: 52000, an unreadable file and
                                                      // 61000 give 61000.
                                                      std::optional<qint64> hottest;
                                                      for (const QString& path : paths) {
                                                          if (const auto value = readMilliCelsius(root, path)) {
                                                              hottest = std::max(hottest.value_or(*value), *value);
                                                          }
                                                      }
                                                      return hottest ? std::optional(encodeSP78(*hottest))
                                                                     : std::nullopt;
                                                  },
                                                  true, source.paths.join(QStringLiteral(", "))});
            break;
        case HwmonKeySource::Kind::rpm:
            table.emplace(source.key, SMCKeyEntry{DataTypes::FLT,
                                                  [root, path = source.path]() -> std::optional<QByteArray> {
                                                      // Fan files get no range check: the integer is sent
                                                      // as a float, 1200 becoming 1200.0.
                                                      const auto value = readInteger(root, path);
                                                      return value ? std::optional(encodeFLT(float(*value)))
                                                                   : std::nullopt;
                                                  },
                                                  true, source.path});
            break;
        case HwmonKeySource::Kind::noLimit:
            // A fan without that limit file always answers 0.
            table.emplace(source.key, SMCKeyEntry{DataTypes::FLT, [] { return std::optional(encodeFLT(0.0f)); }});
            break;
        case HwmonKeySource::Kind::fanCount:
            // A single byte holding the fan count, which addFans keeps at 10 or less.
            table.emplace(source.key, SMCKeyEntry{DataTypes::UI8, [count = source.fanCount] {
                                                      return std::optional(QByteArray(1, static_cast<char>(count)));
                                                  }});
            break;
        }
    }
    return std::shared_ptr<SMCDriver>(std::make_shared<SMCKeyTableDriver>(std::move(table)));
}

} // namespace tarvik
