#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

namespace tarvik {

class UserDefaults;

// Every key this application keeps in the user-defaults store, with the type it is stored as and
// what reading it gives when it is absent or holds another type. Writers and readers (the hardware
// overview, the score store, the upload builders, the benchmark page's restore, the CLI) all name
// keys from here; the names are the stored format and never change.

// What a component name reads as before the hardware overview stored one.
inline constexpr QLatin1String kUnknownName("Unknow");

struct TextKey {
    QLatin1String name;
    QLatin1String fallback;
};
struct IntegerKey {
    QLatin1String name;
    qint64 fallback = 0;
};
struct RealKey {
    QLatin1String name;
    double fallback = 0.0;
};
struct FlagKey {
    QLatin1String name;
    bool fallback = false;
};
// A column of a table: exactly `rows` texts; any other list (or none) reads as `rows` empty texts.
struct TextColumnKey {
    QLatin1String name;
    int rows = 0;
};

namespace StoredKeys {
// The component names and memory figures the hardware overview stores.
inline constexpr TextKey cpuName{QLatin1String("K_CPU_NAME"), kUnknownName};
inline constexpr TextKey gpuName{QLatin1String("K_GPU_NAME"), kUnknownName};
inline constexpr TextKey memName{QLatin1String("K_MEM_NAME"), kUnknownName};
inline constexpr TextKey hddName{QLatin1String("K_HDD_NAME"), kUnknownName};
inline constexpr IntegerKey memSize{QLatin1String("K_MEM_SIZE")};
inline constexpr IntegerKey memChannel{QLatin1String("K_MEM_CHANNEL")};
inline constexpr TextKey memSpeed{QLatin1String("memSpeed"), QLatin1String()};

// The benchmark scores, stored when a run completes.
inline constexpr RealKey cpuTotalScore{QLatin1String("CPU_TOTAL_SCORE")};
inline constexpr RealKey cpuSingleScore{QLatin1String("CPU_SIGNLE_SCORE")};
inline constexpr FlagKey cpuTestComplete{QLatin1String("CPU_TEST_COMPLETE")};
inline constexpr IntegerKey memTotalScore{QLatin1String("MEM_TOTAL_SCORE")};
inline constexpr FlagKey memTestComplete{QLatin1String("MEM_TEST_COMPLETE")};
inline constexpr RealKey gpuTotalScore{QLatin1String("GPU_TOTAL_SCORE")};
inline constexpr IntegerKey hddTotalScore{QLatin1String("HDD_TOTAL_SCORE")};
inline constexpr IntegerKey hddReadScore{QLatin1String("HDD_READ_SCORE")};
inline constexpr IntegerKey hddWriteScore{QLatin1String("HDD_WRITE_SCORE")};
inline constexpr RealKey hddReadNormalScore{QLatin1String("HDD_READ_NORMAL_SCORE")};
inline constexpr RealKey hddRead4kScore{QLatin1String("HDD_READ_4K_SCORE")};
inline constexpr RealKey hddRead4k64Score{QLatin1String("HDD_READ_4K64_SCORE")};
inline constexpr RealKey hddWriteNormalScore{QLatin1String("HDD_WRITE_NORMAL_SCORE")};
inline constexpr RealKey hddWrite4kScore{QLatin1String("HDD_WRITE_4K_SCORE")};
inline constexpr RealKey hddWrite4k64Score{QLatin1String("HDD_WRITE_4K64_SCORE")};
inline constexpr TextColumnKey hddWriteInfo{QLatin1String("HDD_WRITE_INFO"), 4};
inline constexpr TextColumnKey hddReadInfo{QLatin1String("HDD_READ_INFO"), 4};
inline constexpr FlagKey hddTestComplete{QLatin1String("HDD_TEST_COMPLETE")};
} // namespace StoredKeys

// The stored value, or the key's fallback.
QString readStored(const UserDefaults& defaults, const TextKey& key);
qint64 readStored(const UserDefaults& defaults, const IntegerKey& key);
double readStored(const UserDefaults& defaults, const RealKey& key);
bool readStored(const UserDefaults& defaults, const FlagKey& key);
QStringList readStored(const UserDefaults& defaults, const TextColumnKey& key);

// Stores a value under the key; false when it could not be saved (see UserDefaults).
bool writeStored(UserDefaults& defaults, const TextKey& key, const QString& value);
bool writeStored(UserDefaults& defaults, const IntegerKey& key, qint64 value);
bool writeStored(UserDefaults& defaults, const RealKey& key, double value);
bool writeStored(UserDefaults& defaults, const FlagKey& key, bool value);
bool writeStored(UserDefaults& defaults, const TextColumnKey& key, const QStringList& value);

} // namespace tarvik
