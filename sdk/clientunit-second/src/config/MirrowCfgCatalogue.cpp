#include "MirrowCfgCatalogue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <cstddef>
#include <deque>
#include <vector>

#include "CPacketCompressCfgMirrow.h"
#include "CPacketCompressROICfg.h"
#include "CPacketDecoderCfgMirrow.h"
#include "CPacketDeocderChannelStatusCfg.h"
#include "CPacketDeviceCfgMirrow.h"
#include "CPacketDeviceCustomMirrow.h"
#include "CPacketDispDevCfgMirrow.h"
#include "CPacketDiskEX.h"
#include "CPacketDiskGroup.h"
#include "CPacketDiskMark.h"
#include "CPacketImageUserDefModeCfg.h"
#include "CPacketNXP8850ISPCfgMirrow.h"
#include "CfgOSDUserAllPart.h"
#include "CPacketPicCfgMirrow.h"
#include "CPacketNetManagerMirrow.h"
#include "CPacketP2PCfg.h"
#include "CPacketSourceDevInfoCfgMirrow.h"
#include "CPacketPTZAbsCoordCfg.h"
#include "CPacketPtzReplenish_2.h"
#include "CPacketWorkMode.h"
#include "TCfgArrayPart.h"
#include "TCfgCodec.h"
#include "TCfgSummaryCodec.h"
#include "SdkLog.h"

namespace Mirrow {

namespace {

using namespace CmdPacket;

// Blocks of the standard catalogue that Mirrow's devices do not have: the alarm-server blocks,
// the GB28181 recorder blocks and the three guard, FTP and time blocks.
constexpr uint32_t kRemovedBlocks[] = {231, 308, 402, 404, 406};

struct tagPartRef {
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
};

// Parts of the standard catalogue that Mirrow does not have.
constexpr tagPartRef kRemovedParts[] = {
    {103, 0x80},   // the "SHFerrow" part
    {105, 0x100},  // the "ChNamesArray_2" array
};

// A part of Mirrow's own, or one that replaces the standard catalogue's part of the same assist
// value (the whole block included: its record size then becomes the id table's).
struct tagAddedPart {
  uint32_t dwGetCommand;
  tagCfgIdPart part;
  tagCfgCodecPart codec;
};

// The part forms of the extended storage block carry the disks and the disk groups at their
// places in the whole block's record (disks from byte 272, groups from byte 32528), so that each
// element has its own place and a get of one part fills what a get of the whole block would.
using DiskArrayPart = TCfgArrayPart<CPacketDiskEX, 32, offsetof(StorageCfgEXStruct, DiskArray)>;
using DiskGroupArrayPart =
    TCfgArrayPart<CPacketDiskGroup, 32, offsetof(StorageCfgEXStruct, DiskGroupArray)>;

constexpr const char* kGetName = "CmdPacket::CCfgInfoTranslation::CfgPacketToStruct";
constexpr const char* kSetName = "CmdPacket::CCfgInfoTranslation::CfgStructToPacket";

int32_t RecordWord(const uint8_t* pRecord, uint32_t dwWord) {
  int32_t iValue = 0;
  std::memcpy(&iValue, pRecord + 4 * dwWord, sizeof iValue);
  return iValue;
}

// The user image modes and the compression block with their trace lines.
int UserModesToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pRecord) {
  const int iResult = TCfgCodec<CPacketImageUserDefModeCfg>::PacketToStruct(xml, pszElement, pRecord);
  ::SdkLog("%s,struUserDefMode[0].nWhiteBalance:%d\n", kGetName, RecordWord(pRecord, 2));
  return iResult;
}
int UserModesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pRecord) {
  ::SdkLog("%s, nWhiteBalance\n", kSetName);
  return TCfgCodec<CPacketImageUserDefModeCfg>::StructToPacket(xml, pszElement, pRecord);
}
constexpr tagCfgCodecPart UserModesPart() {
  tagCfgCodecPart part = TCfgCodec<CPacketImageUserDefModeCfg>::Part(0x200);
  part.pfnPacketToStruct = &UserModesToStruct;
  part.pfnStructToPacket = &UserModesToPacket;
  return part;
}
int CompressToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pRecord) {
  const int iResult = TCfgSummaryCodec<CPacketCompressCfgMirrow>::PacketToStruct(xml, pszElement, pRecord);
  ::SdkLog("+++++++++++++++dwresolution:%d\n", RecordWord(pRecord, 745));
  return iResult;
}
constexpr tagCfgCodecPart CompressPart() {
  tagCfgCodecPart part = TCfgSummaryCodec<CPacketCompressCfgMirrow>::Part(kCfgWholeBlock);
  part.pfnPacketToStruct = &CompressToStruct;
  return part;
}

