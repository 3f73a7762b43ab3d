#pragma once

// A part that is one bare array of N entries, named by the element name the id table gives
// ("AliasArray" gives AliasArray_0 ... AliasArray_15 under one element "AliasArray"), whose
// entries lie at kArrayOffset of the whole block's record image: a get writes the entries at their
// place and, for blocks whose lists count as the block (kMarksBlockValid), the block's valid flag
// (byte 0) as 1, and nothing else; a set reads only the entries. The part's record is the image up
// to the array's end unless the block gives its lists the whole record (kPartRecordSize).
//
//   TCfgArrayPart<CPacketAliasName_1, 16, offsetof(PicCfgStruct, ChName_1)>::Part(0x80)
//   TCfgArrayPart<CPacketGB28181DVRCatalog, 16, offsetof(GB28181DVRStruct, Channel), false,
//                 sizeof(GB28181DVRStruct)>::Part(3)

#include <cstdint>
#include <cstring>
#include <memory>

#include "CCfgBlockCodecs.h"
#include "CCfgChildList.h"
#include "CMissingEntrySummary.h"
#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

template <typename TChild, int N, uint32_t kArrayOffset, bool kMarksBlockValid = true,
          uint32_t kPartRecordSize = kArrayOffset + N * sizeof(typename TChild::Record)>
class TCfgArrayPart {
 public:
  using Entry = typename TChild::Record;
  static_assert(kArrayOffset >= sizeof(uint32_t), "the block's valid flag comes first");

  static int PacketToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement,
                            uint8_t* pRecord) {
    if (pszElement == nullptr) return 1;
    SdkLogging::CFunctionName function(__PRETTY_FUNCTION__);
    SerializeObject::CMissingEntrySummary summary(__FILE__, function.c_str(), __LINE__);
    // On the heap: some entry arrays are far larger than a thread's stack should carry.
    auto pEntries = std::make_unique<tagEntries>();
    CCfgChildList children(xml);
    children.Array<TChild>(pszElement, pEntries->aEntries);
    if (kMarksBlockValid) {
      const uint32_t dwBlockValid = 1;
      std::memcpy(pRecord, &dwBlockValid, sizeof(dwBlockValid));
    }
    std::memcpy(pRecord + kArrayOffset, pEntries->aEntries, sizeof(pEntries->aEntries));
    return 0;
  }

  static int StructToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement,
                            const uint8_t* pRecord) {
    if (pszElement == nullptr) return 1;
    auto pEntries = std::make_unique<tagEntries>();
    std::memcpy(pEntries->aEntries, pRecord + kArrayOffset, sizeof(pEntries->aEntries));
    CCfgChildList children(xml);
    children.Array<TChild>(pszElement, pEntries->aEntries);
    return 0;
  }

  static constexpr uint32_t kRecordSize = kPartRecordSize;
  static_assert(kRecordSize >= kArrayOffset + N * sizeof(Entry), "the record holds the array");

  static constexpr tagCfgCodecPart Part(uint32_t dwAssistCommand) {
    return {dwAssistCommand, 0, kRecordSize, &PacketToStruct, &StructToPacket};
  }

 private:
  struct tagEntries {
    Entry aEntries[N];
  };
};

}  // namespace CmdPacket
