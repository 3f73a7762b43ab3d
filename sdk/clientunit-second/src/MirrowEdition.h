#pragma once

// What the second build, Mirrow, changes: 128 media connections per client (KestoClientUnit 64),
// upload status 6 from the 40th keep-alive tick (20), a 5000 ms connect time-out for the HTTP
// configuration fetch, the protocol probe in two phases, the login line with the device address,
// log lines with the local time to the host's sink alone, and LAN probe datagrams whose numbers
// travel least significant byte first (KestoClientUnit: most significant first). Its login block
// (Mirrow.h) carries the protocol at byte 324 in 336 bytes (KestoClientUnit: 336 in 340).

#include <cstdint>

#include "ClientEdition.h"

namespace Mirrow {

inline constexpr ApplicationLayer::tagClientEdition kEdition{
    128, 40, 5000, ApplicationLayer::tagClientEdition::eProbeTwoPhase,
    "****************KestoClient_UserLogin Begin.%s \n",
    SerializeObject::CSerializeBinary::eLittleEndian};

}  // namespace Mirrow
