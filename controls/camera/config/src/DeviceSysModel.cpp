/*
 * Supports the system page of a camera: restoring factory defaults and moving the PTZ protocol
 * table between the mirror and the record type its editor uses. Both work on the mirror's blocks,
 * and a restore also invalidates the snapshots.
 */
#include "DeviceSysModel.h"

#include <algorithm>
#include <cstring>

#include "DeviceSysPage.h"

namespace CameraConfig {

bool PtzProtocolButtonShown(int32_t nDeviceType) { return nDeviceType != kTypePtzCamera && nDeviceType != kTypeCamera121; }

// Zeroes the contents but keeps each buffer's size. Working copies are not touched.
void ClearSnapshots(CCameraMirror& mirror) {
  for (eBlock eId : {eBlock::eDevice, eBlock::eTime, eBlock::eNetwork, eBlock::ePicture, eBlock::eImageModeTime,
                     eBlock::eIsp, eBlock::eDecoder, eBlock::ePtzProtocols, eBlock::eImageMode, eBlock::eAlarm,
                     eBlock::eCompress, eBlock::eRoi, eBlock::eSchedule, eBlock::eNetManager, eBlock::eVedo,
                     eBlock::eGB28181, eBlock::eMaintenance, eBlock::eCustom, eBlock::eUsers}) {
    std::vector<uint8_t>& vecSnapshot = mirror.Snapshot(eId);
    std::fill(vecSnapshot.begin(), vecSnapshot.end(), uint8_t{0});
  }
}

const char* RestoreDefaults(CCameraTabModel& tabs, NCL::ICiu& ciu) {
  const char* pszKey = NvrConfig::RestoreFactoryDefaults(ciu, tabs.Device().hUser);
  // Refused or not, what the pages hold may no longer be what the camera holds.
  ClearSnapshots(tabs.Mirror());
  return pszKey;
}

void PtzTableOf(const CCameraMirror& mirror, PTZProCfgStruct& stTable) {
  std::memset(&stTable, 0, sizeof stTable);
  const std::vector<uint8_t>& vecWorking = mirror.Working(eBlock::ePtzProtocols);
  // Copies the smaller of the two sizes. A short block leaves the tail at the zeros set above, and
  // a longer one is cut.
  std::memcpy(&stTable, vecWorking.data(), std::min(vecWorking.size(), sizeof stTable));
}

void StorePtzTable(CCameraMirror& mirror, const PTZProCfgStruct& stTable) {
  static_assert(sizeof(PTZProCfgStruct) == 30728, "the camera's table is the NVR's record");
  const auto* pBytes = reinterpret_cast<const uint8_t*>(&stTable);
  mirror.Working(eBlock::ePtzProtocols).assign(pBytes, pBytes + sizeof stTable);
  // Taken after the assignment so that the snapshot reflects the new table and not the previous
  // one.
  mirror.TakeSnapshot(eBlock::ePtzProtocols);
}

}  // namespace CameraConfig
