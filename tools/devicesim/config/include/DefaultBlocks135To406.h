#pragma once

// The virtual device's default trees of the configuration blocks with get ids 135 to 406 (the
// platform, source and display device, image, GB28181, Quorra, alarm server, image mode and
// extended storage blocks): what a freshly reset device reports. Every list holds all its entries,
// so that a client's get of a seeded block reads complete lists. No default carries a password:
// the password fields are empty.
//
//   DeviceSim::CDeviceConfigStore store(3);
//   DeviceSim::SeedDefaultBlocks135To406(store);

#include "CDeviceConfigStore.h"

namespace DeviceSim {

// Stores (replaces) the default tree of each of those blocks that the configuration catalogue in
// use has (CCfgCatalogue). 0, or 1 when the store refused one.
int SeedDefaultBlocks135To406(CDeviceConfigStore& store);

}  // namespace DeviceSim
