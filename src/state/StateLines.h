#pragma once

#include <QString>

#include <optional>

namespace tarvik {

class SystemStateModel;

// What a panel's state line says, and the icon level beside it.
struct StateLine {
    enum class Level { unknown, normal, warning };
    QString text;
    Level level = Level::unknown;
    // The state icon's image name for the level.
    QString imageName() const;
    friend bool operator==(const StateLine&, const StateLine&) = default;
};

// A current reading at or above these is called high (whole degrees Celsius; disks run cooler).
inline constexpr int kHighProcessorCelsius = 90;
inline constexpr int kHighDiskCelsius = 60;
inline constexpr int kHighMemoryCelsius = 85;
// Memory use at or above this share is called high.
inline constexpr float kHighMemoryFraction = 0.85f;

// The temperature panel's state line from the rows read so far: "当前硬件温度正常。" only when a
// temperature was read and none is high; a line naming the component when one is high; a line
// saying no temperature sensor was found when the machine gave none.
StateLine temperatureStateLine(const SystemStateModel& model);

// The usage panel's state line: "内存占用率高，可关闭部分程序释放内存" only when memory use is high;
// "内存占用正常。" below that; without a memory figure, a line saying it is not known.
StateLine memoryStateLine(std::optional<float> memoryFraction);

} // namespace tarvik
