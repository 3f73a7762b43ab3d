/*
 * Copies typed records out of and into the raw byte images of the device and network blocks. The
 * exported pairs wrap RecordAt and StoreAt, each pair with one fixed offset; the whole-network
 * pair starts at 0 and so covers the DDNS and UPnP parts as well. Nothing is sent to a device
 * here: only the caller's vector changes.
 */
#include "NetworkDialogsModel.h"

#include <cstddef>
#include <cstring>

#include "CameraBlocks.h"

namespace CameraConfig {

namespace {

// A record of the image at offset; an image too short for it (never loaded) gives a zeroed record.
template <typename TRecord>
TRecord RecordAt(const std::vector<uint8_t>& vecImage, std::size_t offset) {
  TRecord stRecord{};
  // The record size is compared with what is left after offset, because adding the two could wrap.
  // memcpy avoids reading a struct through a misaligned pointer.
  if (offset <= vecImage.size() && sizeof(TRecord) <= vecImage.size() - offset)
    std::memcpy(&stRecord, vecImage.data() + offset, sizeof(TRecord));
  return stRecord;
}

// An image too short for the whole record stays unchanged; the vector is never resized.
template <typename TRecord>
void StoreAt(std::vector<uint8_t>& vecImage, std::size_t offset, const TRecord& stRecord) {
  if (offset <= vecImage.size() && sizeof(TRecord) <= vecImage.size() - offset)
    std::memcpy(vecImage.data() + offset, &stRecord, sizeof(TRecord));
}

// The copies rely on these sizes and offsets, so a changed struct layout stops the build instead
// of shifting fields.
static_assert(sizeof(DSTStruct) == Device::kDaylightBytes);
static_assert(offsetof(NetCfgStruct, PPPoECfg.PPPoEUser) == Network::kPppoeUser);
static_assert(offsetof(NetCfgStruct, PPPoECfg.PPPoEPassword) == Network::kPppoePassword);
// Where the network page reads the DDNS and UPnP parts.
static_assert(offsetof(NetCfgStruct, DDNSCfg) == 320 && sizeof(DDNSCfgStruct) == 17032);
static_assert(offsetof(NetCfgStruct, UPNPConfig) == 20048 && sizeof(UPNPConfigStruct) == 104);
static_assert(sizeof(NetCfgStruct) == 20152);

}  // namespace

DSTStruct DaylightRecordOf(const std::vector<uint8_t>& vecDevice) {
  return RecordAt<DSTStruct>(vecDevice, Device::kDaylight);
}
void StoreDaylightRecord(std::vector<uint8_t>& vecDevice, const DSTStruct& stRecord) {
  StoreAt(vecDevice, Device::kDaylight, stRecord);
}

DDNSCfgStruct DdnsRecordOf(const std::vector<uint8_t>& vecNetwork) {
  return RecordAt<DDNSCfgStruct>(vecNetwork, offsetof(NetCfgStruct, DDNSCfg));
}
void StoreDdnsRecord(std::vector<uint8_t>& vecNetwork, const DDNSCfgStruct& stRecord) {
  StoreAt(vecNetwork, offsetof(NetCfgStruct, DDNSCfg), stRecord);
}

UPNPConfigStruct UpnpRecordOf(const std::vector<uint8_t>& vecNetwork) {
  return RecordAt<UPNPConfigStruct>(vecNetwork, offsetof(NetCfgStruct, UPNPConfig));
}
void StoreUpnpRecord(std::vector<uint8_t>& vecNetwork, const UPNPConfigStruct& stRecord) {
  StoreAt(vecNetwork, offsetof(NetCfgStruct, UPNPConfig), stRecord);
}

NetCfgStruct NetworkRecordOf(const std::vector<uint8_t>& vecNetwork) { return RecordAt<NetCfgStruct>(vecNetwork, 0); }
void StoreNetworkRecord(std::vector<uint8_t>& vecNetwork, const NetCfgStruct& stRecord) { StoreAt(vecNetwork, 0, stRecord); }

}  // namespace CameraConfig
