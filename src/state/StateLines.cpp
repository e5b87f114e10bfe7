/*
 * Turns the model's temperature tables and a memory share into the text and level of a panel's
 * state line, and maps each level to its icon name. temperatureStateLine walks the four
 * temperature tables in a fixed order and looks only at rows that were read. It collects the name
 * of each table whose current reading is at or above its limit. memoryStateLine compares one
 * optional fraction against a single threshold.
 */
#include "state/StateLines.h"

#include "state/SystemStateModel.h"

#include <QCoreApplication>
#include <QStringList>

namespace tarvik {

QString StateLine::imageName() const {
    // The unknown case breaks out so that it shares the fallback return below with any level the
    // switch does not match.
    switch (level) {
    case Level::normal:
        return QStringLiteral("ico_state_normal");
    case Level::warning:
        return QStringLiteral("ico_state_warning");
    case Level::unknown:
        break;
    }
    return QStringLiteral("ico_state_unknown");
}

StateLine temperatureStateLine(const SystemStateModel& model) {
    struct Group {
        const TemperatureStatistics* table;
        int highCelsius;
        const char* name;
    };
    // The graphics row may only repeat the processor reading; it is judged by the processor's limit.
    const Group groups[] = {
        {&model.cpu, kHighProcessorCelsius, "CPU"},
        {&model.gpu, kHighProcessorCelsius, "显卡"},
        {&model.hdd, kHighDiskCelsius, "硬盘"},
        {&model.mem, kHighMemoryCelsius, "内存"},
    };
    bool anyRead = false;
    QStringList high;
    for (const Group& group : groups) {
        bool groupHigh = false;
        for (const int row : group.table->readRows()) {
            anyRead = true;
            // A group is high once any read row reaches its limit; e.g. CPU rows reading 70, 92
            // and 60 against 90 mark CPU high, while a row never read is skipped even though it
            // holds 0.
            groupHigh = groupHigh || group.table->currentTempArray[static_cast<size_t>(row)] >= group.highCelsius;
        }
        if (groupHigh) {
            high.append(QString::fromUtf8(group.name));
        }
    }
    // Checked before the high list, so when no row of any group was read the line is unknown
    // rather than normal.
    if (!anyRead) {
        return {QCoreApplication::translate("State", "未找到温度传感器，无法读取硬件温度。"),
                StateLine::Level::unknown};
    }
    if (!high.isEmpty()) {
        // Names follow the groups' order and are joined by the ideographic comma; e.g. CPU and 硬盘
        // both high gives the prefix, then CPU、硬盘 and a full stop.
        return {QCoreApplication::translate("State", "当前硬件温度偏高：") + high.join(QStringLiteral("、")) + u'。',
                StateLine::Level::warning};
    }
    return {QCoreApplication::translate("State", "当前硬件温度正常。"), StateLine::Level::normal};
}

StateLine memoryStateLine(std::optional<float> memoryFraction) {
    if (!memoryFraction) {
        return {QCoreApplication::translate("State", "内存占用：--"), StateLine::Level::unknown};
    }
    // The threshold is inclusive: a fraction of exactly 0.85 is already a warning.
    if (*memoryFraction >= kHighMemoryFraction) {
        return {QCoreApplication::translate("State", "内存占用率高，可关闭部分程序释放内存"),
                StateLine::Level::warning};
    }
    return {QCoreApplication::translate("State", "内存占用正常。"), StateLine::Level::normal};
}

} // namespace tarvik
