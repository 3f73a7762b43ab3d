#pragma once

// The virtual device's default settings of the channel and device blocks: picture and channel
// (105), compression (107), record schedule (109), PTZ protocols (113, both lists), decoder and PTZ
// extensions (115, with its shields, region and position), alarms (117), video display (119),
// users (121, with an empty online list), device information (123), device settings (125),
// storage (127), device state (129), maintenance (131) and function switches (133). They describe
// a 16-channel recorder with one virtual disk, and every list is complete, so a client's get of a
// whole block finds every element and entry it reads.
//
//   DeviceSim::CDeviceConfigStore store(3);
//   DeviceSim::tagDeviceBlockDefaults defaults;
//   defaults.strAdminPassword = configuredPassword;   // from the device's own settings
//   DeviceSim::SeedDefaultDeviceBlocks(store, defaults);
//
// Seeding replaces what the store holds of these blocks.

#include <string>

#include "CDeviceConfigStore.h"

namespace DeviceSim {

struct tagDeviceBlockDefaults {
  std::string strAdminName = "admin";
  // The administrator's password as the user block reports it: none unless the device's owner
  // configures one.
  std::string strAdminPassword;
  // The device's name in the device settings block.
  std::string strDeviceName = "Virtual DVR";
  // Word 1 and the video inputs of the device information.
  uint32_t dwBoardType = 0x110;
  uint32_t dwVideoInputs = 16;

  bool operator==(const tagDeviceBlockDefaults&) const = default;
};

// A record in the client's layout sent to the store as the client's set request of that set id
// and assist bits: the store keeps exactly what a client that wrote it would have left. 0, or 1
// when the request could not be encoded or the store refused it.
int ApplyRecord(CDeviceConfigStore& store, uint32_t dwSetCommand, uint32_t dwAssistCommand,
                const void* pRecord, uint32_t dwSize);

// 0, or 1 when a block could not be stored.
int SeedDefaultDeviceBlocks(CDeviceConfigStore& store, const tagDeviceBlockDefaults& defaults = {});

// Every default block of a device: these and those of SeedDefaultBlocks135To406. An empty store
// takes a copy of the blocks seeded once in this process for the same defaults and version, which
// is what seeding it would leave: seeding encodes a few dozen records as a client's set requests
// and merges them (the PTZ lists alone print to 600 KB), most of what starting a device costs,
// and tests start hundreds. 0, or 1 when a block could not be stored.
int SeedDefaultSettings(CDeviceConfigStore& store, const tagDeviceBlockDefaults& defaults);

}  // namespace DeviceSim
