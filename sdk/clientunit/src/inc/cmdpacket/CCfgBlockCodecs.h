#pragma once

// The codecs of the configuration blocks: per block, what translates its whole record and each
// of its parts between the API record and the XML, found by the block's get id. A block's codec
// is a constant table in the block's own source file, listed in CfgBlockCodecList.h by one line;
// what a request may ask for (assist values, directions, logging) is the id table's
// (CCfgIdTable), and a codec serves only what the table lists.

#include <cstdint>
#include <span>

#include "CSerializeXML.h"

namespace CmdPacket {

// Get direction: the serialiser is in decode mode on the element that holds the part's element;
// the function writes the part's whole record at pRecord. pszElement: the element name the id
// table gives (null when the part's class names itself). 0, or 1 when nothing was written.
using CfgPacketToStructFunction = int (*)(SerializeObject::CSerializeXML& xml,
                                          const char* pszElement, uint8_t* pRecord);
// Set direction: the serialiser is in encode mode on the set request's element; the function
// writes the part's element from its record at pRecord as the request element's next child.
using CfgStructToPacketFunction = int (*)(SerializeObject::CSerializeXML& xml,
                                          const char* pszElement, const uint8_t* pRecord);

// A block whose record is a byte string of the caller's length (its part's dwRecordSize is 0):
// get writes at most dwCapacity bytes at pData and their count into dwLength (the envelope's
// length); set sends the dwLength bytes at pData. 0, or 1 when nothing was written or sent.
using CfgPacketToBytesFunction = int (*)(SerializeObject::CSerializeXML& xml,
                                         const char* pszElement, uint8_t* pData,
                                         uint32_t dwCapacity, uint32_t& dwLength);
using CfgBytesToPacketFunction = int (*)(SerializeObject::CSerializeXML& xml,
                                         const char* pszElement, const uint8_t* pData,
                                         uint32_t dwLength);

struct tagCfgCodecPart {
  uint32_t dwAssistCommand;  // kCfgWholeBlock for the whole block
  // Where the part's record starts in the buffer, and its bytes.
  uint32_t dwRecordOffset;
  uint32_t dwRecordSize;
  // Null for a direction the part does not exist in.
  CfgPacketToStructFunction pfnPacketToStruct;
  CfgStructToPacketFunction pfnStructToPacket;
  // The part that every value the id table does not list is sent as (a block whose unlisted
  // values are eCfgUnlistedSentAsPart); dwAssistCommand is then not looked at.
  bool bOtherValues = false;
  // Instead of the two functions above, for a byte string of the caller's length.
  CfgPacketToBytesFunction pfnPacketToBytes = nullptr;
  CfgBytesToPacketFunction pfnBytesToPacket = nullptr;

  bool CanGet() const { return pfnPacketToStruct != nullptr || pfnPacketToBytes != nullptr; }
  bool CanSet() const { return pfnStructToPacket != nullptr || pfnBytesToPacket != nullptr; }
};

struct tagCfgBlockCodec {
  uint32_t dwGetCommand;
  std::span<const tagCfgCodecPart> parts;

  // The part of exactly this assist value (kCfgWholeBlock: the whole block); null when none.
  const tagCfgCodecPart* FindPart(uint32_t dwAssistCommand) const {
    for (const tagCfgCodecPart& part : parts) {
      if (!part.bOtherValues && part.dwAssistCommand == dwAssistCommand) return &part;
    }
    return nullptr;
  }
  // The part for values the id table does not list; null when the block has none.
  const tagCfgCodecPart* FindOtherValuesPart() const {
    for (const tagCfgCodecPart& part : parts) {
      if (part.bOtherValues) return &part;
    }
    return nullptr;
  }
};

#define KESTO_CFG_BLOCK_CODEC(name) extern const tagCfgBlockCodec kCfgCodec##name;
#include "CfgBlockCodecList.h"
#undef KESTO_CFG_BLOCK_CODEC

class CCfgBlockCodecs {
 public:
  // Every block with a codec in the catalogue in use (CCfgCatalogue), in its list's order.
  static std::span<const tagCfgBlockCodec* const> All();
  // Every codec of the standard catalogue, in CfgBlockCodecList.h's order.
  static std::span<const tagCfgBlockCodec* const> StandardCodecs();
  // The codec of a get id; null when the block has none.
  static const tagCfgBlockCodec* Find(uint32_t dwGetCommand);
};

}  // namespace CmdPacket
