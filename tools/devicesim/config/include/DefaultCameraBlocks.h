#pragma once

// The parts that only a camera (devicesim --type ipc) has, added to the default blocks: the
// picture block's user texts with their places (105 assist 0x2, 61,764 bytes in the camera's
// record) and user-defined image modes (0x200, 708 bytes), the encoder's record regions of
// interest (107 assist 0x8, 3,332 bytes) and the network block's P2P switch (101 assist 0x100000,
// 40 bytes), each with every entry valid: P2P on, everything else 0.
//
//   DeviceSim::SeedDefaultDeviceBlocks(store);     // 105 and 107 first
//   store.SetBlock(101, networkBlockXml);
//   DeviceSim::SeedDefaultCameraBlocks(store);

#include <cstdint>
#include <span>

#include "CDeviceConfigStore.h"

namespace DeviceSim {

struct tagCameraPart {
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwSize;
};

// The parts above, in that order.
std::span<const tagCameraPart> DefaultCameraParts();

// 0, or 1 when a part could not be stored (its block is not held, or the store refused it).
int SeedDefaultCameraBlocks(CDeviceConfigStore& store);

}  // namespace DeviceSim
