/*
 * Supplies a hardware source whose answers are the public fields of the same kind, so a test sets
 * the fields and the code under test reads them back unchanged.
 */
#pragma once

#include "platform/HardwareInfo.h"

namespace tarvik::test {

// A hardware source that answers with the names a test sets.
class FakeHardwareInfo final : public HardwareInfoSource {
public:
    QString model;
    QString os;
    QString processor;
    // boardId answers "-" unless a test sets another value; every other string and list starts
    // empty, and both optionals start with no value.
    QString board = QStringLiteral("-");
    QStringList graphics;
    QList<MemoryModule> modules;
    QStringList displays;
    std::optional<QString> serial;
    std::optional<quint64> memoryTotal;

    QString machineModel() override { return model; }
    QString osVersion() override { return os; }
    QString processorBrand() override { return processor; }
    QString boardId() override { return board; }
    QStringList graphicsNames() override { return graphics; }
    QList<MemoryModule> memoryModules() override { return modules; }
    QStringList displayNames() override { return displays; }
    std::optional<QString> serialNumber() override { return serial; }
    std::optional<quint64> memoryTotalBytes() override { return memoryTotal; }
};

} // namespace tarvik::test
