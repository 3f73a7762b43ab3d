#pragma once

// The camera's device system page (dialog 384) without Qt: which of its buttons show, and the
// restore of the factory settings, after which every group reads its blocks from the camera
// again. The export, import, upgrade and PTZ protocol dialogs are the NVR control's.

#include <cstdint>
#include <vector>

#include "CameraTabModel.h"
#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace CameraConfig {

// The PTZ protocol button (553) is hidden for device types 114 and 121.
bool PtzProtocolButtonShown(int32_t nDeviceType);

// Zeroes the load snapshots the tab control keeps of the device's settings (the snapshots of
// 105/2 and 101/0x100000 keep theirs: they follow their main blocks), so that each group reads
// its blocks again the next time it is built.
void ClearSnapshots(CCameraMirror& mirror);

// After the user confirmed: device control 4, then the snapshots cleared whatever the answer.
// The key of the message to show: IDS_DEVICE_SYS_TIP3 when done, IDS_OPERFAILED when the camera
// refused (told, never dropped).
const char* RestoreDefaults(CCameraTabModel& tabs, NCL::ICiu& ciu);

// The PTZ protocol dialog works on a table record; the mirror keeps bytes. The working copy of
// block 113 as a record, and a changed record back into the working copy and the snapshot (the
// dialog's writes reached the camera already).
void PtzTableOf(const CCameraMirror& mirror, PTZProCfgStruct& stTable);
void StorePtzTable(CCameraMirror& mirror, const PTZProCfgStruct& stTable);

}  // namespace CameraConfig
