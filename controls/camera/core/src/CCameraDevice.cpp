/*
 * Carries the exchange with the camera: configuration blocks are read at login or on demand, the
 * clock is set and PTZ codes are sent. ReadLoginBlocks fills the working copies of the shared
 * configuration mirror in a fixed order and stops at the first failure. The free functions take
 * the login handle from the active device context instead of a device object. They share
 * process-wide values: the stream choice, the PTZ movement mode, the storage answer and the
 * compression block. The last two are cached until their Forget function is called, so a change of
 * camera needs both calls.
 */
#include "CCameraDevice.h"

#include <ctime>
#include <cstring>
#include <vector>

#include "ActiveDeviceContext.h"
#include "CClickToPosition.h"
#include "CConfigMirror.h"
#include "DebugLogMessage.h"
#include "ICiu.h"
#include "Ptz.h"

namespace CameraCore {

namespace {
constexpr uint32_t kWholeBlock = KESTO_CFG_WHOLE_BLOCK;
constexpr uint32_t kWideChannelNames = 0x80;
constexpr uint32_t kWiredNetworkPart = 0x4;
constexpr uint32_t kStorageCommand = 127;
constexpr uint32_t kClockCommand = 112;

// Copies the leading four bytes out with memcpy; ReadLoginBlocks uses that word as the valid mark
// of the settings and picture blocks and refuses a block where it is 0.
template <typename TBlock>
uint32_t FirstWord(const TBlock& stBlock) {
  uint32_t dwWord = 0;
  std::memcpy(&dwWord, &stBlock, sizeof dwWord);
  return dwWord;
}

// The process-wide values of the camera control (UI thread).
eStreamKind g_eStreamKind = eStreamKind::eMain;
// One mode serves the whole process: the panel writes it through SetPtzMoveMode and PtzMove reads
// it at each send.
int32_t g_nPtzMoveMode = kPtzTraditional;
// The storage answer of the current process: set once a read succeeded.
bool g_bStorageKnown = false;
// Has a meaning only while g_bStorageKnown is true.
bool g_bHasStorage = false;
}  // namespace

// Models that CameraKindOf does not list keep the kind set before: 121 after 114 leaves kind 2.
void CCameraDevice::SetDeviceInfo(const DeviceInfoStruct& stInfo) {
  NCL::DVSADevice::SetDeviceInfo(stInfo);
  m_nCameraKind = CameraKindOf(static_cast<int32_t>(stInfo.BoardType), m_nCameraKind);
}

// Returns 0 when all blocks arrived, the code of the read that failed, or -1 when a block arrived
// but is marked invalid. Blocks stored before the failure stay in the mirror, so after a non-zero
// result the mirror may be refreshed only in part.
int32_t CCameraDevice::ReadLoginBlocks(int32_t hUser) {
  NCL::CConfigMirror& mirror = NCL::CConfigMirror::Instance();
  CfgInfoBuffer& stBuffer = mirror.m_stTransfer;
  NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = false;

  int32_t nResult = ReadConfigBlock(hUser, stBuffer, kStorageCommand, kWholeBlock, m_pStorage.get(),
                                    sizeof *m_pStorage);
  if (nResult != 0) return nResult;
  if (m_pStorage->Valid == 0) return -1;
  // Copied only after the valid check, so an invalid storage answer leaves the mirror's previous
  // block in place. The reads below are given the working copies themselves and are checked
  // afterwards.
  mirror.m_stStorage.stWorking = *m_pStorage;

  if ((nResult = ReadDeviceInformation(hUser, stBuffer)) != 0) return nResult;

  // The device model reads the device key, the device name and the channel names from the
  // working copies; the camera's configuration dialog reads its blocks into a mirror of its own,
  // so the login keeps no second copy of them.
  NetEthStruct& stNetwork = mirror.m_stNetwork.stWorking.NetEth;
  // Destination and size are those of the NetEth member alone, not of the whole network block
  // around it.
  nResult = ReadConfigBlock(hUser, stBuffer, 101, kWiredNetworkPart, &stNetwork, sizeof stNetwork);
  if (nResult != 0) return nResult;
  if (stNetwork.Valid == 0) return -1;

  DeviceCfgStruct& stSystem = mirror.m_stDeviceSettings.stWorking;
  nResult = ReadConfigBlock(hUser, stBuffer, 125, kWholeBlock, &stSystem, sizeof stSystem);
  if (nResult != 0) return nResult;
  if (FirstWord(stSystem) == 0) return -1;

  if ((nResult = ReadPictureBlock(hUser, stBuffer, mirror.m_stPicture.stWorking)) != 0) return nResult;
  if (FirstWord(mirror.m_stPicture.stWorking) == 0) return -1;
  return 0;
}

// GetConfigV2 gets only the head's pointer, so head and data must lie in one allocation. stPicture
// is written only on success, and the caller still has to check its first word.
int32_t CCameraDevice::ReadPictureBlock(int32_t hUser, CfgInfoBuffer& /*stBuffer*/, PicCfgStruct& stPicture) {
  // The second form: a 24-byte head and the block right behind it.
  std::vector<uint8_t> vecBuffer(sizeof(CfgInfoBufferV2) + sizeof(PicCfgStruct), 0);
  auto* pHead = reinterpret_cast<CfgInfoBufferV2*>(vecBuffer.data());
  pHead->m_dwMainCommand = 105;
  pHead->m_dwAssistCommand = kWideChannelNames;
  pHead->m_dwConfigLen = sizeof(PicCfgStruct);
  const int32_t nResult = NCL::Ciu().GetConfigV2(hUser, pHead);
  if (nResult == 0) std::memcpy(&stPicture, CfgInfoBufferV2Data(pHead), sizeof stPicture);
  return nResult;
}

// Uses the same transfer buffer of the mirror as ReadLoginBlocks, so the two must not run at the
// same time.
bool CCameraDevice::LoadUserRights() {
  if (!IsLoggedIn()) return false;
  return ReadUserRights(GetHandle(), NCL::CConfigMirror::Instance().m_stTransfer) == 0;
}

std::unique_ptr<NCL::DVSADevice> MakeCameraDevice(const std::string& strAddress) {
  return std::make_unique<CCameraDevice>(strAddress);
}

// The first successful read decides until ForgetDeviceStorage is called, and an answer of no disk
// is kept just like a positive one.
bool DeviceHasStorage() {
  if (g_bStorageKnown) return g_bHasStorage;
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  auto pBlock = std::make_unique<StorageCfgStruct>();
  const int32_t hUser = NvrCommon::ActiveDeviceContext().nLoginHandle;
  // A failed read is not kept: the camera may answer once it is logged in.
  if (NCL::DVSADevice::ReadConfigBlock(hUser, *pBuffer, kStorageCommand, kWholeBlock, pBlock.get(),
                                       sizeof *pBlock) != 0) {
    return false;
  }
  NCL::CConfigMirror::Instance().m_stStorage.stWorking = *pBlock;
  g_bStorageKnown = true;
  // StorageBlockHasDisk makes the valid check, so an invalid block counts as a known answer of no
  // storage.
  g_bHasStorage = StorageBlockHasDisk(pBlock.get(), sizeof *pBlock);
  return g_bHasStorage;
}

void ForgetDeviceStorage() {
  g_bStorageKnown = false;
  g_bHasStorage = false;
}

// Sends this computer's local time as six 32-bit values from year to second and returns the result
// of SetConfig. std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 2 go
// out as 2024 and 3.
int32_t SyncDeviceClock() {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = kClockCommand;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  const std::time_t now = std::time(nullptr);
  std::tm stLocal{};
  localtime_r(&now, &stLocal);
  const int32_t anTime[6] = {stLocal.tm_year + 1900, stLocal.tm_mon + 1, stLocal.tm_mday,
                             stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec};
  std::memcpy(pBuffer->m_acConfig, anTime, sizeof anTime);
  pBuffer->m_dwConfigLen = sizeof anTime;
  return NCL::Ciu().SetConfig(NvrCommon::ActiveDeviceContext().nLoginHandle, pBuffer.get());
}

eStreamKind PreviewStreamKind() { return g_eStreamKind; }
void SetPreviewStreamKind(eStreamKind eKind) { g_eStreamKind = eKind; }
int32_t PtzMoveMode() { return g_nPtzMoveMode; }
void SetPtzMoveMode(int32_t nMode) { g_nPtzMoveMode = nMode; }

// False covers two cases: the current mode sends nothing for this action, or the send itself
// failed.
bool PtzMove(NCL::Ptz& ptz, uint32_t dwCode, int32_t nAction, int32_t nSpeed) {
  const std::optional<int32_t> mode = PtzModeValue(g_nPtzMoveMode, static_cast<int32_t>(dwCode), nAction);
  if (!mode) return false;
  return ptz.SendCode(dwCode, nAction, nSpeed, *mode, 0) == 0;
}

bool PtzCommand(NCL::Ptz& ptz, uint32_t dwCode, int32_t n1, int32_t n2, int32_t n3, int32_t n4) {
  return ptz.SendCode(dwCode, n1, n2, n3, n4) == 0;
}

// Takes off the same 65535 that ComputePosition adds to its values: a pan of 9000 travels as 74535
// and is sent as 9000. The two constants must stay equal.
bool PtzPosition(NCL::Ptz& ptz, uint32_t dwCode, int32_t nMarkedValue, int32_t nSpeed) {
  return ptz.SendCode(dwCode, nMarkedValue - 65535, nSpeed, 0, 0) == 0;
}

namespace {
std::unique_ptr<CompressCfgStruct>& CompressionCache() {
  static std::unique_ptr<CompressCfgStruct> pCache;
  return pCache;
}
}  // namespace

// Class 2 is also the answer when the block cannot be read, is invalid or has no such channel. A
// failed or invalid read is not cached, so the next call asks the camera again.
int32_t StreamAspectClassOf(eStreamKind eKind, int32_t nChannel) {
  std::unique_ptr<CompressCfgStruct>& pCache = CompressionCache();
  if (!pCache) {
    auto pBuffer = std::make_unique<CfgInfoBuffer>();
    auto pBlock = std::make_unique<CompressCfgStruct>();
    if (NCL::DVSADevice::ReadConfigBlock(NvrCommon::ActiveDeviceContext().nLoginHandle, *pBuffer, 107,
                                         kWholeBlock, pBlock.get(), sizeof *pBlock) != 0 ||
        pBlock->Valid == 0) {
      return 2;
    }
    pCache = std::move(pBlock);
  }
  if (nChannel < 0 || nChannel >= static_cast<int32_t>(std::size(pCache->CompressChannel))) return 2;
  const std::size_t i = static_cast<std::size_t>(nChannel);
  int32_t nResolution = 0;
  if (eKind == eStreamKind::eMain) {
    nResolution = pCache->CompressChannel[i].RecordPara[0].Resolution;
  } else {
    // Both sub stream kinds use this entry. Index 7 is kept and gives 4:3, class 0; any other
    // value is treated as index 1, which gives 11:9 and so class 2.
    nResolution = pCache->VGANetCfg.VGANet[i].Resolution == 7 ? 7 : 1;
  }
  return StreamAspectClass(StreamAspectOfResolution(nResolution));
}

void ForgetCompressionBlock() { CompressionCache().reset(); }

// Not cached: ComputePosition starts from the pan, tilt and zoom in this block, so an old copy
// would turn the camera from the wrong place.
bool ReadElcSensorBlock(ElcSensorBlock& stBlock) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  return NCL::DVSADevice::ReadConfigBlock(NvrCommon::ActiveDeviceContext().nLoginHandle, *pBuffer,
                                          kElcSensorCommand, kElcSensorAssist, &stBlock, sizeof stBlock) == 0;
}

}  // namespace CameraCore
