#pragma once

// A block whose camera record is the library's record with kCfgCameraTailBytes of the camera's own
// behind it (GB28181 information, image mode). The camera's bytes travel in the block's element as
// its child "CameraTail", three words "CameraTail_0" ... "CameraTail_2" kept exactly as the device
// sent them, so a get followed by a set sends them back unchanged. A set of the camera's length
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

#include "CCfgChildList.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "TCfgCameraFormCodec.h"

namespace CmdPacket {

constexpr uint32_t kCfgCameraTailBytes = 12;

// The block's element as the camera has it: when encoding, the library element's content and then
// the tail; when decoding, the tail alone (the library's codec has read the rest).
template <typename TElement>
class TCfgCameraTailElement : public NWCommunicationEngine::IPacketBase {
 public:
  explicit TCfgCameraTailElement(TElement& library) : IPacketBase(0), m_library(library) {}

  int GetCaption(const char*& pszCaption) const override { return m_library.GetCaption(pszCaption); }
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    if (xml.IsEncoding()) m_library.Serialize(xml);
    CCfgChildList children(xml);
    children.Numbers("CameraTail", m_adwTail);
    m_bFound = children.AllFound();
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase*) const override { return 1; }

  uint32_t m_adwTail[kCfgCameraTailBytes / 4]{};
  bool m_bFound = false;

 private:
  TElement& m_library;
};

// pfnLibraryGet / pfnLibrarySet: the block's own codec functions of the library's record.
// pfnPrepareSet: what the block's own set does to its element before it is written (may be null).
template <typename TElement, CfgPacketToStructFunction pfnLibraryGet, CfgStructToPacketFunction pfnLibrarySet,
          void (*pfnPrepareSet)(TElement&) = nullptr>
class TCfgCameraTailCodec {
 public:
  using LibraryRecord = decltype(TElement::m_record);
  static constexpr uint32_t kLibrarySize = sizeof(LibraryRecord);
  static constexpr uint32_t kCameraSize = kLibrarySize + kCfgCameraTailBytes;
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
    auto pCamera = std::make_unique<TCfgCameraTailElement<TElement>>(*pLibrary);
    std::memcpy(pCamera->m_adwTail, pData + kLibrarySize, kCfgCameraTailBytes);
    xml.Serialize(*pCamera);
    return 0;
  }

  static int PacketToBytes(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pData,
                           uint32_t dwCapacity, uint32_t& dwLength) {
    (void)dwLength;
    if (dwCapacity < kCfgCameraRecordOffset + kCameraSize) return 1;
    if (int iResult = pfnLibraryGet(xml, pszElement, pData)) return iResult;
    auto pLibrary = std::make_unique<TElement>();
    if (pszElement != nullptr) pLibrary->SetCaption(pszElement);
    auto pCamera = std::make_unique<TCfgCameraTailElement<TElement>>(*pLibrary);
    if (xml.Serialize(*pCamera) != 0 || !pCamera->m_bFound) return 0;
    uint8_t* pCameraRecord = pData + kCfgCameraRecordOffset;
    std::memcpy(pCameraRecord, pData, kLibrarySize);
    std::memcpy(pCameraRecord + kLibrarySize, pCamera->m_adwTail, kCfgCameraTailBytes);
    return 0;
  }
};

}  // namespace CmdPacket
