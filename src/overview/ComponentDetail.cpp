#include "overview/ComponentDetail.h"

#include "platform/DetailParsers.h"

#include <QtMath>

#include <algorithm>

namespace tarvik {

namespace {

QString optionalFrequency(const std::optional<double>& megahertz) {
    return megahertz ? frequencyText(*megahertz) : QString();
}

// Some memory reports give the part number as the hexadecimal of its ASCII text
// ("0x484D41383147553641465238542D564B2020" is "HMA81GU6AFR8T-VK").
QString readablePartNumber(const QString& partNumber) {
    if (!partNumber.startsWith(QStringLiteral("0x")) || partNumber.size() % 2 != 0) {
        return partNumber.trimmed();
    }
    const QByteArray bytes = QByteArray::fromHex(partNumber.mid(2).toLatin1());
    const bool printable =
        !bytes.isEmpty() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    return printable && bytes.size() * 2 == partNumber.size() - 2 ? QString::fromLatin1(bytes).trimmed()
                                                                  : partNumber.trimmed();
}

QString countText(int count) {
    return count > 0 ? QString::number(count) : QString();
}

ComponentDetail processorDetail(const HardwareOverview& overview, ComponentDetailsSource* source) {
    ComponentDetail detail{QStringLiteral("处理器"), {}, {}};
    const ProcessorDetails cpu = source != nullptr ? source->processor() : ProcessorDetails{};
    DetailSection main{QString(),
                       {{QStringLiteral("型号"), overview.processor.isEmpty() ? cpu.brand : overview.processor},
                        {QStringLiteral("物理核心"), countText(cpu.cores)},
                        {QStringLiteral("线程"), countText(cpu.threads)},
                        {QStringLiteral("基准频率"), optionalFrequency(cpu.baseMegahertz)},
                        {QStringLiteral("最高频率"), optionalFrequency(cpu.maximumMegahertz)},
                        {QStringLiteral("当前频率"), optionalFrequency(cpu.currentMegahertz)}}};
    detail.sections.append(main);
    DetailSection caches{QStringLiteral("缓存"), {}};
    for (const auto& [kind, size] : cpu.caches) {
        caches.fields.append({kind, size});
    }
    if (caches.fields.isEmpty()) {
        caches.fields.append({QStringLiteral("缓存"), QString()});
    }
    detail.sections.append(caches);
    detail.sections.append({QStringLiteral("指令集扩展"), {{QStringLiteral("标志"), cpu.flags.join(u' ')}}});
    return detail;
}

ComponentDetail memoryDetail(const HardwareOverview& overview, ComponentDetailsSource* source) {
    ComponentDetail detail{QStringLiteral("内存"), {}, {}};
    QList<MemoryModuleDetails> modules = source != nullptr ? source->memoryModules() : QList<MemoryModuleDetails>();
    if (modules.isEmpty()) {
        for (const MemoryModule& module : overview.memoryModules) {
            modules.append({QString(), module.manufacturer, module.size, module.type, module.speed, QString()});
        }
    }
    for (int i = 0; i < modules.size(); ++i) {
        const MemoryModuleDetails& module = modules.at(i);
        detail.sections.append({module.slot.isEmpty() ? QStringLiteral("内存条 %1").arg(i + 1) : module.slot,
                                {{QStringLiteral("插槽"), module.slot},
                                 {QStringLiteral("厂商"), memoryManufacturerName(module.manufacturer)},
                                 {QStringLiteral("容量"), module.size},
                                 {QStringLiteral("类型"), module.type},
                                 {QStringLiteral("速度"), module.speed},
                                 {QStringLiteral("料号"), readablePartNumber(module.partNumber)}}});
    }
    if (modules.isEmpty()) {
        detail.sections.append({QString(), {{QStringLiteral("总容量"), overview.memory.rowText}}});
        detail.note = QStringLiteral("未能读取内存条信息：内存条记录（SMBIOS）需要管理员权限才能读取。");
    }
    return detail;
}

ComponentDetail graphicsDetail(const HardwareRow& row, ComponentDetailsSource* source) {
    ComponentDetail detail{QStringLiteral("显卡"), {}, {}};
    const QList<GraphicsDetails> all = source != nullptr ? source->graphics() : QList<GraphicsDetails>();
    const GraphicsDetails gpu = all.value(row.index);
    detail.sections.append({QString(),
                            {{QStringLiteral("型号"), row.value},
                             {QStringLiteral("PCI 地址"), gpu.address},
                             {QStringLiteral("设备 ID"), gpu.ids},
                             {QStringLiteral("驱动"), gpu.driver}}});
    return detail;
}

ComponentDetail displayDetail(const HardwareRow& row, ComponentDetailsSource* source) {
    ComponentDetail detail{QStringLiteral("显示器"), {}, {}};
    const QList<DisplayDetails> all = source != nullptr ? source->displays() : QList<DisplayDetails>();
    const DisplayDetails display = all.value(row.index);
    QString resolution;
    if (display.widthPixels > 0 && display.heightPixels > 0) {
        resolution = QStringLiteral("%1 × %2").arg(display.widthPixels).arg(display.heightPixels);
        if (display.refreshHertz) {
            resolution += QStringLiteral(" @ %1 Hz").arg(qRound(*display.refreshHertz));
        }
    }
    QString size;
    if (display.widthCentimetres > 0 && display.heightCentimetres > 0) {
        const double inches = std::hypot(display.widthCentimetres, display.heightCentimetres) / 2.54;
        size = QStringLiteral("%1 × %2 cm（%3 英寸）")
                   .arg(display.widthCentimetres)
                   .arg(display.heightCentimetres)
                   .arg(inches, 0, 'f', 1);
    }
    detail.sections.append({QString(),
                            {{QStringLiteral("型号"), row.value},
                             {QStringLiteral("厂商"), display.maker},
                             {QStringLiteral("分辨率"), resolution},
                             {QStringLiteral("尺寸"), size},
                             {QStringLiteral("接口"), display.connector}}});
    return detail;
}

ComponentDetail diskDetail(const HardwareOverview& overview, ComponentDetailsSource* source) {
    ComponentDetail detail{QStringLiteral("硬盘"), {}, {}};
    DiskDetails disk =
        source != nullptr ? source->disk(overview.diskReport) : parseSmartctlDetails(overview.diskReport);
    if (overview.diskModel) {
        disk.model = *overview.diskModel;
    }
    detail.sections.append(
        {QString(),
         {{QStringLiteral("型号"), disk.model},
          {QStringLiteral("容量"), disk.capacityBytes ? capacityText(*disk.capacityBytes) : QString()},
          {QStringLiteral("接口"), disk.interfaceName},
          {QStringLiteral("健康状态"), disk.health},
          {QStringLiteral("温度"), disk.celsius ? QString::number(*disk.celsius) + QStringLiteral("℃") : QString()},
          {QStringLiteral("设备"), disk.device}}});
    if (disk.health.isEmpty() && !disk.celsius) {
        detail.note = QStringLiteral("smartctl 没有给出这块硬盘的健康状态和温度。");
    }
    return detail;
}

} // namespace

QString frequencyText(double megahertz) {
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
        return {QStringLiteral("主板"),
                {{QString(),
                  {{QStringLiteral("主板ID"), overview.boardId}, {QStringLiteral("机型"), overview.machineModel}}}},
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
    return {};
}

} // namespace tarvik
