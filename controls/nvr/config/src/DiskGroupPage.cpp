/*
 * Turns the disk groups and partitions held by CDiskBlock into display rows, and lets a user edit
 * the channels bound to a group and the partitions in it. Both edits work on a copy, compare it
 * with the stored block and send only the differences through ICiu, one request at a time. For
 * channels the order is Start, OnResult for each device answer, then ApplyResults, which writes
 * the accepted masks into the block. For partitions it is MoveIn and MoveOut, CollectChanges, then
 * Step until it stops returning eSent; Step updates the block itself as it goes.
 */
#include "DiskGroupPage.h"

#include <cstring>

#include "ConfigStore.h"
#include "DiskBlock.h"

namespace NvrConfig {

namespace {

constexpr int32_t kBackupGroup = 3;
constexpr std::size_t kNameWidth = 16;

// A name that fills all 16 bytes has no terminator, so the length is bounded by strnlen. The
// caller keeps n below NameCount.
std::string GroupEntry(const DiskGroupStruct& stGroup, int32_t n) {
  return std::string(stGroup.PartitionList[n], strnlen(stGroup.PartitionList[n], kNameWidth));
}

// Loops over PartitionList use this bounded count rather than the raw PartitionCount, because the
// raw value comes from the stored block.
int32_t NameCount(const DiskGroupStruct& stGroup) { return ClampCount(stGroup.PartitionCount, 32); }

bool InUse(const DiskGroupStruct& stGroup) { return stGroup.Valid != 0 && stGroup.Enable != 0; }

// Only Valid is tested, not Enable, so a partition in a disabled group still counts as taken. The
// name is cut to 16 characters before comparing because a table entry cannot hold more.
bool IsInAnyGroup(const std::string& strName) {
  for (int32_t nSlot = 0; nSlot < CDiskBlock::GroupSlots(); ++nSlot) {
    const DiskGroupStruct& stGroup = *CDiskBlock::Group(nSlot);
    if (stGroup.Valid == 0) continue;
    for (int32_t n = 0; n < NameCount(stGroup); ++n)
      if (GroupEntry(stGroup, n) == strName.substr(0, kNameWidth)) return true;
  }
  return false;
}

}  // namespace

// The first match in slot order wins. On false qwCapacityMb keeps its old value, so callers set it
// beforehand. Partitions of a disabled disk are not found.
bool FindPartitionCapacity(const std::string& strName, uint64_t& qwCapacityMb) {
  for (int32_t nSlot = 0; nSlot < CDiskBlock::DiskSlots(); ++nSlot) {
    const tagDiskInfo stDisk = CDiskBlock::Disk(nSlot);
    if (!stDisk.bValid || !stDisk.bEnable) continue;
    for (const tagPartitionInfo& stPartition : stDisk.vecPartitions) {
      if (stPartition.bValid && stPartition.strDevNode == strName.substr(0, kNameWidth)) {
        qwCapacityMb = stPartition.qwCapacity;
        return true;
      }
    }
  }
  return false;
}

std::vector<tagGroupRow> GroupRows() {
  std::vector<tagGroupRow> vecRows;
  if (!CDiskBlock::Valid()) return vecRows;
  const bool bAdvanced = CustomSwitch(72) != 0;
  for (int32_t nSlot = 0; nSlot < CDiskBlock::GroupSlots(); ++nSlot) {
    const DiskGroupStruct& stGroup = *CDiskBlock::Group(nSlot);
    if (!InUse(stGroup) || stGroup.GroupType < 0 || stGroup.GroupType > 7) continue;
    // While custom switch 72 is off, only groups of type 0 get a row.
    if (!bAdvanced && stGroup.GroupType != 0) continue;
    tagGroupRow stRow;
    // The slot is stored because skipped groups make the row's position differ from it.
    stRow.nSlot = nSlot;
    stRow.nGroupType = stGroup.GroupType;
    stRow.strFirst = GroupTypeName(stGroup.GroupType);
    if (stGroup.PartitionCount < 1) {
      stRow.strSecond = "-";
      stRow.bRedText = true;
      stRow.vecItems.push_back({"IDS_DISK_GROUP_NOT_PARTITION", {}, true});
    } else {
      uint64_t qwSum = 0;
      for (int32_t n = 0; n < NameCount(stGroup); ++n) {
        const std::string strName = GroupEntry(stGroup, n);
        uint64_t qwCapacity = 0;
        // A listed name without a valid partition on an enabled disk adds neither an item nor
        // capacity, so a group with a nonzero count can still show no items and a sum of zero.
        if (!FindPartitionCapacity(strName, qwCapacity)) continue;
        qwSum += qwCapacity;
        stRow.vecItems.push_back({strName, GigabyteText(qwCapacity), false});
      }
      stRow.strSecond = GigabyteText(qwSum);
    }
    vecRows.push_back(std::move(stRow));
  }
  return vecRows;
}

// Only the second flag depends on the row: it is false for group type 3 and true for the other
// types.
tagGroupButtons GroupButtons(const tagGroupRow* pRow) {
  if (pRow == nullptr) return {};
  return {true, pRow->nGroupType != kBackupGroup, true};
}

CGroupChannels::CGroupChannels() {
  for (int32_t nSlot = 0; nSlot < CDiskBlock::GroupSlots(); ++nSlot) {
    const DiskGroupStruct& stGroup = *CDiskBlock::Group(nSlot);
    if (InUse(stGroup) && stGroup.GroupType >= 0 && stGroup.GroupType <= 2) {
      // The group type doubles as the row index. If two groups in use share a type, the one in the
      // higher slot replaces the earlier one.
      m_anSlot[stGroup.GroupType] = nSlot;
      m_adwMask[stGroup.GroupType] = static_cast<uint32_t>(stGroup.BindChannelMask);
    }
  }
  // The normal group's channels, as its row shows them (16 at most); the other rows show only
  // those and may change only those.
  m_adwMask[eNormal] &= 0xFFFFu;
  // N is the number of checked normal channels, not the highest one. A normal mask of 0x000B
  // (channels 0, 1 and 3) gives 3, so the other rows offer channels 0 to 2.
  for (int32_t n = 0; n < 16 && HasRow(eNormal); ++n) m_nEditable += Checked(eNormal, n) ? 1 : 0;
  // The alarm and redundant rows keep their whole stored mask: the channels at and above N are
  // neither shown nor changed, and an OK without an edit finds the mask unchanged and sends nothing.
}

// Shifting a 32-bit value by 32 is undefined, hence the separate case. With N = 3 the result is
// binary 111.
uint32_t CGroupChannels::EditableBits() const {
  return m_nEditable >= 32 ? 0xFFFFFFFFu : (1u << m_nEditable) - 1;
}

bool CGroupChannels::Checked(eRow eWhich, int32_t nChannel) const {
  if (nChannel < 0 || nChannel >= 32) return false;
  if (eWhich != eNormal && nChannel >= m_nEditable) return false;
  return (m_adwMask[eWhich] >> nChannel & 1u) != 0;
}

// The normal row is never enabled here; it only determines how many channels the other two rows
// offer.
bool CGroupChannels::Enabled(eRow eWhich, int32_t nChannel) const {
  return eWhich != eNormal && HasRow(eWhich) && nChannel < m_nEditable;
}

CGroupChannels::eAllBox CGroupChannels::AllBox(eRow eWhich) const {
  const int32_t nLimit = eWhich == eNormal ? 0 : m_nEditable;
  // With nothing to count, the box reads as checked. Otherwise N = 3 with the mask 101 counts 2 of
  // 3 and gives eIndeterminate.
  if (nLimit == 0) return eAllBox::eChecked;
  int32_t nChecked = 0;
  for (int32_t n = 0; n < nLimit; ++n) nChecked += Checked(eWhich, n) ? 1 : 0;
  return nChecked == nLimit ? eAllBox::eChecked : (nChecked == 0 ? eAllBox::eUnchecked : eAllBox::eIndeterminate);
}

void CGroupChannels::ClickAll(eRow eWhich) {
  if (!AllBoxEnabled(eWhich)) return;
  // A partly checked box becomes fully checked; only a full one is cleared. With N = 3, the mask
  // 0xF2 becomes 0xF7 on the first click and 0xF0 on the second, and the bits above N survive
  // both.
  const bool bCheck = AllBox(eWhich) != eAllBox::eChecked;
  const uint32_t dwFirstN = EditableBits();
  m_adwMask[eWhich] = bCheck ? (m_adwMask[eWhich] | dwFirstN) : (m_adwMask[eWhich] & ~dwFirstN);
}

void CGroupChannels::ClickChannel(eRow eWhich, int32_t nChannel) {
  if (!Enabled(eWhich, nChannel)) return;
  m_adwMask[eWhich] ^= 1u << nChannel;
}

// Sends at most one request that the call accepts and then returns, so the next row waits for
// OnResult. The test against eFirst relies on eAlarm sorting before eRedundant. A request that the
// call itself turns down only sets m_bRefused, and the loop goes on to the next row.
CGroupChannels::eOutcome CGroupChannels::SendFrom(NCL::ICiu& ciu, int32_t hUser, eRow eFirst) {
  for (eRow eWhich : {eAlarm, eRedundant}) {
    if (eWhich < eFirst || !HasRow(eWhich)) continue;
    const DiskGroupStruct& stGroup = *CDiskBlock::Group(m_anSlot[eWhich]);
    const uint32_t dwNew = m_adwMask[eWhich];
    // Rows the user cannot edit (no channel of the normal group) send nothing.
    if (m_nEditable == 0 || dwNew == static_cast<uint32_t>(stGroup.BindChannelMask)) continue;
    if (ciu.DiskGroupManage(hUser, static_cast<uint32_t>(eDiskOperation::eSetGroupChannels),
                            static_cast<uint32_t>(eWhich), 0, dwNew) != 0) {
      m_bRefused = true;
      continue;
    }
    m_nPhase = eWhich;
    return eOutcome::eWaiting;
  }
  // A phase of zero means that no request has gone out since Start. When called from OnResult the
  // phase still holds the alarm row, so finding nothing more to send gives eDone.
  return m_nPhase == 0 ? eOutcome::eNothingSent : eOutcome::eDone;
}

CGroupChannels::eOutcome CGroupChannels::Start(NCL::ICiu& ciu, int32_t hUser) {
  m_nPhase = 0;
  m_aAccepted = {};
  m_bRefused = false;
  return SendFrom(ciu, hUser, eAlarm);
}

CGroupChannels::eOutcome CGroupChannels::OnResult(NCL::ICiu& ciu, int32_t hUser, uint32_t dwResult) {
  // Without a request sent since Start there is nothing for this result to answer, so it is
  // ignored.
  if (m_nPhase == 0) return eOutcome::eWaiting;
  const eRow eDone = static_cast<eRow>(m_nPhase);
  if (dwResult != 0) {
    // After a refused alarm mask the redundant one is not sent.
    m_bRefused = true;
    return eOutcome::eDone;
  }
  // The accepted mask is only remembered here; the stored block stays as it was until
  // ApplyResults.
  m_aAccepted[eDone] = m_adwMask[eDone];
  if (eDone == eAlarm) {
    const int32_t nPhaseBefore = m_nPhase;
    const eOutcome eNext = SendFrom(ciu, hUser, eRedundant);
    if (eNext == eOutcome::eWaiting && m_nPhase != nPhaseBefore) return eOutcome::eWaiting;
  }
  return eOutcome::eDone;
}

// Writes back only masks the device accepted, so after a partial success the alarm mask can be
// stored while the return value is still true for the refused redundant one.
bool CGroupChannels::ApplyResults() const {
  for (eRow eWhich : {eAlarm, eRedundant})
    if (m_aAccepted[eWhich] && HasRow(eWhich))
      CDiskBlock::Group(m_anSlot[eWhich])->BindChannelMask = static_cast<int32_t>(*m_aAccepted[eWhich]);
  return m_bRefused;
}

// Packs the end of a device name into four bytes: up to three characters before the trailing
// number, then the number. "/dev/sda1" gives 's', 'd', 'a', 1, which is 0x01616473. A name without
// trailing digits gets number 0, and a name of one character or none gives 0.
uint32_t PartitionNameToId(const std::string& strName) {
  uint8_t aby[4] = {0, 0, 0, 0};
  std::size_t p = strName.size();
  while (p > 1 && strName[p - 1] >= '0' && strName[p - 1] <= '9') --p;
  if (p > 1) {
    uint32_t dwNumber = 0;
    for (std::size_t i = p; i < strName.size(); ++i) dwNumber = dwNumber * 10 + static_cast<uint32_t>(strName[i] - '0');
    // Only the low eight bits of the number are kept, as one byte is all the identifier has for
    // it.
    aby[3] = static_cast<uint8_t>(dwNumber);
    // Up to three characters before the number, right to left into b2, b1, b0; never the first
    // character, and not past a '/'.
    int nTaken = 0;
    std::size_t i = p;
    while (nTaken < 3 && i > 1 && strName[i - 1] != '/') {
      --i;
      aby[2 - nTaken] = static_cast<uint8_t>(strName[i]);
      ++nTaken;
    }
    // The characters were filled from the right, so a short run has to move to the front.
    // "/dev/a1" first yields 0, 0, 'a' and ends as 'a', 0, 0.
    if (nTaken < 3) {
      uint8_t abyFront[3] = {0, 0, 0};
      for (int k = 0; k < nTaken; ++k) abyFront[k] = aby[3 - nTaken + k];
      for (int k = 0; k < 3; ++k) aby[k] = abyFront[k];
    }
  }
  // Built with shifts, so the first byte is the lowest one whatever the host's byte order.
  return static_cast<uint32_t>(aby[0]) | static_cast<uint32_t>(aby[1]) << 8 | static_cast<uint32_t>(aby[2]) << 16 |
         static_cast<uint32_t>(aby[3]) << 24;
}

CPartitionManager::CPartitionManager(int32_t nGroupSlot) : m_nSlot(nGroupSlot) { LoadLists(); }

// Rebuilds both lists from the stored block, which discards moves that have not been sent.
void CPartitionManager::LoadLists() {
  m_vecMembers.clear();
  m_vecAvailable.clear();
  const DiskGroupStruct* pGroup = CDiskBlock::Group(m_nSlot);
  if (pGroup != nullptr && pGroup->Valid != 0)
    for (int32_t n = 0; n < NameCount(*pGroup); ++n) m_vecMembers.push_back(GroupEntry(*pGroup, n));
  for (int32_t nSlot = 0; nSlot < CDiskBlock::DiskSlots(); ++nSlot) {
    const tagDiskInfo stDisk = CDiskBlock::Disk(nSlot);
    if (!stDisk.bValid) continue;
    for (const tagPartitionInfo& stPartition : stDisk.vecPartitions) {
      if (!stPartition.bValid) continue;
      const std::string& strName = stPartition.strDevNode;
      // The empty test is needed because substr(1) throws on an empty string.
      const uint32_t dwNumber = strName.empty() ? 0 : PartitionNumber(strName.substr(1));
      // Partitions numbered 1 to 4 and those already in a group are not offered.
      if ((dwNumber >= 1 && dwNumber <= 4) || IsInAnyGroup(strName)) continue;
      m_vecAvailable.push_back(strName);
    }
  }
}

// MoveIn and MoveOut change only the two lists; neither the block nor the device sees a move
// before Step. The moved name goes to the end of the other list, and later indices in the source
// list drop by one.
bool CPartitionManager::MoveIn(int32_t nAvailable) {
  if (nAvailable < 0 || nAvailable >= static_cast<int32_t>(m_vecAvailable.size())) return false;
  if (static_cast<int32_t>(m_vecMembers.size()) >= kMaxNames) return false;
  m_vecMembers.push_back(m_vecAvailable[nAvailable]);
  m_vecAvailable.erase(m_vecAvailable.begin() + nAvailable);
  return true;
}

bool CPartitionManager::MoveOut(int32_t nMember) {
  if (nMember < 0 || nMember >= static_cast<int32_t>(m_vecMembers.size())) return false;
  m_vecAvailable.push_back(m_vecMembers[nMember]);
  m_vecMembers.erase(m_vecMembers.begin() + nMember);
  return true;
}

// Compares the edited list with the stored group. With a and b stored and b and c in the list, c
// is added and a is removed. It returns true only if there is something to send, and pbOverLimit
// tells an oversized change from an empty one.
bool CPartitionManager::CollectChanges(bool* pbOverLimit) {
  if (pbOverLimit != nullptr) *pbOverLimit = false;
  m_vecAdds.clear();
  m_vecRemoves.clear();
  m_nextAdd = m_nextRemove = 0;
  const DiskGroupStruct* pGroup = CDiskBlock::Group(m_nSlot);
  if (pGroup == nullptr || pGroup->Valid == 0) return false;
  std::vector<std::string> vecCurrent;
  for (int32_t n = 0; n < NameCount(*pGroup); ++n) vecCurrent.push_back(GroupEntry(*pGroup, n));
  std::vector<bool> vecKept(vecCurrent.size(), false);
  for (const std::string& strEntry : m_vecMembers) {
    const std::string strName = strEntry.substr(0, kNameWidth);
    bool bMatched = false;
    for (std::size_t n = 0; n < vecCurrent.size() && !bMatched; ++n) {
      // Each stored entry can be matched once, so a name listed twice but stored once still yields
      // one addition.
      if (!vecKept[n] && vecCurrent[n] == strName) vecKept[n] = bMatched = true;
    }
    if (!bMatched) m_vecAdds.push_back(strName);
  }
  for (std::size_t n = 0; n < vecCurrent.size(); ++n)
    if (!vecKept[n]) m_vecRemoves.push_back(vecCurrent[n]);
  if (static_cast<int32_t>(m_vecAdds.size()) > kMaxNames || static_cast<int32_t>(m_vecRemoves.size()) > kMaxNames ||
      NameCount(*pGroup) + static_cast<int32_t>(m_vecAdds.size()) - static_cast<int32_t>(m_vecRemoves.size()) > kMaxNames) {
    if (pbOverLimit != nullptr) *pbOverLimit = true;
    m_vecAdds.clear();
    m_vecRemoves.clear();
    return false;
  }
  m_bStopRequested = false;
  return !m_vecAdds.empty() || !m_vecRemoves.empty();
}

// Handles one entry per call. The caller passes 0 the first time and afterwards the result of the
// request just sent; a nonzero result ends the run. All additions go out before the first removal,
// and after a stop request the remaining entries are skipped and eFinished is returned.
CPartitionManager::eStep CPartitionManager::Step(NCL::ICiu& ciu, int32_t hUser, uint32_t dwPreviousResult,
                                                  const char** ppszTipKey, std::string* pstrName) {
  if (dwPreviousResult != 0) return eStep::eFailed;
  DiskGroupStruct* pGroup = CDiskBlock::Group(m_nSlot);
  if (pGroup == nullptr) return eStep::eFailed;
  const uint32_t dwType = static_cast<uint32_t>(pGroup->GroupType);
  if (!m_bStopRequested && m_nextAdd < m_vecAdds.size()) {
    // The index advances before sending, so an entry that fails is not tried again. The tip and
    // name are set before sending too, so they also describe a failed entry.
    const std::string strName = m_vecAdds[m_nextAdd++];
    if (ppszTipKey != nullptr) *ppszTipKey = "IDS_DISK_GROUP_ADD_PARTITION_TIP";
    if (pstrName != nullptr) *pstrName = strName;
    // The group is full: adding more would pass its table.
    if (NameCount(*pGroup) >= kMaxNames) return eStep::eFailed;
    if (ciu.DiskGroupManage(hUser, static_cast<uint32_t>(eDiskOperation::eAddToGroup), dwType, m_fnPartitionId(strName),
                            0) != 0)
      return eStep::eFailed;
    const int32_t n = NameCount(*pGroup);
    // The slot is cleared first because the copy writes only the name's own length, and leftovers
    // of a longer name would otherwise remain.
    std::memset(pGroup->PartitionList[n], 0, kNameWidth);
    std::memcpy(pGroup->PartitionList[n], strName.data(), std::min(strName.size(), kNameWidth));
    pGroup->PartitionCount = n + 1;
    return eStep::eSent;
  }
  if (!m_bStopRequested && m_nextRemove < m_vecRemoves.size()) {
    const std::string strName = m_vecRemoves[m_nextRemove++];
    if (ppszTipKey != nullptr) *ppszTipKey = "IDS_DISK_GROUP_DEL_PARTITION_TIP";
    if (pstrName != nullptr) *pstrName = strName;
    if (ciu.DiskGroupManage(hUser, static_cast<uint32_t>(eDiskOperation::eRemoveFromGroup), dwType,
                            m_fnPartitionId(strName), 0) != 0)
      return eStep::eFailed;
    const int32_t nCount = NameCount(*pGroup);
    for (int32_t n = 0; n < nCount; ++n) {
      if (GroupEntry(*pGroup, n) != strName) continue;
      // Closes the gap and keeps the order: removing a from a, b, c leaves b, c and a cleared last
      // slot, with a count of 2.
      for (int32_t k = n; k + 1 < nCount; ++k) std::memcpy(pGroup->PartitionList[k], pGroup->PartitionList[k + 1], kNameWidth);
      std::memset(pGroup->PartitionList[nCount - 1], 0, kNameWidth);
      pGroup->PartitionCount = nCount - 1;
      break;
    }
    return eStep::eSent;
  }
  return eStep::eFinished;
}

}  // namespace NvrConfig
