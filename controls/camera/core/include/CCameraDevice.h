#pragma once

// The camera edition of the device: the NVR device object with the camera's login blocks
// (storage 127, device information 123, the wired network part 101/4, system 125, and the picture
// block 105 with the 16-bit names through the second configuration form), the camera kind from
// the model, the model's talk-back mode, and the camera's own operations: whether the camera has
// a usable disk, its clock set from the PC, the PTZ codes the camera panel adds. UI thread.

#include <cstdint>
#include <memory>
#include <string>

#include "CameraRules.h"
#include "DVSADevice.h"

namespace NCL {
class Ptz;
}

namespace CameraCore {

class CCameraDevice : public NCL::DVSADevice {
 public:
  explicit CCameraDevice(std::string strAddress) : NCL::DVSADevice(std::move(strAddress)) {}

  void SetDeviceInfo(const DeviceInfoStruct& stInfo) override;
  // Word 1 of the device information.
  int32_t GetModel() const { return static_cast<int32_t>(GetDeviceInfo().BoardType); }
  int32_t GetCameraKind() const { return m_nCameraKind; }
  int32_t GetVoiceTalkFlag() const { return GetDeviceInfo().VoiceInChannels; }
  bool IsPositioningCamera() const { return CameraCore::IsPositioningCamera(GetModel()); }
  // The user table (121) and the login user's rights, read after the login as the control takes
  // the device over; false (no rights) when the read failed or the user has no enabled entry.
  bool LoadUserRights();
  // The storage block the login read (the tool bar's buttons follow it).
  const StorageCfgStruct& LoginStorageBlock() const { return *m_pStorage; }

 protected:
  int32_t ReadLoginBlocks(int32_t hUser) override;
  int32_t ReadPictureBlock(int32_t hUser, CfgInfoBuffer& stBuffer, PicCfgStruct& stPicture) override;
  int32_t TalkVoiceMode() const override { return GetModel() == 116 ? 6 : 1; }

 private:
  int32_t m_nCameraKind = 0;
  std::unique_ptr<StorageCfgStruct> m_pStorage = std::make_unique<StorageCfgStruct>();
};

// The new device of a login, for DeviceManager.
std::unique_ptr<NCL::DVSADevice> MakeCameraDevice(const std::string& strAddress);

// Whether the logged-in camera has a usable disk (storage block 127 read on the current login
// handle). A successful read is kept for the process; a failed one is not, so a later call (after
// a login) asks again.
bool DeviceHasStorage();
void ForgetDeviceStorage();  // tests

// Sets the camera's clock to the PC's local time (command 112, six words). The unit's result.
int32_t SyncDeviceClock();

// The stream choice for the next live channel opened, and the PTZ movement mode (1 at start).
eStreamKind PreviewStreamKind();
void SetPreviewStreamKind(eStreamKind eKind);
int32_t PtzMoveMode();
void SetPtzMoveMode(int32_t nMode);

// The PTZ codes of the camera panel on a channel's command object: a movement code (21-24, 29)
// with the mode value of PtzMoveMode; the other codes with their arguments as given. True when
// the unit answered 0; false, nothing sent, when the mode sends nothing.
bool PtzMove(NCL::Ptz& ptz, uint32_t dwCode, int32_t nAction, int32_t nSpeed);
bool PtzCommand(NCL::Ptz& ptz, uint32_t dwCode, int32_t n1, int32_t n2 = 0, int32_t n3 = 0, int32_t n4 = 0);
// The absolute commands 71-73 of click-to-position: the value less the 65535 marker.
bool PtzPosition(NCL::Ptz& ptz, uint32_t dwCode, int32_t nMarkedValue, int32_t nSpeed);

// The proportions class (0 4:3, 1 16:9, 2 other) of the stream last opened in the grid, from the
// compression block (107), read once per process when it is valid; 2 when it cannot be read.
int32_t StreamAspectClassOf(eStreamKind eKind, int32_t nChannel);
void ForgetCompressionBlock();  // tests

// The lens and sensor block of the logged-in camera; false when the read failed.
struct ElcSensorBlock;
bool ReadElcSensorBlock(ElcSensorBlock& stBlock);

}  // namespace CameraCore
