#pragma once

// A block whose camera record is the library's record with kCfgCameraTailBytes of the camera's own
// behind it (GB28181 information, image mode). The camera's bytes travel in the block's element as
// its child "CameraTail" (TCfgCameraTailElement.h), three words kept exactly as the device sent
// them, so a get followed by a set sends them back unchanged. A set of the camera's length
// writes the library's element with the tail in it; any other length the library's element alone.
// A get decodes the library's record as before and, when the reply carries the tail, leaves the
// camera's record (the library's record, then the tail) at kCfgCameraRecordOffset of the envelope
// (TCfgCameraFormCodec.h).
//
//   using Tail = TCfgCameraTailCodec<CPacketImageMode, &Get, &Set>;
//   WithCameraForm(part, &Tail::PacketToBytes, &Tail::BytesToPacket)

#include <cstdint>
#include <cstring>
#include <memory>

#include "CSerializeXML.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgCameraTailElement.h"

namespace CmdPacket {

constexpr uint32_t kCfgCameraTailBytes = 12;

// pfnLibraryGet / pfnLibrarySet: the block's own codec functions of the library's record.
// pfnPrepareSet: what the block's own set does to its element before it is written (may be null).
template <typename TElement, CfgPacketToStructFunction pfnLibraryGet, CfgStructToPacketFunction pfnLibrarySet,
          void (*pfnPrepareSet)(TElement&) = nullptr>
class TCfgCameraTailCodec {
 public:
  using LibraryRecord = decltype(TElement::m_record);
  static constexpr uint32_t kLibrarySize = sizeof(LibraryRecord);
  static constexpr uint32_t kCameraSize = kLibrarySize + kCfgCameraTailBytes;
  static constexpr uint32_t kTailWords = kCfgCameraTailBytes / 4;
  static_assert(kCfgCameraRecordOffset >= kLibrarySize, "the camera's record follows the library's");

  static int BytesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pData,
                           uint32_t dwLength) {
    if (dwLength < kLibrarySize) {
      // A shorter caller's record goes out from a copy whose missing bytes are zero.
      auto pRecord = std::make_unique<uint8_t[]>(kLibrarySize);
      std::memcpy(pRecord.get(), pData, dwLength);
      return pfnLibrarySet(xml, pszElement, pRecord.get());
    }
    if (dwLength != kCameraSize) return pfnLibrarySet(xml, pszElement, pData);
    auto pLibrary = std::make_unique<TElement>();
    if (pszElement != nullptr) pLibrary->SetCaption(pszElement);
    std::memcpy(static_cast<void*>(&pLibrary->m_record), pData, kLibrarySize);
    if constexpr (pfnPrepareSet != nullptr) pfnPrepareSet(*pLibrary);
    WriteWithCameraTail<kTailWords>(xml, *pLibrary, pData + kLibrarySize);
    return 0;
  }

  static int PacketToBytes(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pData,
                           uint32_t dwCapacity, uint32_t& dwLength) {
    (void)dwLength;
    if (dwCapacity < kCfgCameraRecordOffset + kCameraSize) return 1;
    if (int iResult = pfnLibraryGet(xml, pszElement, pData)) return iResult;
    auto pLibrary = std::make_unique<TElement>();
    if (pszElement != nullptr) pLibrary->SetCaption(pszElement);
    uint8_t* pCameraRecord = pData + kCfgCameraRecordOffset;
    if (!ReadCameraTail<kTailWords>(xml, *pLibrary, pCameraRecord + kLibrarySize)) return 0;
    std::memcpy(pCameraRecord, pData, kLibrarySize);
    return 0;
  }
};

}  // namespace CmdPacket
