#pragma once

// The time-outs of the transfers, read from the attribute store when they are needed.

#include <cstdint>

namespace NWTransfer {

// The media time-out (attribute 3, 30,000 ms by default): how long a transparent channel waits
// for an acknowledgement and how long a logo upload waits for the device's next item.
uint32_t MediaTimeoutMs();

}  // namespace NWTransfer
