#pragma once

// One read or write of a camera block through the link: the whole envelope zeroed, main command,
// assist and length set, the block's bytes copied in or out.

#include <cstdint>
#include <vector>

#include "CameraBlocks.h"
#include "ConfigLink.h"

namespace CameraConfig {

// Reads the block into vecInto (its full size) on 0; on any other result vecInto is unchanged.
int32_t ReadBlock(IConfigLink& link, int32_t hUser, const tagBlockInfo& stInfo, std::vector<uint8_t>& vecInto);
// Sends the block's bytes with its set id (get + 1); the device's or the unit's result.
int32_t SendBlock(IConfigLink& link, int32_t hUser, const tagBlockInfo& stInfo, const std::vector<uint8_t>& vecData);

}  // namespace CameraConfig
