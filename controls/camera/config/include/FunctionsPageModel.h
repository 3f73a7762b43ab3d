#pragma once

// The device functions page (370) and the codec resource distribution dialog (327) without Qt.
// The page's check boxes are the WorkMode words of the function switches (block 133); a click
// stores the box's state in the working copy and names the refresh message the tab control runs.
// The dialog writes its part of the block at once (set 134) and, when the camera takes it,
// mirrors mode and mask into working copy and snapshot and into ResourceDistributeChannelMask.

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

struct tagFunctionSwitchView {
  int32_t nControl;
  std::size_t offset;   // the WorkMode word in block 133
  uint32_t dwRefresh;   // the tab control's refresh message
  bool bVisible;        // the camera shows e-mail linkage, central server and maintenance
  bool bChecked;
};

class CFunctionsPageModel {
 public:
  explicit CFunctionsPageModel(CCameraTabModel& tabs) : m_tabs(tabs) {}
  std::vector<tagFunctionSwitchView> View() const;
  // The codec resource item is reported (word 21): the distribution button is shown.
  bool OffersResourceDistribution() const;
  // Initialisation and reload: ResourceDistributeChannelMask from the block.
  void ApplyResourceMask() const;
  // A box clicked (not 661): stores the state; the refresh message, 0 for an unknown control.
  uint32_t Click(int32_t nControl, bool bChecked);
  // Advanced storage management (661): unchecking a set switch asks first (fnConfirm, the text
  // of string 4694); true from fnConfirm clears it and gives 20010, false keeps it set. Checking a
  // cleared switch sets it with no message.
  template <typename FnConfirm>
  uint32_t ClickStorage(bool bChecked, FnConfirm&& fnConfirm) {
    const int32_t nWord = StorageWord();
    if (nWord == 1 && !bChecked) {
      if (!fnConfirm()) return 0;
      SetStorageWord(0);
      return 20010;
    }
    if (nWord == 0 && bChecked) SetStorageWord(1);
    return 0;
  }

 private:
  int32_t StorageWord() const;
  void SetStorageWord(int32_t nValue);
  CCameraTabModel& m_tabs;
};

struct tagResourceView {
  std::vector<std::string> vecModeKeys;  // empty for a channel count without modes
  int32_t nMode = 0;
  std::string strNoteKey;
  int32_t nBoxes = 0;        // the channel boxes shown (none in mode 0)
  uint32_t dwChecked = 0;    // the boxes checked at the start
};

class CResourceDistributeModel {
 public:
  enum class eOutcome {
    eClose,         // done: sent and taken, or nothing to send
    eTooMany,       // more channels than the mode allows (the limit in Limit()): stay open
    eConfirmMode,   // the mode changes: ask (IDS_RESOURCEDISTRIBUTE_00), then Accept again confirmed
    eSendFailed,    // the camera refused: IDS_SAVE_ERROR_012, stay open
    eNoModes,       // a channel count without modes: OK does nothing
  };
  CResourceDistributeModel(CCameraTabModel& tabs) : m_tabs(tabs) {}
  tagResourceView Start() const;
  // The note and the boxes for a mode chosen in the list.
  tagResourceView ForMode(int32_t nMode) const;
  eOutcome Accept(int32_t nMode, uint32_t dwChecked, bool bModeChangeConfirmed);
  int32_t Limit() const { return m_nLimit; }

 private:
  CCameraTabModel& m_tabs;
  int32_t m_nLimit = 0;
};

}  // namespace CameraConfig
