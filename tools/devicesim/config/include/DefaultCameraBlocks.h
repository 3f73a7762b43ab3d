#pragma once

// The parts that only a camera (devicesim --type ipc) has, added to the default blocks: the
// picture block's user texts with their places (105 assist 0x2, 61,764 bytes in the camera's
// record) and user-defined image modes (0x200, 708 bytes), the encoder's record regions of
// interest (107 assist 0x8, 3,332 bytes), the network block's P2P switch (101 assist 0x100000,
// 40 bytes) and the positioning camera's position and lens data (113 assist 0x4, 36 bytes), each
// with every entry valid: P2P on, the lens below, everything else 0. The device settings (125)
// get the camera's NTP settings: off, the server below, the first interval; and its encoding
// profile: supported, the one below (as the camera's two words, "CameraTail"); every stream of the
// compression block (107) its group of pictures below; the image processor (145, when held) its
// electronic PTZ switch (off) and every template's lens level below; the GB28181 (203) and image
// mode (207) blocks, when held, the camera's own twelve bytes behind the library's record (the
// three words below).
//
//   DeviceSim::SeedDefaultDeviceBlocks(store);     // 105 and 107 first
//   store.SetBlock(101, networkBlockXml);
//   DeviceSim::SeedDefaultCameraBlocks(store);

#include <cstdint>
#include <span>

#include "CDeviceConfigStore.h"

namespace DeviceSim {

// The seeded lens (micrometres): a 1/2.8" sensor behind a 4.7 to 94 mm lens.
constexpr int32_t kSeededSensorWidth = 5600;
constexpr int32_t kSeededSensorHeight = 3200;
constexpr int32_t kSeededMinFocal = 4700;
constexpr int32_t kSeededMaxFocal = 94000;

constexpr const char* kSeededNtpServer = "pool.ntp.org";
constexpr int32_t kSeededGovLength = 50;
constexpr int32_t kSeededLensLevel = 5;  // the middle of 0..10
constexpr uint32_t kSeededCameraTail[3] = {0x11, 0x2200, 0x330000};
constexpr int32_t kSeededVideoProfile = 1;  // the second of the camera's two encoding profiles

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
