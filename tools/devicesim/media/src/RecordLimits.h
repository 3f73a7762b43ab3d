#pragma once

#include <cstdint>

namespace DeviceSimMedia {

// A frame body longer than this is taken as damage: camera frames stay far below it, and a reader
// must not allocate what a broken length field says.
inline constexpr uint64_t kMaxFrameBodyBytes = 16ull * 1024 * 1024;

}  // namespace DeviceSimMedia
