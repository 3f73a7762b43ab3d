#pragma once

// The codec functions of one element class, for the codec table of a block:
//
//   constexpr tagCfgCodecPart kParts[] = {
//       TCfgCodec<CPacketNetCfg>::Part(kCfgWholeBlock),
//       TCfgCodec<CPacketNetEth>::Part(0x4),
//       TCfgCodec<CPacketWIFIAccessPointCfg>::GetOnlyPart(0x8000),
//   };
//   const tagCfgBlockCodec kCfgCodecNetCfg{101, kParts};
//
// Every call builds a fresh element object: a get decodes into it and copies its record out, so
// an element the reply lacks reads as the class's defaults, never as what an earlier call (for
// another device) left; a set fills it from the caller's record alone, valid flags included.
// TElement has a Record type (trivially copyable), an m_record member and ResetRecord().

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "CCfgBlockCodecs.h"
#include "CPacketCfgInfo.h"
#include "CSerializeXML.h"

namespace CmdPacket {

template <typename TElement>
class TCfgCodec {
 public:
  using Record = typename TElement::Record;
  static_assert(std::is_trivially_copyable_v<Record>, "records are plain bytes");
  static_assert(sizeof(Record) <= CPacketCfgInfo::kConfigSize, "a record fits the buffer");

  static int PacketToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement,
                            uint8_t* pRecord) {
    auto pElement = std::make_unique<TElement>();
    if (pszElement != nullptr) pElement->SetCaption(pszElement);
    // A reply without the element gives the class's defaults.
    if (xml.Serialize(*pElement) != 0) pElement->ResetRecord();
    std::memcpy(pRecord, &pElement->m_record, sizeof(Record));
    return 0;
  }

  static int StructToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement,
                            const uint8_t* pRecord) {
    auto pElement = std::make_unique<TElement>();
    if (pszElement != nullptr) pElement->SetCaption(pszElement);
    std::memcpy(&pElement->m_record, pRecord, sizeof(Record));
    xml.Serialize(*pElement);
    return 0;
  }

  // A part read and written, its record at dwRecordOffset of the buffer (0 for most blocks).
  static constexpr tagCfgCodecPart Part(uint32_t dwAssistCommand, uint32_t dwRecordOffset = 0) {
    return {dwAssistCommand, dwRecordOffset, static_cast<uint32_t>(sizeof(Record)), &PacketToStruct,
            &StructToPacket};
  }
  // A part the device reports and never takes.
  static constexpr tagCfgCodecPart GetOnlyPart(uint32_t dwAssistCommand,
                                               uint32_t dwRecordOffset = 0) {
    return {dwAssistCommand, dwRecordOffset, static_cast<uint32_t>(sizeof(Record)), &PacketToStruct,
            nullptr};
  }
  // The part a set sends for every assist value the id table does not list.
  static constexpr tagCfgCodecPart OtherValuesPart(uint32_t dwRecordOffset = 0) {
    return {0,       dwRecordOffset,  static_cast<uint32_t>(sizeof(Record)),
            nullptr, &StructToPacket, true};
  }
};

}  // namespace CmdPacket
