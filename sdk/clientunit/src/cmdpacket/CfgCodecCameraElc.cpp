// The camera forms of parts 1 and 5 of the decoder and PTZ extension block: sets chosen by the
// request's length, gets decoded in the library's form and adapted for the caller's length.

#include <cstring>
#include <memory>

#include "CPacketCfgInfo.h"
#include "CPacketPTZCoodinate.h"
#include "CPacketPtzElc.h"
#include "CameraElcForms.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr uint32_t kDecoderGetCommand = 115;

}  // namespace

int ElcMainBytesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pData,
                         uint32_t dwLength) {
  return TCfgCameraFormCodec<CPacketCameraElc, CPacketPtzElc>::BytesToPacket(xml, pszElement, pData, dwLength);
}

int ElcPart5BytesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pData,
                          uint32_t dwLength) {
  return TCfgCameraFormCodec<CPacketCameraElcImage, CPacketPTZCoodinate>::BytesToPacket(xml, pszElement, pData,
                                                                               dwLength);
}

int ElcPart5PacketToBytes(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pData,
                          uint32_t dwCapacity, uint32_t& dwLength) {
  (void)dwLength;
  if (dwCapacity < kCameraImageOffset + sizeof(CameraElcImageRecord)) return 1;
  TCfgSummaryCodec<CPacketPTZCoodinate>::PacketToStruct(xml, pszElement, pData);
  auto pImage = std::make_unique<CameraElcImageRecord>();
  TCfgSummaryCodec<CPacketCameraElcImage>::PacketToStruct(xml, pszElement, reinterpret_cast<uint8_t*>(pImage.get()));
  // Only an answer with the image settings leaves bytes behind the position.
  if (pImage->Valid != 0) std::memcpy(pData + kCameraImageOffset, pImage.get(), sizeof(CameraElcImageRecord));
  return 0;
}

void AdaptCameraElcRecord(uint32_t dwMainCommand, uint32_t dwAssistCommand, uint32_t dwCallerLength,
                          uint8_t* pConfig) {
  if (dwMainCommand != kDecoderGetCommand || pConfig == nullptr) return;
  if (dwAssistCommand == 1 && dwCallerLength == sizeof(CameraElcMainRecord)) {
    // The library's record less the focus mode of each channel.
    auto pLibrary = std::make_unique<PtzElcStruct>();
    std::memcpy(static_cast<void*>(pLibrary.get()), pConfig, sizeof(PtzElcStruct));
    auto pCamera = std::make_unique<CameraElcMainRecord>();
    pCamera->Valid = pLibrary->Valid;
    for (int i = 0; i < 16; ++i) {
      const PtzElcSonyStruct& stSony = pLibrary->PtzElcCh[i].PtzElcSony;
      CameraElcChannelRecord& stChannel = pCamera->Channel[i];
      stChannel.Valid = pLibrary->PtzElcCh[i].Valid;
      // The eighteen values share their order and width with the library's (the focus mode,
      // the library's last, is not the camera's).
      static_assert(offsetof(PtzElcSonyStruct, NorthSet) == offsetof(CameraElcSonyRecord, NorthSet));
      std::memcpy(&stChannel.Sony, &stSony, sizeof(CameraElcSonyRecord));
      pCamera->Temperature[i] = pLibrary->PtzElcTemperature[i];
    }
    std::memset(pConfig, 0, sizeof(PtzElcStruct));
    std::memcpy(pConfig, pCamera.get(), sizeof(CameraElcMainRecord));
  } else if (dwAssistCommand == 5 && dwCallerLength == sizeof(CameraElcImageRecord)) {
    std::memmove(pConfig, pConfig + kCameraImageOffset, sizeof(CameraElcImageRecord));
    std::memset(pConfig + kCameraImageOffset, 0, sizeof(CameraElcImageRecord));
  }
}

}  // namespace CmdPacket
