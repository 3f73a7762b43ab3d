#pragma once

// The records that the daylight-saving, DDNS, PPPoE and UPnP dialogs edit, taken out of and put
// back into the camera's block images. The dialogs are the NVR edition's: the camera's device
// settings block (125) holds the 60-byte daylight-saving record at byte 40, and its network block
// (101) is the NVR edition's network record, so the dialogs' records lie in the images as they
// are. A dialog works on a copy; its page puts the copy back only when the dialog ends with OK.

#include <cstdint>
#include <vector>

#include "ClientConfigTypes.h"

namespace CameraConfig {

DSTStruct DaylightRecordOf(const std::vector<uint8_t>& vecDevice);
void StoreDaylightRecord(std::vector<uint8_t>& vecDevice, const DSTStruct& stRecord);

DDNSCfgStruct DdnsRecordOf(const std::vector<uint8_t>& vecNetwork);
void StoreDdnsRecord(std::vector<uint8_t>& vecNetwork, const DDNSCfgStruct& stRecord);

UPNPConfigStruct UpnpRecordOf(const std::vector<uint8_t>& vecNetwork);
void StoreUpnpRecord(std::vector<uint8_t>& vecNetwork, const UPNPConfigStruct& stRecord);

// The whole network record, for the PPPoE dialog, which writes the account into it.
NetCfgStruct NetworkRecordOf(const std::vector<uint8_t>& vecNetwork);
void StoreNetworkRecord(std::vector<uint8_t>& vecNetwork, const NetCfgStruct& stRecord);

}  // namespace CameraConfig
