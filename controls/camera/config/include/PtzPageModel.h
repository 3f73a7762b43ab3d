#pragma once

// The camera's PTZ page (template 369) and its idle-action dialogs (6618, 6619) without Qt: the
// protocol, address and baud rate of a channel's serial record and its idle function in the
// working copy of block 115, edited control by control (the save of all pages sends the block).

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

struct tagPtzPageView {
  int32_t nProtocolItem = -1;  // in Protocols(); -1 leaves the list's selection as it is
  std::string strAddress;
  int32_t nBaudItem = -1;  // in the baud table; -1 leaves the selection
  bool bIdleOn = false;    // idle list position 0 and the set button enabled
};

class CPtzPageModel {
 public:
  explicit CPtzPageModel(CCameraTabModel& tabs);
  // The loader: the names of the valid protocols of block 113's working copy, in list order.
  void ReloadProtocols();
  const std::vector<std::string>& Protocols() const { return m_vecProtocols; }
  // Show channel c (0-based).
  tagPtzPageView Show(int32_t nChannel) const;
  void SetProtocol(int32_t nChannel, const std::string& strName);
  // The address text: stored and true for 0..255; false for anything else (the page shows
  // IDS_CAMERA_PTZ_PAGE_DECODERADDRESS_ERROR_01 and the stored address again).
  bool SetAddress(int32_t nChannel, const std::string& strText);
  std::string StoredAddress(int32_t nChannel) const;
  void SetBaudItem(int32_t nChannel, int32_t nItem);
  // Position 0 on (Useable 1), 1 off (Useable 0); the presence word stays.
  void SetIdleItem(int32_t nChannel, int32_t nItem);
  // The idle action dialog ended with OK: its action type and number minus one.
  void SetAction(int32_t nChannel, int32_t nAction, int32_t nIndex);

 private:
  std::vector<uint8_t>& Decoder() { return m_tabs.Mirror().Working(eBlock::eDecoder); }
  const std::vector<uint8_t>& Decoder() const { return m_tabs.Mirror().Working(eBlock::eDecoder); }
  CCameraTabModel& m_tabs;
  std::vector<std::string> m_vecProtocols;
};

// The idle action dialog (CPTZAction) for one channel. The period is written into the working
// copy by the dialog itself (OK, and the custom period's OK); the action goes there through the
// page after OK.
class CPtzActionModel {
 public:
  // Periods of list 273 for positions 0..3; position 4 is a custom period.
  static constexpr int32_t kCycles[4] = {0, 300, 900, 1800};
  static constexpr int32_t kCustomItem = 4;
  // Number ranges of the four types while typing.
  static constexpr int32_t kMaxNumbers[4] = {256, 16, 16, 256};

  CPtzActionModel(CCameraMirror& mirror, int32_t nChannel);
  int32_t Cycle() const;
  int32_t PeriodItem() const { return m_nPeriodItem; }
  bool CustomEnabled() const { return m_nPeriodItem == kCustomItem; }
  int32_t CheckedType() const { return m_nType; }  // -1 when none is checked
  // The text each number edit shows at the start.
  std::string NumberText() const;
  void SelectPeriod(int32_t nItem);
  // The custom period dialog ended with OK and this period in seconds.
  void SetCustomCycle(int32_t nSeconds);
  void CheckType(int32_t nType);
  // A number edit of type nType changed while it has the focus: the number kept, or the nearest
  // bound, which *pstrRewrite then holds for the edit.
  void OnNumberTyped(int32_t nType, const std::string& strText, std::string* pstrRewrite);
  // OK with the checked type's edit text: false when no period is selected (the dialog stays);
  // else the period stored, and Action/Index to hand to the page (HasAction false when no type
  // is checked: the page keeps them).
  bool Accept(const std::string& strNumberText);
  bool HasAction() const { return m_nType >= 0; }
  int32_t Action() const { return m_nType; }
  int32_t Index() const { return m_nNumber - 1; }

 private:
  std::size_t Record() const;
  CCameraMirror& m_mirror;
  int32_t m_nChannel;
  int32_t m_nPeriodItem = -1;
  int32_t m_nType = -1;
  int32_t m_nNumber = 1;
};

// The custom period dialog (CPTZActionCycle): whole minutes 1..60.
class CPtzCycleModel {
 public:
  explicit CPtzCycleModel(int32_t nSeconds) : m_nSeconds(nSeconds) {}
  std::string MinutesText() const { return std::to_string(m_nSeconds / 60); }
  // OK: null and the period stored, or IDS_PTZ_ACTION_CYCLE_RANGE (the dialog stays open).
  const char* Accept(const std::string& strMinutes);
  int32_t Seconds() const { return m_nSeconds; }

 private:
  int32_t m_nSeconds;
};

}  // namespace CameraConfig
