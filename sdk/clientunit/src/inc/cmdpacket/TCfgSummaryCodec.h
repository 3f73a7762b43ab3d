#pragma once

// The codec functions of one element class whose block holds long arrays: as TCfgCodec, but the
// entries a reply lacks are counted into one "Failed" line per get (CMissingEntrySummary) instead
// of one line each, so a short reply to a block of thousands of entries logs one line.
//
//   constexpr tagCfgCodecPart kParts[] = {
//       TCfgSummaryCodec<CPacketPTZProCfg>::Part(kCfgWholeBlock),
//       TCfgSummaryCodec<CPacketPTZProChCfg>::Part(0x1),
//   };

#include <cstdint>

#include "CCfgBlockCodecs.h"
#include "CMissingEntrySummary.h"
#include "CSerializeXML.h"
#include "SdkLog.h"
#include "TCfgCodec.h"

namespace CmdPacket {

template <typename TElement>
class TCfgSummaryCodec {
 public:
  using Record = typename TElement::Record;

  static int PacketToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement,
                            uint8_t* pRecord) {
    SdkLogging::CFunctionName function(__PRETTY_FUNCTION__);
    SerializeObject::CMissingEntrySummary summary(__FILE__, function.c_str(), __LINE__);
    return TCfgCodec<TElement>::PacketToStruct(xml, pszElement, pRecord);
  }

  static constexpr tagCfgCodecPart Part(uint32_t dwAssistCommand, uint32_t dwRecordOffset = 0) {
    return {dwAssistCommand, dwRecordOffset, static_cast<uint32_t>(sizeof(Record)), &PacketToStruct,
            &TCfgCodec<TElement>::StructToPacket};
  }
  // A part the device reports and never takes.
  static constexpr tagCfgCodecPart GetOnlyPart(uint32_t dwAssistCommand,
                                               uint32_t dwRecordOffset = 0) {
    return {dwAssistCommand, dwRecordOffset, static_cast<uint32_t>(sizeof(Record)), &PacketToStruct,
            nullptr};
  }
  // A part the device takes and never reports (an operation such as creating a user).
  static constexpr tagCfgCodecPart SetOnlyPart(uint32_t dwAssistCommand,
                                               uint32_t dwRecordOffset = 0) {
    return {dwAssistCommand, dwRecordOffset, static_cast<uint32_t>(sizeof(Record)), nullptr,
            &TCfgCodec<TElement>::StructToPacket};
  }
};

}  // namespace CmdPacket
