#pragma once

namespace tarvik::keys {

// The component names the hardware identification keeps in the user defaults.
inline constexpr char kCpuName[] = "K_CPU_NAME";
inline constexpr char kGpuName[] = "K_GPU_NAME";
inline constexpr char kMemName[] = "K_MEM_NAME";
inline constexpr char kMemSize[] = "K_MEM_SIZE";
inline constexpr char kMemChannel[] = "K_MEM_CHANNEL";
inline constexpr char kMemSpeed[] = "memSpeed";
inline constexpr char kHddName[] = "K_HDD_NAME";

} // namespace tarvik::keys