const tagAddedPart kAddedParts[] = {
    {107, {kCfgWholeBlock, nullptr, kCfgPartBoth}, CompressPart()},
    {107, {0x8, "RecordROICfg", kCfgPartBoth}, TCfgCodec<CPacketCompressROICfg>::Part(0x8)},
    {115, {kCfgWholeBlock, nullptr, kCfgPartBoth},
     TCfgSummaryCodec<CPacketDecoderCfgMirrow>::Part(kCfgWholeBlock)},
    {115, {1, "PtzElc", kCfgPartBoth}, TCfgSummaryCodec<CPacketPtzElcMirrow>::Part(1)},
    {125, {kCfgWholeBlock, nullptr, kCfgPartBoth},
     TCfgCodec<CPacketDeviceCfgMirrow>::Part(kCfgWholeBlock)},
    {103, {kCfgWholeBlock, nullptr, kCfgPartBoth},
     TCfgCodec<CPacketNetManagerMirrow>::Part(kCfgWholeBlock)},
    {133, {kCfgWholeBlock, nullptr, kCfgPartBoth},
     TCfgSummaryCodec<CPacketDeviceCustomMirrow>::Part(kCfgWholeBlock)},
    {139, {kCfgWholeBlock, nullptr, kCfgPartBoth},
     TCfgCodec<CPacketSourceDevInfoCfgMirrow>::Part(kCfgWholeBlock)},
    {143, {kCfgWholeBlock, nullptr, kCfgPartBoth}, TCfgCodec<CPacketDispDevCfgMirrow>::Part(kCfgWholeBlock)},
    {143, {0x1, "VGAParaCfg", kCfgPartBoth}, TCfgCodec<CPacketVGAParaCfgMirrow>::Part(0x1)},
    {143, {0x2, "VOOutCfg", kCfgPartBoth}, TCfgCodec<CPacketVOOutCfgMirrow>::Part(0x2)},
    {145, {kCfgWholeBlock, nullptr, kCfgPartBoth},
     TCfgCodec<CPacketNXP8850ISPCfgMirrow>::Part(kCfgWholeBlock)},
    {105, {0x200, "UserDefModeCfg", kCfgPartBoth}, UserModesPart()},
    {105, {0x2, "OsdUserAllCfg", kCfgPartBoth}, tagOSDUserAllPart::Part()},
    {105, {kCfgWholeBlock, nullptr, kCfgPartBoth},
     TCfgSummaryCodec<CPacketPicCfgMirrow>::Part(kCfgWholeBlock)},
    {101, {0x100000, "P2PConfig", kCfgPartBoth}, TCfgCodec<CPacketP2PCfg>::Part(0x100000)},
    {113, {0x4, "PTZAbsCfg", kCfgPartBoth}, TCfgCodec<CPacketPTZAbsCoordCfg>::Part(0x4)},
    // Replaces the PTZ coordinate block: Mirrow's 5 is the camera-module supplement.
    {115, {5, "PtzReplenish_2", kCfgPartBoth}, TCfgCodec<CPacketPtzReplenish_2>::Part(5)},
    {221, {0x1, "WorkMode", kCfgPartBoth}, TCfgCodec<CPacketWorkMode>::Part(0x1)},
    {221, {0x2, "DiskArray", kCfgPartBoth}, DiskArrayPart::Part(0x2)},
    {221, {0x4, "DiskGroupArray", kCfgPartBoth}, DiskGroupArrayPart::Part(0x4)},
    // The verification mark is read; a set of it carries no block: the envelope goes alone.
    {221, {0x8, "DiskMark", kCfgPartGet | kCfgPartSetsNothing},
     TCfgCodec<CPacketDiskMark>::GetOnlyPart(0x8)},
};

// Blocks of Mirrow's own, with their codecs. Each status entry a reply lacks logs its own line.
constexpr tagCfgCodecPart kDecoderStatusParts[] = {
    TCfgCodec<CPacketDeocderChannelStatusCfg>::GetOnlyPart(kCfgWholeBlock),
};
const tagCfgBlockCodec kDecoderStatusCodec{147, kDecoderStatusParts};

struct tagAddedBlock {
  tagCfgIdEntry entry;
  const tagCfgBlockCodec* pCodec;
};

// The decoder channels' status is read only: its set id 148 is refused.
const tagAddedBlock kAddedBlocks[] = {
    {{147, "DeocderChannelStatusCfg", eCfgAssistWholeOnly, eCfgUnlistedLogged, eCfgUnlistedLogged,
      sizeof(DecoderChannelStatusCfgStruct), {}},
     &kDecoderStatusCodec},
};

bool IsRemovedBlock(uint32_t dwGetCommand) {
  return std::ranges::find(kRemovedBlocks, dwGetCommand) != std::end(kRemovedBlocks);
}

bool IsRemovedPart(uint32_t dwGetCommand, uint32_t dwAssistCommand) {
  return std::ranges::any_of(kRemovedParts, [&](const tagPartRef& ref) {
    return ref.dwGetCommand == dwGetCommand && ref.dwAssistCommand == dwAssistCommand;
  });
}

