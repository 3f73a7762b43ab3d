/*
 * Cross-checks the tables that describe the configuration blocks: the id table, the block codecs
 * and the record sizes reported by the translation. The first tests pin the id table itself, its
 * ids, lookups and part lists. The later ones walk the codecs and the table against each other, so
 * an entry added to one without the other fails here. Expected ids, element names and sizes are
 * written out as literals where a change would alter what is exchanged with a device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <vector>

#include "CCfgBlockCodecs.h"
#include "CCfgCameraForms.h"
#include "CCfgIdTable.h"
#include "CCfgInfoTranslation.h"
#include "CPacketCfgInfo.h"

namespace {

using CmdPacket::CCfgBlockCodecs;
using CmdPacket::CCfgIdTable;
using CmdPacket::eCfgGet;
using CmdPacket::eCfgSet;
using CmdPacket::kCfgWholeBlock;
using CmdPacket::tagCfgBlockCodec;
using CmdPacket::tagCfgCodecPart;
using CmdPacket::tagCfgIdEntry;
using CmdPacket::tagCfgIdPart;

TEST(CfgIdTableTest, HoldsEveryBlockOfTheDevices) {
  // The vectors are compared in order, so this also fixes the table's sequence, in which 221
  // stands between 129 and 131. A new block has to be added here at the same position as in the
  // table.
  const std::vector<uint32_t> expected = {101, 103, 105, 107, 109, 111, 113, 115, 117, 119, 121,
                                          123, 125, 127, 129, 221, 131, 133, 135, 137, 139, 143,
                                          145, 200, 203, 207, 231, 308, 402, 404, 406};
  std::vector<uint32_t> ids;
  for (const tagCfgIdEntry& entry : CCfgIdTable::Entries()) ids.push_back(entry.dwGetCommand);
  EXPECT_EQ(expected, ids);
  EXPECT_EQ(nullptr, CCfgIdTable::Find(141, eCfgGet));
  EXPECT_EQ(nullptr, CCfgIdTable::Find(142, eCfgSet));
}

// Every id finds its block in its own direction and in no other; every listed part is found by
// its value, combinations of two listed values are not parts.
TEST(CfgIdTableTest, EveryIdRoundTripsItsLookup) {
  for (const tagCfgIdEntry& entry : CCfgIdTable::Entries()) {
    SCOPED_TRACE(entry.dwGetCommand);
    // Comparing addresses rather than contents proves that a lookup returns the table's own entry.
    // It also exposes a repeated id, since one lookup cannot return two different entries.
    EXPECT_EQ(&entry, CCfgIdTable::Find(entry.dwGetCommand, eCfgGet));
    EXPECT_EQ(&entry, CCfgIdTable::Find(entry.SetCommand(), eCfgSet));
    EXPECT_EQ(entry.dwGetCommand + 1, entry.SetCommand());
    // The two id ranges must stay disjoint: if one block's get id were another's set id, this
    // lookup would find that other block.
    EXPECT_EQ(nullptr, CCfgIdTable::Find(entry.dwGetCommand, eCfgSet));
    EXPECT_EQ(nullptr, CCfgIdTable::Find(entry.SetCommand(), eCfgGet));
    // Starts with the wrong answer, so the get lookup passes only if FindAny really writes the
    // direction. That leaves eCfgGet behind, which is in turn the wrong answer for the set lookup
    // that follows.
    CmdPacket::eCfgDirection eDirection = eCfgSet;
    EXPECT_EQ(&entry, CCfgIdTable::FindAny(entry.dwGetCommand, eDirection));
    EXPECT_EQ(eCfgGet, eDirection);
    EXPECT_EQ(&entry, CCfgIdTable::FindAny(entry.SetCommand(), eDirection));
    EXPECT_EQ(eCfgSet, eDirection);
    EXPECT_NE(nullptr, entry.pszElement);
    // The whole block is addressed through the entry itself and must not appear among its parts.
    EXPECT_EQ(nullptr, CCfgIdTable::FindPart(entry, kCfgWholeBlock));
    // Holds both ways: a block with the dispatch rule needs at least one part, and a block with
    // another rule must have none.
    EXPECT_EQ(entry.eAssistRule == CmdPacket::eCfgAssistDispatch, !entry.parts.empty());
    // Two blocks number their parts 1 to 5, where 1 | 2 is part 3.
    bool bBitParts = std::all_of(
        entry.parts.begin(), entry.parts.end(),
        [](const tagCfgIdPart& part) { return std::has_single_bit(part.dwAssistCommand); });
    for (const tagCfgIdPart& part : entry.parts) {
      // Two parts of a block sharing a value would fail here, as the lookup can return only one of
      // them.
      EXPECT_EQ(&part, CCfgIdTable::FindPart(entry, part.dwAssistCommand));
      // Some parts exist in one direction only (creating a user is a set, the users logged in a
      // get), none in neither.
      EXPECT_NE(0u, part.dwDirections & CmdPacket::kCfgPartBoth);
      for (const tagCfgIdPart& other : entry.parts) {
        // A part combined with itself is just that part and would be found. For single-bit values,
        // two different parts such as 0x1 and 0x2 give 0x3, which has two bits and so cannot be a
        // listed value.
        if (&other == &part || !bBitParts) continue;
        EXPECT_EQ(nullptr,
                  CCfgIdTable::FindPart(entry, part.dwAssistCommand | other.dwAssistCommand))
            << part.dwAssistCommand << "|" << other.dwAssistCommand;
      }
    }
  }
}

TEST(CfgIdTableTest, PartsOfTheNetworkBlocksAreTheDocumentedOnes) {
  const tagCfgIdEntry* pNetwork = CCfgIdTable::Find(101, eCfgGet);
  ASSERT_NE(nullptr, pNetwork);
  // The size is asserted first because the checks below index the parts up to 19.
  ASSERT_EQ(20u, pNetwork->parts.size());
  // Covers 0x1 to 0x40000, that is bits 0 to 18. The last part uses bit 20, leaving 0x80000
  // unused, which is why it is checked apart from the loop.
  for (uint32_t i = 0; i < 19; ++i) EXPECT_EQ(1u << i, pNetwork->parts[i].dwAssistCommand);
  // The camera edition's P2P part follows the nineteen.
  EXPECT_EQ(0x100000u, pNetwork->parts[19].dwAssistCommand);
  EXPECT_STREQ("P2PConfig", pNetwork->parts[19].pszElement);
  EXPECT_STREQ("WIFIAccessPointCFG", CCfgIdTable::FindPart(*pNetwork, 0x8000)->pszElement);
  EXPECT_EQ(CmdPacket::kCfgPartGet, CCfgIdTable::FindPart(*pNetwork, 0x8000)->dwDirections);
  // Looked up by set id this time: 104 leads to the entry of block 103, and 112 below to that of
  // 111.
  const tagCfgIdEntry* pServices = CCfgIdTable::Find(104, eCfgSet);
  ASSERT_NE(nullptr, pServices);
  ASSERT_EQ(8u, pServices->parts.size());
  EXPECT_STREQ("NetNMSStatus", CCfgIdTable::FindPart(*pServices, 0x2)->pszElement);
  EXPECT_STREQ("NetCMSForProtocol", CCfgIdTable::FindPart(*pServices, 0x40)->pszElement);
  const tagCfgIdEntry* pTime = CCfgIdTable::Find(112, eCfgSet);
  ASSERT_NE(nullptr, pTime);
  EXPECT_EQ(CmdPacket::eCfgAssistWholeOnly, pTime->eAssistRule);
  // The comparison is case sensitive, so the unusual capitals are part of the expected name.
  EXPECT_STREQ("SySTime", pTime->pszElement);
}

// A codec serves exactly what the table lists for its block, in the listed directions, with
// records of the table's sizes.
TEST(CfgIdTableTest, EveryCodecAgreesWithTheTable) {
  std::set<uint32_t> seen;
  for (const tagCfgBlockCodec* pCodec : CCfgBlockCodecs::All()) {
    SCOPED_TRACE(pCodec->dwGetCommand);
    // insert reports false in its second member when the id is already in the set, which reveals a
    // block registered by two codecs.
    EXPECT_TRUE(seen.insert(pCodec->dwGetCommand).second) << "listed twice";
    EXPECT_EQ(pCodec, CCfgBlockCodecs::Find(pCodec->dwGetCommand));
    const tagCfgIdEntry* pEntry = CCfgIdTable::Find(pCodec->dwGetCommand, eCfgGet);
    ASSERT_NE(nullptr, pEntry);

    // Each codec must offer the whole block in both directions, whatever parts it has besides.
    const tagCfgCodecPart* pWhole = pCodec->FindPart(kCfgWholeBlock);
    ASSERT_NE(nullptr, pWhole);
    EXPECT_TRUE(pWhole->CanGet());
    EXPECT_TRUE(pWhole->CanSet());
    // Only the block of the caller's length, which has no record size, and a block whose codec
    // also knows a camera's record carry byte strings.
    const auto& forms = CmdPacket::CCfgCameraForms::All();
    // A camera form counts only if it is for this block as a whole and is marked as handled by the
    // codec; forms for single parts do not matter here.
    const bool bCameraCodec = std::any_of(forms.begin(), forms.end(), [&](const CmdPacket::tagCfgCameraForm& form) {
      return form.dwGetCommand == pCodec->dwGetCommand && form.dwAssistCommand == kCfgWholeBlock && form.bCodecForm;
    });
    // An equality, not an implication: a codec that has the byte string functions without needing
    // them fails just like one that lacks them.
    EXPECT_EQ(pEntry->dwRecordSize == 0 || bCameraCodec, pWhole->pfnPacketToBytes != nullptr);
    EXPECT_EQ(pEntry->dwRecordSize == 0 || bCameraCodec, pWhole->pfnBytesToPacket != nullptr);
    // The size is held by the table and by the codec and is reported by GetRecordSize; all three
    // must agree, including on 0 for the block of the caller's length.
    EXPECT_EQ(pEntry->dwRecordSize, pWhole->dwRecordSize);
    EXPECT_EQ(pWhole->dwRecordSize,
              CmdPacket::CCfgInfoTranslation::GetRecordSize(pCodec->dwGetCommand, kCfgWholeBlock));

    for (const tagCfgCodecPart& codecPart : pCodec->parts) {
      // The entry for other values stands for values the table does not list, so looking it up
      // there would fail. The whole block was checked above.
      if (codecPart.bOtherValues || codecPart.dwAssistCommand == kCfgWholeBlock) continue;
      const tagCfgIdPart* pPart = CCfgIdTable::FindPart(*pEntry, codecPart.dwAssistCommand);
      ASSERT_NE(nullptr, pPart) << "not listed: " << codecPart.dwAssistCommand;
      EXPECT_EQ((pPart->dwDirections & CmdPacket::kCfgPartGet) != 0, codecPart.CanGet());
      EXPECT_EQ((pPart->dwDirections & CmdPacket::kCfgPartSet) != 0, codecPart.CanSet());
      // A part's record fits the envelope's buffer; it may be larger than the whole block's (the
      // per-channel PTZ protocol lists are sixteen of the device-wide list).
      EXPECT_LE(codecPart.dwRecordOffset + codecPart.dwRecordSize,
                CmdPacket::CPacketCfgInfo::kConfigSize);
      EXPECT_EQ(codecPart.dwRecordSize, CmdPacket::CCfgInfoTranslation::GetRecordSize(
                                            pCodec->dwGetCommand, codecPart.dwAssistCommand));
    }
    // The loop above goes from codec to table, this one from table to codec; only together do they
    // show that both list the same parts.
    for (const tagCfgIdPart& part : pEntry->parts) {
      EXPECT_NE(nullptr, pCodec->FindPart(part.dwAssistCommand))
          << "no codec: " << part.dwAssistCommand;
    }
    EXPECT_EQ(pEntry->eUnlistedSet == CmdPacket::eCfgUnlistedSentAsPart,
              pCodec->FindOtherValuesPart() != nullptr);
  }
}

// Every block of the table is served: a request the table lists never fails for want of a codec.
TEST(CfgIdTableTest, EveryBlockOfTheTableHasACodec) {
  // Collecting the ids first makes a failure print all blocks without a codec at once.
  std::vector<uint32_t> missing;
  for (const tagCfgIdEntry& entry : CCfgIdTable::Entries()) {
    if (CCfgBlockCodecs::Find(entry.dwGetCommand) == nullptr) missing.push_back(entry.dwGetCommand);
  }
  EXPECT_EQ(std::vector<uint32_t>{}, missing);
}

TEST(CfgIdTableTest, RecordSizesOfTheNetworkParts) {
  // Sizes are in bytes and written as literals, so a changed structure layout shows up even if
  // table and codec change together. A whole block is not simply the sum of its parts: the eight
  // of 103 add up to 2408, while the block takes 2412. The last row asks for 0x3, which is 0x1 and
  // 0x2 combined and no part of 101, and so expects size 0.
  struct {
    uint32_t dwGetCommand;
    uint32_t dwAssistCommand;
    uint32_t dwSize;
  } const kSizes[] = {{101, 0x1, 8},
                      {101, 0x4, 72},
                      {101, 0x8, 136},
                      {101, 0x10, 56},
                      {101, 0x20, 36},
                      {101, 0x40, 17032},
                      {101, 0x80, 12},
                      {101, 0x100, 12},
                      {101, 0x200, 12},
                      {101, 0x400, 8},
                      {101, 0x8000, 1684},
                      {101, 0x10000, 836},
                      {101, 0x20000, 8},
                      {101, 0x40000, 104},
                      {103, 0x1, 272},
                      {103, 0x2, 8},
                      {103, 0x4, 268},
                      {103, 0x8, 272},
                      {103, 0x10, 652},
                      {103, 0x20, 628},
                      {103, 0x40, 8},
                      {103, 0x80, 300},
                      {101, kCfgWholeBlock, 20152},
                      {103, kCfgWholeBlock, 2412},
                      {111, kCfgWholeBlock, 24},
                      {117, kCfgWholeBlock, 91608},
                      {101, 0x3, 0}};
  for (const auto& size : kSizes) {
    EXPECT_EQ(size.dwSize, CmdPacket::CCfgInfoTranslation::GetRecordSize(size.dwGetCommand,
                                                                         size.dwAssistCommand))
        << size.dwGetCommand << "/" << size.dwAssistCommand;
  }
}

}  // namespace
