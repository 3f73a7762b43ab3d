#pragma once

// The configuration id table: every configuration block the devices know, by its get id (the
// set id is the get id plus 1), with its XML element, how it takes its assist bits, the parts it
// lists and the size of its whole record. The translation checks every request against it before
// any block's codec runs, and the virtual device finds blocks and parts by it.

#include <cstdint>
#include <span>

namespace CmdPacket {

// The assist bits that select a whole block.
inline constexpr uint32_t kCfgWholeBlock = 0xFFFFFFFF;

enum eCfgDirection {
  eCfgGet = 0,  // get request / get reply: dispatched on get ids
  eCfgSet = 1,  // set request: dispatched on set ids
};

// How a block takes its assist bits.
enum eCfgAssistRule {
  eCfgAssistDispatch = 0,   // the whole block or exactly one listed part
  eCfgAssistWholeOnly = 1,  // 0xFFFFFFFF only
  eCfgAssistAny = 2,        // every value means the whole block
};

// What a value the block does not list does (every such request fails; these differ in the log).
enum eCfgUnlisted {
  eCfgUnlistedLogged = 0,      // one "Failed" line
  eCfgUnlistedSilent = 1,      // no line
  eCfgUnlistedSentAsPart = 2,  // not refused: the block's codec names the part it is sent as
};

// The directions a part exists in.
inline constexpr uint32_t kCfgPartGet = 0x1;
inline constexpr uint32_t kCfgPartSet = 0x2;
inline constexpr uint32_t kCfgPartBoth = kCfgPartGet | kCfgPartSet;
// A direction in which the part is listed and carries nothing: a get reads nothing from the reply
// (the caller's record stays as it was), a set sends no element, and both succeed with the
// device's answer.
inline constexpr uint32_t kCfgPartGetsNothing = 0x4;
inline constexpr uint32_t kCfgPartSetsNothing = 0x8;

struct tagCfgIdPart {
  uint32_t dwAssistCommand;
  // The part's element; null where the table names none and the part's class gives it.
  const char* pszElement;
  uint32_t dwDirections;
};

struct tagCfgIdEntry {
  uint32_t dwGetCommand;
  const char* pszElement;  // the whole block's element
  eCfgAssistRule eAssistRule;
  eCfgUnlisted eUnlistedGet;
  eCfgUnlisted eUnlistedSet;
  // Bytes of the whole block's record; 0 for the block whose length varies.
  uint32_t dwRecordSize;
  std::span<const tagCfgIdPart> parts;

  uint32_t SetCommand() const { return dwGetCommand + 1; }
};

class CCfgIdTable {
 public:
  // Every block of the catalogue in use (CCfgCatalogue), in its table's order.
  static std::span<const tagCfgIdEntry> Entries();
  // Every block of the standard catalogue.
  static std::span<const tagCfgIdEntry> StandardEntries();
  // The block of a get id (eCfgGet) or of a set id (eCfgSet); null when the id is none.
  static const tagCfgIdEntry* Find(uint32_t dwMainCommand, eCfgDirection eDirection);
  // The block of a main id in either direction, with the direction; null when it is none.
  static const tagCfgIdEntry* FindAny(uint32_t dwMainCommand, eCfgDirection& eDirection);
  // The listed part of exactly this assist value, in any direction; null when none. The whole
  // block's value is no part.
  static const tagCfgIdPart* FindPart(const tagCfgIdEntry& entry, uint32_t dwAssistCommand);
  static uint32_t DirectionBit(eCfgDirection eDirection) {
    return eDirection == eCfgGet ? kCfgPartGet : kCfgPartSet;
  }
  static uint32_t NothingBit(eCfgDirection eDirection) {
    return eDirection == eCfgGet ? kCfgPartGetsNothing : kCfgPartSetsNothing;
  }
};

}  // namespace CmdPacket