const tagAddedPart* FindAdded(uint32_t dwGetCommand, uint32_t dwAssistCommand) {
  for (const tagAddedPart& added : kAddedParts) {
    if (added.dwGetCommand == dwGetCommand && added.part.dwAssistCommand == dwAssistCommand)
      return &added;
  }
  return nullptr;
}

bool HasChanges(uint32_t dwGetCommand) {
  return std::ranges::any_of(kRemovedParts,
                             [&](const tagPartRef& ref) { return ref.dwGetCommand == dwGetCommand; }) ||
         std::ranges::any_of(kAddedParts, [&](const tagAddedPart& added) {
           return added.dwGetCommand == dwGetCommand;
         });
}

// The catalogue's tables; deques keep the addresses that the spans point at.
struct tagCatalogueStore {
  std::vector<tagCfgIdEntry> entries;
  std::deque<std::vector<tagCfgIdPart>> idParts;
  std::deque<std::vector<tagCfgCodecPart>> codecParts;
  std::deque<tagCfgBlockCodec> ownCodecs;
  std::vector<const tagCfgBlockCodec*> codecs;
  tagCfgCatalogue catalogue;
};

void BuildIdTable(tagCatalogueStore& store) {
  const tagCfgCatalogue& standard = CCfgCatalogue::Standard();
  for (const tagCfgIdEntry& standardEntry : standard.entries) {
    if (IsRemovedBlock(standardEntry.dwGetCommand)) continue;
    tagCfgIdEntry entry = standardEntry;
    if (HasChanges(entry.dwGetCommand)) {
      std::vector<tagCfgIdPart>& parts = store.idParts.emplace_back();
      for (const tagCfgIdPart& part : standardEntry.parts) {
        if (!IsRemovedPart(entry.dwGetCommand, part.dwAssistCommand) &&
            FindAdded(entry.dwGetCommand, part.dwAssistCommand) == nullptr) {
          parts.push_back(part);
        }
      }
      for (const tagAddedPart& added : kAddedParts) {
        if (added.dwGetCommand != entry.dwGetCommand) continue;
        if (added.part.dwAssistCommand == kCfgWholeBlock) {
          entry.dwRecordSize = added.codec.dwRecordSize;
        } else {
          parts.push_back(added.part);
        }
      }
      entry.parts = parts;
      // A block that had only its whole form now dispatches on its parts.
      if (!parts.empty()) entry.eAssistRule = eCfgAssistDispatch;
    }
    store.entries.push_back(entry);
  }
  for (const tagAddedBlock& added : kAddedBlocks) store.entries.push_back(added.entry);
}

void BuildCodecs(tagCatalogueStore& store) {
  const tagCfgCatalogue& standard = CCfgCatalogue::Standard();
  for (const tagCfgBlockCodec* pStandard : standard.codecs) {
    uint32_t dwGetCommand = pStandard->dwGetCommand;
    if (IsRemovedBlock(dwGetCommand)) continue;
    if (!HasChanges(dwGetCommand)) {
      store.codecs.push_back(pStandard);
      continue;
    }
    std::vector<tagCfgCodecPart>& parts = store.codecParts.emplace_back();
    for (const tagCfgCodecPart& part : pStandard->parts) {
      bool bRemoved = !part.bOtherValues && (IsRemovedPart(dwGetCommand, part.dwAssistCommand) ||
                                             FindAdded(dwGetCommand, part.dwAssistCommand) != nullptr);
      if (!bRemoved) parts.push_back(part);
    }
    for (const tagAddedPart& added : kAddedParts) {
      if (added.dwGetCommand == dwGetCommand) parts.push_back(added.codec);
    }
    store.codecs.push_back(&store.ownCodecs.emplace_back(tagCfgBlockCodec{dwGetCommand, parts}));
  }
  for (const tagAddedBlock& added : kAddedBlocks) store.codecs.push_back(added.pCodec);
}

}  // namespace

const tagCfgCatalogue& CfgCatalogue() {
  // Built on first use. When the library is unloaded the standard catalogue takes over again,
  // so that nothing is left pointing at the tables that go with it.
  struct tagOwnedStore {
    tagCatalogueStore store;
    tagOwnedStore() {
      BuildIdTable(store);
      BuildCodecs(store);
      // A request with an id Mirrow does not have is refused, never sent as an empty envelope.
      store.catalogue = {store.entries, store.codecs, true};
    }
    ~tagOwnedStore() {
      if (&CCfgCatalogue::Active() == &store.catalogue) {
        CCfgCatalogue::Use(CCfgCatalogue::Standard());
      }
    }
  };
  static const tagOwnedStore owned;
  return owned.store.catalogue;
}

}  // namespace Mirrow
