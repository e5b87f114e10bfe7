/*
 * Turns one hardware row into the title, sections and optional note of its detail view,
 * dispatching on the row's kind to one builder per component. Each builder combines what the
 * HardwareOverview holds with what the ComponentDetailsSource reads. With a null source, a builder
 * uses default-constructed details or the overview alone, and the disk builder parses the
 * overview's saved smartctl report instead. A value that could not be read stays an empty string,
 * which the view shows as its placeholder.
 */
#include "overview/ComponentDetail.h"

#include "platform/DetailParsers.h"

#include <QCoreApplication>
#include <QtMath>

#include <algorithm>

namespace tarvik {

namespace {

// A missing frequency gives an empty value rather than zero.
QString optionalFrequency(const std::optional<double>& megahertz) {
    return megahertz ? frequencyText(*megahertz) : QString();
}

// Some memory reports give the part number as the hexadecimal of its ASCII text
// ("0x484D41383147553641465238542D564B2020" is "HMA81GU6AFR8T-VK").
QString readablePartNumber(const QString& partNumber) {
    // Decoding is tried only for an even-length text that starts with "0x"; any other text is just
    // trimmed.
    if (!partNumber.startsWith(QStringLiteral("0x")) || partNumber.size() % 2 != 0) {
        return partNumber.trimmed();
    }
    const QByteArray bytes = QByteArray::fromHex(partNumber.mid(2).toLatin1());
    // Every decoded byte must be printable ASCII, from space to tilde; a zero or control byte
    // keeps the hex text as it was.
    const bool printable =
        !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    // fromHex skips characters that are not hex digits, so the decoded length is checked against
    // the hex text and the original is kept when they differ; "0x4142" becomes "AB", and trailing
    // padding spaces are trimmed.
    return printable && bytes.size() * 2 == partNumber.size() - 2 ? QString::fromLatin1(bytes).trimmed()
                                                                  : partNumber.trimmed();
}

// A count of zero or less, meaning it was not read, gives an empty value.
QString countText(int count) {
    return count > 0 ? QString::number(count) : QString();
}

ComponentDetail processorDetail(const HardwareOverview& overview, ComponentDetailsSource* source) {
    ComponentDetail detail{QCoreApplication::translate("Detail", "处理器"), {}, {}};
    const ProcessorDetails cpu = source != nullptr ? source->processor() : ProcessorDetails{};
    // The overview's processor name is preferred, and the source's brand fills in only when that
    // name is empty; with no source, cpu is a default-constructed ProcessorDetails.
    DetailSection main{QString(),
                       {{QCoreApplication::translate("Detail", "型号"), overview.processor.isEmpty() ? cpu.brand : overview.processor},
                        {QCoreApplication::translate("Detail", "物理核心"), countText(cpu.cores)},
                        {QCoreApplication::translate("Detail", "线程"), countText(cpu.threads)},
                        {QCoreApplication::translate("Detail", "基准频率"), optionalFrequency(cpu.baseMegahertz)},
                        {QCoreApplication::translate("Detail", "最高频率"), optionalFrequency(cpu.maximumMegahertz)},
                        {QCoreApplication::translate("Detail", "当前频率"), optionalFrequency(cpu.currentMegahertz)}}};
    detail.sections.append(main);
    DetailSection caches{QCoreApplication::translate("Detail", "缓存"), {}};
    for (const auto& [kind, size] : cpu.caches) {
        caches.fields.append({kind, size});
    }
    // With no cache read, the section still appears, holding one empty line under its own heading.
    if (caches.fields.isEmpty()) {
        caches.fields.append({QCoreApplication::translate("Detail", "缓存"), QString()});
    }
    detail.sections.append(caches);
    // Flags are joined with single spaces; an empty flag list gives an empty value.
    detail.sections.append({QCoreApplication::translate("Detail", "指令集扩展"), {{QCoreApplication::translate("Detail", "标志"), cpu.flags.join(u' ')}}});
    return detail;
}

ComponentDetail memoryDetail(const HardwareOverview& overview, ComponentDetailsSource* source) {
    ComponentDetail detail{QCoreApplication::translate("Detail", "内存"), {}, {}};
    // Modules from the source come first; only when the source gives none, or is null, are the
    // overview's modules used, with slot and part number left empty.
    QList<MemoryModuleDetails> modules = source != nullptr ? source->memoryModules() : QList<MemoryModuleDetails>();
    if (modules.isEmpty()) {
        for (const MemoryModule& module : overview.memoryModules) {
            modules.append({QString(), module.manufacturer, module.size, module.type, module.speed, QString()});
        }
    }
    for (int i = 0; i < modules.size(); ++i) {
        const MemoryModuleDetails& module = modules.at(i);
        // The heading is the slot name, or "内存条 N" counting from 1 when the slot is unknown.
        detail.sections.append({module.slot.isEmpty() ? QCoreApplication::translate("Detail", "内存条 %1").arg(i + 1) : module.slot,
                                {{QCoreApplication::translate("Detail", "插槽"), module.slot},
                                 {QCoreApplication::translate("Detail", "厂商"), memoryManufacturerName(module.manufacturer)},
                                 {QCoreApplication::translate("Detail", "容量"), module.size},
                                 {QCoreApplication::translate("Detail", "类型"), module.type},
                                 {QCoreApplication::translate("Detail", "速度"), module.speed},
                                 {QCoreApplication::translate("Detail", "料号"), readablePartNumber(module.partNumber)}}});
    }
    // Reached only when neither the source nor the overview has a module; the section then shows
    // the row text that identifyHardware filled from the system's memory total.
    if (modules.isEmpty()) {
        detail.sections.append({QString(), {{QCoreApplication::translate("Detail", "总容量"), overview.memory.rowText}}});
        detail.note = QCoreApplication::translate("Detail", "未能读取内存条信息：内存条记录（SMBIOS）需要管理员权限才能读取。");
    }
    return detail;
}

ComponentDetail graphicsDetail(const HardwareRow& row, ComponentDetailsSource* source) {
    ComponentDetail detail{QCoreApplication::translate("Detail", "显卡"), {}, {}};
    const QList<GraphicsDetails> all = source != nullptr ? source->graphics() : QList<GraphicsDetails>();
    // QList::value returns a default-constructed GraphicsDetails for an out-of-range index, as
    // with a null source, so those fields stay empty.
    const GraphicsDetails gpu = all.value(row.index);
    detail.sections.append({QString(),
                            {{QCoreApplication::translate("Detail", "型号"), row.value},
                             {QCoreApplication::translate("Detail", "PCI 地址"), gpu.address},
                             {QCoreApplication::translate("Detail", "设备 ID"), gpu.ids},
                             {QCoreApplication::translate("Detail", "驱动"), gpu.driver}}});
    return detail;
}

ComponentDetail displayDetail(const HardwareRow& row, ComponentDetailsSource* source) {
    ComponentDetail detail{QCoreApplication::translate("Detail", "显示器"), {}, {}};
    const QList<DisplayDetails> all = source != nullptr ? source->displays() : QList<DisplayDetails>();
    const DisplayDetails display = all.value(row.index);
    QString resolution;
    // The resolution needs both dimensions to be positive; a refresh rate of 59.94 is shown as 60.
    if (display.widthPixels > 0 && display.heightPixels > 0) {
        resolution = QStringLiteral("%1 × %2").arg(display.widthPixels).arg(display.heightPixels);
        if (display.refreshHertz) {
            resolution += QStringLiteral(" @ %1 Hz").arg(qRound(*display.refreshHertz));
        }
    }
    QString size;
    if (display.widthCentimetres > 0 && display.heightCentimetres > 0) {
        // The diagonal comes from the centimetre sides: 53 × 30 cm gives about 60.9 cm, shown as
        // 24.0 inches at one decimal.
        const double inches = std::hypot(display.widthCentimetres, display.heightCentimetres) / 2.54;
        size = QCoreApplication::translate("Detail", "%1 × %2 cm（%3 英寸）")
                   .arg(display.widthCentimetres)
                   .arg(display.heightCentimetres)
                   .arg(inches, 0, 'f', 1);
    }
    detail.sections.append({QString(),
                            {{QCoreApplication::translate("Detail", "型号"), row.value},
                             {QCoreApplication::translate("Detail", "厂商"), display.maker},
                             {QCoreApplication::translate("Detail", "分辨率"), resolution},
                             {QCoreApplication::translate("Detail", "尺寸"), size},
                             {QCoreApplication::translate("Detail", "接口"), display.connector}}});
    return detail;
}

ComponentDetail diskDetail(const HardwareOverview& overview, ComponentDetailsSource* source) {
    ComponentDetail detail{QCoreApplication::translate("Detail", "硬盘"), {}, {}};
    // Without a source, the report saved in the overview is parsed here, so smartctl is not run
    // again.
    DiskDetails disk =
        source != nullptr ? source->disk(overview.diskReport) : parseSmartctlDetails(overview.diskReport);
    // The overview's model replaces whatever model the report parse gave.
    if (overview.diskModel) {
        disk.model = *overview.diskModel;
    }
    detail.sections.append(
        {QString(),
         {{QCoreApplication::translate("Detail", "型号"), disk.model},
          {QCoreApplication::translate("Detail", "容量"), disk.capacityBytes ? capacityText(*disk.capacityBytes) : QString()},
          {QCoreApplication::translate("Detail", "接口"), disk.interfaceName},
          {QCoreApplication::translate("Detail", "健康状态"), disk.health},
          {QCoreApplication::translate("Detail", "温度"), disk.celsius ? QString::number(*disk.celsius) + QStringLiteral("℃") : QString()},
          {QCoreApplication::translate("Detail", "设备"), disk.device}}});
    // The note appears only when both health and temperature are missing.
    if (disk.health.isEmpty() && !disk.celsius) {
        detail.note = QCoreApplication::translate("Detail", "smartctl 没有给出这块硬盘的健康状态和温度。");
    }
    return detail;
}

} // namespace

QString frequencyText(double megahertz) {
    // 3600 gives "3.60 GHz"; 800 gives "800 MHz".
    if (megahertz >= 1000) {
        return QString::number(megahertz / 1000.0, 'f', 2) + QStringLiteral(" GHz");
    }
    return QString::number(megahertz, 'f', 0) + QStringLiteral(" MHz");
}

ComponentDetail componentDetail(const HardwareRow& row, const HardwareOverview& overview,
                                ComponentDetailsSource* source) {
    switch (row.kind) {
    case ComponentKind::processor:
        return processorDetail(overview, source);
    case ComponentKind::board:
        // The board's detail comes from the overview alone; the source is not consulted.
        return {QCoreApplication::translate("Detail", "主板"),
                {{QString(),
                  {{QCoreApplication::translate("Detail", "主板ID"), overview.boardId}, {QCoreApplication::translate("Detail", "机型"), overview.machineModel}}}},
                {}};
    case ComponentKind::graphics:
        return graphicsDetail(row, source);
    case ComponentKind::memory:
        return memoryDetail(overview, source);
    case ComponentKind::display:
        return displayDetail(row, source);
    case ComponentKind::disk:
        return diskDetail(overview, source);
    }
    // Reached only for a value outside the enum; it gives an empty title and no sections.
    return {};
}

} // namespace tarvik
