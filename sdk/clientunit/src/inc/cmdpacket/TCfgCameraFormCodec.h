#pragma once

// A configuration part that a camera reads and sends in a record of its own, whose element is the
// library's with more children. A set chooses the element by the request's length. A get decodes
// the reply in the library's record at the start and, since the reply is decoded before the
// caller's length is known, also in the camera's record behind it, but only when the reply carries
// fields of the camera's own (pfnCarriesOwn, or the words below); otherwise nothing is left behind
// the library's. Words of the camera's record that even the camera's element has no child for
// (TWords, a TCfgCameraWords) travel as its child "CameraTail" (TCfgCameraTailElement.h).
//
//   using Form = TCfgCameraFormCodec<CPacketDeviceCfgMirrow, CPacketDeviceCfg, &NtpWasRead,
//                                    TCfgSummaryCodec, TCfgCameraWords<916, 2, true>>;
//   WithCameraForm(TCfgSummaryCodec<CPacketDeviceCfg>::Part(kCfgWholeBlock), &Form::PacketToBytes,
//                  &Form::BytesToPacket)

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "CCfgBlockCodecs.h"
#include "CMissingEntrySummary.h"
#include "CPacketCfgInfo.h"
#include "TCfgCameraTailElement.h"
#include "TCfgCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

// Where a get leaves the camera's record in the envelope's block.
constexpr uint32_t kCfgCameraRecordOffset = 0x40000;

constexpr tagCfgCodecPart WithCameraForm(tagCfgCodecPart part, CfgPacketToBytesFunction pfnGet,
                                         CfgBytesToPacketFunction pfnSet) {
  part.pfnPacketToBytes = pfnGet;
  part.pfnBytesToPacket = pfnSet;
  return part;
}

// nWords words at dwOffset of the camera's record, written only with the record's valid flag of
// exactly 1. A flagged group is a sub-part whose first word is its valid flag: like every element
// it is written only with a flag of exactly 1, so a save that flagged it off leaves the device's
// words as they are.
template <uint32_t dwOffset, uint32_t nWords, bool bFlagged>
struct TCfgCameraWords {
  static constexpr uint32_t kOffset = dwOffset;
  static constexpr uint32_t kWords = nWords;
  static constexpr bool kFlagged = bFlagged;
};

// TLibraryCodec decodes the library's record (the block's own codec: a summary of missing entries
// or not). TWords: the camera's words carried beside the camera's element, or void.
template <typename TCamera, typename TLibrary, bool (*pfnCarriesOwn)(const typename TCamera::Record&) = nullptr,
          template <typename> class TLibraryCodec = TCfgSummaryCodec, typename TWords = void>
class TCfgCameraFormCodec {
 public:
  using CameraRecord = typename TCamera::Record;
  using LibraryRecord = typename TLibrary::Record;
  static_assert(kCfgCameraRecordOffset >= sizeof(LibraryRecord), "the camera's record follows the library's");
  static_assert(kCfgCameraRecordOffset + sizeof(CameraRecord) <= CPacketCfgInfo::kConfigSize,
                "the camera's record fits the envelope");

  // A request of the camera's length goes out in the camera's element; any other in the library's.
  static int BytesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pData,
                           uint32_t dwLength) {
    if (dwLength == sizeof(CameraRecord)) {
      if constexpr (std::is_void_v<TWords>) {
        return TCfgCodec<TCamera>::StructToPacket(xml, pszElement, pData);
      } else {
        static_assert(TWords::kOffset + 4 * TWords::kWords <= sizeof(CameraRecord), "the words lie in the record");
        auto pCamera = std::make_unique<TCamera>();
        if (pszElement != nullptr) pCamera->SetCaption(pszElement);
        std::memcpy(static_cast<void*>(&pCamera->m_record), pData, sizeof(CameraRecord));
        const uint8_t* pWords = pData + TWords::kOffset;
        uint32_t dwFlag = 0;
        std::memcpy(&dwFlag, pWords, sizeof dwFlag);
        // A record flagged off as a whole changes nothing, its words included.
        if (pCamera->m_record.Valid != 1 || (TWords::kFlagged && dwFlag != 1)) {
          xml.Serialize(*pCamera);
        } else {
          WriteWithCameraTail<TWords::kWords>(xml, *pCamera, pWords);
        }
        return 0;
      }
    }
    // A caller's record shorter than the library's goes out from a copy whose missing bytes are
    // zero, so nothing past the caller's length is read.
    if (dwLength < sizeof(LibraryRecord)) {
      auto pRecord = std::make_unique<uint8_t[]>(sizeof(LibraryRecord));
      std::memcpy(pRecord.get(), pData, dwLength);
      return TCfgCodec<TLibrary>::StructToPacket(xml, pszElement, pRecord.get());
    }
    return TCfgCodec<TLibrary>::StructToPacket(xml, pszElement, pData);
  }

  // The library's record at pData, the camera's at kCfgCameraRecordOffset when it carries fields
  // of its own.
  static int PacketToBytes(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pData,
                           uint32_t dwCapacity, uint32_t& dwLength) {
    static_assert(pfnCarriesOwn != nullptr, "a get needs the rule for the camera's own fields");
    (void)dwLength;
    if (dwCapacity < kCfgCameraRecordOffset + sizeof(CameraRecord)) return 1;
    if (int iResult = TLibraryCodec<TLibrary>::PacketToStruct(xml, pszElement, pData)) return iResult;
    auto pCamera = std::make_unique<CameraRecord>();
    bool bWordsFound = false;
    {
      // The library's decoding has reported what the reply lacks.
      SerializeObject::CMissingEntrySummary quiet{SerializeObject::CMissingEntrySummary::Quiet{}};
      TCfgCodec<TCamera>::PacketToStruct(xml, pszElement, reinterpret_cast<uint8_t*>(pCamera.get()));
      if constexpr (!std::is_void_v<TWords>) {
        auto pElement = std::make_unique<TCamera>();
        if (pszElement != nullptr) pElement->SetCaption(pszElement);
        bWordsFound = ReadCameraTail<TWords::kWords>(xml, *pElement,
                                                     reinterpret_cast<uint8_t*>(pCamera.get()) + TWords::kOffset);
      }
    }
    if (bWordsFound || pfnCarriesOwn(*pCamera))
      std::memcpy(pData + kCfgCameraRecordOffset, pCamera.get(), sizeof(CameraRecord));
    return 0;
  }
};

}  // namespace CmdPacket
