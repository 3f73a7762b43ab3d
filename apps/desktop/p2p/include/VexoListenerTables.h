#pragma once

// The three tables of plain functions that the P2P client library calls: each entry takes the
// listener (the user data given at creation) first and calls the listener's operation of the same
// place with the remaining arguments.
//   channel table, 33 entries -> DataSourceListener operations 0 to 32
//   LAN search table, 2 entries -> OnLanSearchListener operations 0 and 1
//   client table, 1 entry -> DeviceStatusChangedListener operation 0

#include "VexoCClient.h"

namespace Orvane {

const VexoCChannelListenerTable& ChannelListenerTable();
const VexoCLanSearchListenerTable& LanSearchListenerTable();
const VexoCClientListenerTable& ClientListenerTable();

}  // namespace Orvane
