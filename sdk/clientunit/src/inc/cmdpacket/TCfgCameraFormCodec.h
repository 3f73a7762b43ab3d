#pragma once

// A configuration part that a camera reads and sends in a record of its own, whose element is the
// library's with more children. A set chooses the element by the request's length. A get decodes
// the reply in the library's record at the start and, since the reply is decoded before the
// caller's length is known, also in the camera's record behind it, but only when the reply carries
// fields of the camera's own (pfnCarriesOwn); otherwise nothing is left behind the library's.
//
//   using Form = TCfgCameraFormCodec<CPacketDeviceCfgMirrow, CPacketDeviceCfg, &NtpWasRead>;
//   WithCameraForm(TCfgSummaryCodec<CPacketDeviceCfg>::Part(kCfgWholeBlock), &Form::PacketToBytes,
//                  &Form::BytesToPacket)

#include <cstdint>
#include <cstring>
#include <memory>

#include "CCfgBlockCodecs.h"
#include "CMissingEntrySummary.h"
#include "CPacketCfgInfo.h"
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

// TLibraryCodec decodes the library's record (the block's own codec: a summary of missing entries
// or not).
template <typename TCamera, typename TLibrary, bool (*pfnCarriesOwn)(const typename TCamera::Record&) = nullptr,
          template <typename> class TLibraryCodec = TCfgSummaryCodec>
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
    if (dwLength == sizeof(CameraRecord)) return TCfgCodec<TCamera>::StructToPacket(xml, pszElement, pData);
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
    {
      // The library's decoding has reported what the reply lacks.
      SerializeObject::CMissingEntrySummary quiet{SerializeObject::CMissingEntrySummary::Quiet{}};
      TCfgCodec<TCamera>::PacketToStruct(xml, pszElement, reinterpret_cast<uint8_t*>(pCamera.get()));
    }
    if (pfnCarriesOwn(*pCamera)) std::memcpy(pData + kCfgCameraRecordOffset, pCamera.get(), sizeof(CameraRecord));
    return 0;
  }
};

}  // namespace CmdPacket
