#pragma once

// The disk group page: one row per disk group in use with its partitions, the record channels
// of the alarm and redundant groups, and the partition manager that moves partitions into and
// out of one group. Rows name their group by slot, never by an address into the block.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DiskOperation.h"

namespace NvrConfig {

struct tagGroupItem {
  std::string strFirst, strSecond;  // strFirst is a key when bNotPartitioned
  bool bNotPartitioned = false;
};
struct tagGroupRow {
  int32_t nSlot = 0;
  int32_t nGroupType = 0;
  std::string strFirst, strSecond;
  bool bRedText = false;
  std::vector<tagGroupItem> vecItems;
};
std::vector<tagGroupRow> GroupRows();
// The capacity of a partition by its name, from the disks in use: false when none has it.
bool FindPartitionCapacity(const std::string& strName, uint64_t& qwCapacityMb);

struct tagGroupButtons {
  bool bSettings = false, bChannels = false, bPartitions = false;
};
tagGroupButtons GroupButtons(const tagGroupRow* pRow);

// The record channels dialog: the normal group's channels read-only, the alarm and redundant
// groups' first N channels editable (N = the channels the normal group records).
class CGroupChannels {
 public:
  enum eRow { eNormal = 0, eAlarm = 1, eRedundant = 2 };
  enum class eAllBox { eUnchecked, eChecked, eIndeterminate };
  enum class eOutcome { eWaiting, eNothingSent, eDone };

  // The slots of the groups of each type (the last in use of a type), from copy A.
  CGroupChannels();
  bool HasRow(eRow eWhich) const { return m_anSlot[eWhich] >= 0; }
  int32_t Editable() const { return m_nEditable; }
  // The box as shown: the alarm and redundant rows show their first N channels only.
  bool Checked(eRow eWhich, int32_t nChannel) const;
  bool Enabled(eRow eWhich, int32_t nChannel) const;
  eAllBox AllBox(eRow eWhich) const;
  bool AllBoxEnabled(eRow eWhich) const { return eWhich != eNormal && HasRow(eWhich) && m_nEditable > 0; }
  void ClickAll(eRow eWhich);
  void ClickChannel(eRow eWhich, int32_t nChannel);
  // The mask OK sends: the first N channels as edited, the others as stored.
  uint32_t Mask(eRow eWhich) const { return m_adwMask[eWhich]; }

  // OK: sends the alarm group's mask, then the redundant one's, each when changed, one at a time.
  eOutcome Start(NCL::ICiu& ciu, int32_t hUser);
  // The device's result of the mask in flight.
  eOutcome OnResult(NCL::ICiu& ciu, int32_t hUser, uint32_t dwResult);
  // After the dialog: copy A takes the masks the device accepted. True when one was refused.
  bool ApplyResults() const;
  bool Refused() const { return m_bRefused; }

 private:
  eOutcome SendFrom(NCL::ICiu& ciu, int32_t hUser, eRow eFirst);
  uint32_t EditableBits() const;

  std::array<int32_t, 3> m_anSlot{-1, -1, -1};
  std::array<uint32_t, 3> m_adwMask{};
  int32_t m_nEditable = 0;
  int32_t m_nPhase = 0;  // the row whose mask is in flight
  std::array<std::optional<uint32_t>, 3> m_aAccepted{};
  bool m_bRefused = false;
};

// Param2 of operations 7 and 8: the partition's name as four bytes (see the source).
uint32_t PartitionNameToId(const std::string& strName);
// A rule that packs a partition's name into Param2 of operations 7 and 8 (an edition may pack
// bare names differently).
using PartitionIdRule = uint32_t (*)(const std::string& strName);

// The partition manager of one group: the available partitions (of no group, and not number 1 to
// 4), the group's partitions, and the changes sent one at a time, adds before removes.
class CPartitionManager {
 public:
  static constexpr int32_t kMaxNames = 32;
  enum class eStep { eSent, eFinished, eFailed };

  explicit CPartitionManager(int32_t nGroupSlot);
  void LoadLists();
  const std::vector<std::string>& Available() const { return m_vecAvailable; }
  const std::vector<std::string>& Members() const { return m_vecMembers; }
  // Moves an entry between the lists; false without one, or when the group would pass 32 names.
  bool MoveIn(int32_t nAvailable);
  bool MoveOut(int32_t nMember);
  // OK: the changes against the group record. False when there is none; "over" when more than
  // 32 names would be added or removed (then nothing is sent).
  bool CollectChanges(bool* pbOverLimit = nullptr);
  const std::vector<std::string>& Adds() const { return m_vecAdds; }
  const std::vector<std::string>& Removes() const { return m_vecRemoves; }
  // The next request after the previous one's result (0 for the first): what was sent (its tip
  // key and name), or the end. A refusal, or a failure result, ends the run.
  eStep Step(NCL::ICiu& ciu, int32_t hUser, uint32_t dwPreviousResult, const char** ppszTipKey, std::string* pstrName);
  // Exit while a request runs: the run ends after that request's result.
  void RequestStop() { m_bStopRequested = true; }
  bool StopRequested() const { return m_bStopRequested; }
  // Whether the event of a result belongs to this dialog's requests (operations 7 and 8).
  static bool IsStepEvent(uint32_t dwOperation) { return dwOperation == 7 || dwOperation == 8; }
  int32_t GroupSlot() const { return m_nSlot; }
  void SetPartitionIdRule(PartitionIdRule fnRule) { m_fnPartitionId = fnRule; }

 private:
  const int32_t m_nSlot;
  PartitionIdRule m_fnPartitionId = PartitionNameToId;
  std::vector<std::string> m_vecAvailable, m_vecMembers, m_vecAdds, m_vecRemoves;
  std::size_t m_nextAdd = 0, m_nextRemove = 0;
  bool m_bStopRequested = false;
};

}  // namespace NvrConfig
