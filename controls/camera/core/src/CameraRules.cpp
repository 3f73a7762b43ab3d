/*
 * Answers questions about models, buttons and picture proportions from fixed tables and small
 * calculations that depend only on their arguments. Input outside a table gives an empty result, a
 * null pointer or a default, depending on the function. ChannelTreeItems writes the item data that
 * TreeItemChoice reads back, so their numbering has to change together; likewise the two aspect
 * class functions supply the classes FitFullScreen expects. Only CLiveAudioMute and CStartRetry
 * keep state between calls, and neither locks, so an object shared between threads needs the
 * caller's lock.
 */
#include "CameraRules.h"

#include <algorithm>
#include <cstring>

#include "ClientConfigTypes.h"

namespace CameraCore {

namespace {
constexpr int32_t kModelSingle116 = 116;
constexpr int32_t kModelCifOnly122 = 122;
// Item data from 1 to 15 name the CIF sub stream of channel data - 1; from 16 the
// high-definition sub stream.
constexpr int32_t kFirstHighDefinitionData = 16;
// Item data is this index plus 1, so the item gets 101, beyond the CIF range of 1 to 15.
constexpr int32_t kHighDefinitionIndex = 100;
constexpr int32_t kWideButton = 105;
constexpr int32_t kLayoutButton = 40;
}  // namespace

bool IsMultiStreamCamera(int32_t nModel) {
  switch (nModel) {
    case 113: case 114: case 116: case 120: case 121: case 122: return true;
    default: return false;
  }
}

bool IsPositioningCamera(int32_t nModel) { return nModel == 114 || nModel == 121; }

int32_t CameraKindOf(int32_t nModel, int32_t nPreviousKind) {
  switch (nModel) {
    case 112: case 113: case 116: case 120: case 122: return 1;
    case 114: return 2;
    default: return nPreviousKind;
  }
}

// Not the same grouping as IsMultiStreamCamera: 116 has a sub stream but no side tab.
int32_t SideTabPagesOf(int32_t nModel) {
  switch (nModel) {
    case 113: case 120: case 122: return 1;
    case 114: case 121: return 2;
    default: return 0;
  }
}

// The high-definition choice is tested first and wins even when bSubStream is false. The CIF
// choice alone does not give 4; bSubStream must be set as well.
int32_t MediaTypeOf(bool bSubStream, eStreamKind eKind) {
  if (eKind == eStreamKind::eHighDefinitionSub) return 5;
  return bSubStream ? 4 : 1;
}

// Channels count from 0 but are shown from 1: channel 2 without a name becomes "Channel 3" with
// the default texts.
std::string ChannelItemText(const std::string& strName, int32_t nChannel, const tagTreeTexts& stTexts) {
  if (!strName.empty()) return strName;
  return stTexts.strChannel + " " + std::to_string(nChannel + 1);
}

// One channel named "Door" on model 113 gives "Door" with data 0, "Door_CIF_SubStream" with 1 and
// "Door_HD_SubStream" with 101. Model 116 gives "Door" and "Door_SubStream" with 101, and model
// 122 only the first two.
std::vector<tagTreeItem> ChannelTreeItems(int32_t nModel, const std::vector<std::string>& vecNames,
                                          const tagTreeTexts& stTexts) {
  std::vector<tagTreeItem> vecItems;
  const int32_t nCount = static_cast<int32_t>(vecNames.size());
  for (int32_t i = 0; i < nCount; ++i) {
    const std::string strText = ChannelItemText(vecNames[static_cast<std::size_t>(i)], i, stTexts);
    vecItems.push_back({i, 0, strText});
    // With several channels each item carries data 0, which is why TreeItemChoice takes the
    // channel from the item's position.
    if (nCount != 1) continue;
    // A single-channel camera also offers its sub streams.
    if (nModel != kModelSingle116) {
      vecItems.push_back({i, i + 1, strText + "_CIF" + "_" + stTexts.strSubStream});
    }
    if (IsMultiStreamCamera(nModel) && nModel != kModelCifOnly122) {
      std::string strHd = strText;
      if (nModel != kModelSingle116) strHd += "_" + stTexts.strHighDefinition;
      vecItems.push_back({i, kHighDefinitionIndex + 1, strHd + "_" + stTexts.strSubStream});
    }
  }
  return vecItems;
}

// Data 0 opens the main stream of the channel at nPosition, and data 3 the CIF sub stream of
// channel 2. From 16 on the model decides: a multi-stream model other than 122 opens the
// high-definition sub stream of channel 0, others take the data as a channel and leave eKind
// empty.
std::optional<tagTreeChoice> TreeItemChoice(int32_t nModel, int32_t nData, int32_t nPosition,
                                            int32_t nChannelCount) {
  tagTreeChoice stChoice;
  if (nData == 0) {
    stChoice.nChannel = nPosition;
    stChoice.eKind = eStreamKind::eMain;
  } else if (nData >= 1 && nData < kFirstHighDefinitionData) {
    stChoice.nChannel = nData - 1;
    stChoice.bSubStream = true;
    stChoice.eKind = eStreamKind::eCifSub;
  } else if (IsMultiStreamCamera(nModel) && nModel != kModelCifOnly122) {
    stChoice.nChannel = 0;
    stChoice.bSubStream = true;
    stChoice.eKind = eStreamKind::eHighDefinitionSub;
  } else {
    // Other data would be taken as the channel number itself: checked against the channels.
    stChoice.nChannel = nData;
  }
  // One range check covers all branches: data 5 on a device with one channel names channel 4 and
  // is refused, as is any choice when there are no channels.
  if (stChoice.nChannel < 0 || stChoice.nChannel >= nChannelCount) return std::nullopt;
  return stChoice;
}

tagToolButtonImages ToolButtonImages(int32_t nId, bool bTalking) {
  constexpr const char* kButtons = "IDB_TBAR_BTNS";
  // Four pictures per button: pressed, normal, hover, disabled.
  const auto group = [](const char* pszStrip, int32_t nFirst) {
    return tagToolButtonImages{pszStrip, nFirst + 1, nFirst, nFirst + 2, nFirst + 3};
  };
  switch (nId) {
    case 1000: return group(kButtons, 0);
    // At rest the normal picture is 5 and the pressed one 4; during a talk they change places, so
    // the button looks held down.
    case 1001: return bTalking ? tagToolButtonImages{kButtons, 4, 5, 6, 7} : group(kButtons, 4);
    case 1002: return group("IDB_TOOLBAR_FILEMAN", 0);
    case 3000: return group(kButtons, 8);
    case 1004: return group(kButtons, 16);
    case 1010: return group(kButtons, 40);
    case 7118: return group(kButtons, 44);
    default: return {};
  }
}

// For 1104 the group starts at 16: off gives normal 19 and disabled 16, on gives normal 16 and
// disabled 19. Pressed 17 and hover 18 stay the same.
tagToolButtonImages CellButtonImages(int32_t nButton, bool bOn) {
  if (nButton < 1100 || nButton > 1107) return {};
  const int32_t nFirst = 4 * (nButton - 1100);
  const bool bSwapped = bOn && (nButton == 1104 || nButton == 1105);
  return {"IDB_PREVIEW_TOOLBAR", bSwapped ? nFirst : nFirst + 3, nFirst + 1, nFirst + 2, bSwapped ? nFirst + 3 : nFirst};
}

namespace {

// Four pictures per button: normal, pressed, hover, disabled.
tagToolButtonImages Group(const char* pszStrip, int32_t nWidth, int32_t nFirst) {
  // The normal picture comes first here, while the tool bar strip begins with the pressed one, so
  // this helper does not fit that strip.
  return {pszStrip, nFirst, nFirst + 1, nFirst + 2, nFirst + 3, nWidth};
}

}  // namespace

// bActive matters only for the track button 1230 and the speed flags 1206 to 1215; other ids
// ignore it.
tagToolButtonImages PtzButtonImages(int32_t nId, bool bActive) {
  constexpr const char* kSmall = "IDB_PTZ_SBTNS";
  switch (nId) {
    case 1200: return Group("IDB_PTZ_HBTNS", 30, 0);
    case 1202: return Group("IDB_PTZ_HBTNS", 30, 4);
    case 1201: return Group("IDB_PTZ_VBTNS", 30, 0);
    case 1203: return Group("IDB_PTZ_VBTNS", 30, 4);
    case 1204: return Group("IDB_PTZ_CENTER", 30, 0);
    case 1205: return Group("IDB_PTZ_SPEED", 22, 0);
    case 1217: case 1220: case 1218: return Group("IDB_PTZ_MBTNS", 28, 0);  // zoom, iris, focus: minus
    case 1216: case 1221: case 1219: return Group("IDB_PTZ_MBTNS", 28, 4);  // plus
    case 1222: return Group(kSmall, 25, 0);
    case 1223: return Group(kSmall, 25, 4);
    // While a track is recorded its button shows the hover picture at rest and the normal one
    // under the mouse.
    case 1230: return bActive ? tagToolButtonImages{kSmall, 10, 10, 8, 11, 25} : Group(kSmall, 25, 8);
    case 1224: return Group(kSmall, 25, 12);
    case 1225: return Group(kSmall, 25, 16);
    case 1227: return Group(kSmall, 25, 20);
    case 1228: case 1231: return Group(kSmall, 25, 24);
    case 1229: case 1232: return Group(kSmall, 25, 28);
    case 1309: return Group(kSmall, 25, 32);
    default:
      if (nId >= 1206 && nId <= 1215) {
        // A filled flag shows picture 0 at rest, pressed and under the mouse. Disabled is picture
        // 1 in both cases, so a disabled row looks empty.
        const int32_t nPicture = bActive ? 0 : 1;
        return {"IDB_SPEED_FLAG", nPicture, nPicture, nPicture, 1, 10};
      }
      return {};
  }
}

// The window has to be right because ids repeat with other meanings: 240 is sound in remote
// playback but pause in file management, and 313 takes its pictures from the download strip in one
// window and a zoom strip in the result panel.
tagToolButtonImages PlaybackButtonImages(ePlaybackWindow eWindow, int32_t nId) {
  constexpr const char* kPlayer = "IDB_PBBTNS";
  const auto player = [](int32_t n, int32_t p, int32_t h, int32_t d) { return tagToolButtonImages{kPlayer, n, p, h, d, 24}; };
  // The groups of the player strip: play 0, pause 4, stop 8, slower 12, faster 16, contrast up 20
  // and down 24, brightness up 28 and down 32, sound 36, previous file 40, next file 44,
  // snapshot 48, frame step 52.
  const auto group = [&player](int32_t nFirst) { return player(nFirst, nFirst + 1, nFirst + 2, nFirst + 3); };
  // These three groups begin with the hover picture, so the plain group order would be wrong:
  // sound has hover 36, normal 37, pressed 38 and disabled 39.
  const tagToolButtonImages sound = player(37, 38, 36, 39), snapshot = player(49, 50, 48, 51), step = player(53, 54, 52, 55);
  if (eWindow == ePlaybackWindow::eRemotePlayback) {
    switch (nId) {
      case 318: return group(0);
      case 216: return group(4);
      case 223: return group(8);
      case 212: return step;
      case 234: return group(16);
      case 235: return group(12);
      case 236: return group(20);
      case 237: return group(24);
      case 238: return group(28);
      case 239: return group(32);
      case 240: return sound;
      case 233: return snapshot;
      case 312: return Group("IDB_PBFULLBTNS", 24, 0);
      case 313: return Group("IDB_PBDOWNLOAD_BTNS", 24, 0);
      default: return {};
    }
  }
  if (eWindow == ePlaybackWindow::eFileManagement) {
    switch (nId) {
      case 239: return group(0);
      case 240: return group(4);
      case 241: return group(8);
      case 244: return step;
      case 242: return group(16);
      case 243: return group(12);
      case 1100: return group(20);
      case 1101: return group(24);
      case 1102: return group(28);
      case 1103: return group(32);
      case 1104: return sound;
      case 249: case 7131: return group(40);
      case 250: case 7133: return group(44);
      case 1106: return snapshot;
      default: return {};
    }
  }
  // Reached only for the result panel, since both blocks above return for every id.
  switch (nId) {
    case 3108: return Group("IDB_PBDOWNLOAD_BTNS", 24, 0);
    // The same picture in all four states, so this button never changes its look; 314 is built the
    // same way.
    case 572: return {"IDB_PBDISKNORMAL_BTNS", 1, 1, 1, 1, 30};
    case 566: return Group("IDB_PBDISKBACKUP_BTNS", 30, 0);
    case 571: return Group("IDB_PBDISKRUNDANT_BTNS", 30, 0);
    case 313: return Group("IDB_PBAXISZOOMOUT_BTNS", 30, 0);
    case 314: return {"IDB_PBAXISZOOMNO_BTNS", 1, 1, 1, 1, 30};
    case 315: return Group("IDB_PBAXISZOOMIN_BTNS", 30, 0);
    case 307: return Group("IDB_PBAXISFRIST_BTNS", 24, 0);
    case 308: return Group("IDB_PBAXISPREV_BTNS", 24, 0);
    case 309: return Group("IDB_PBAXISNEXT_BTNS", 24, 0);
    case 310: return Group("IDB_PBAXISLAST_BTNS", 24, 0);
    default: return {};
  }
}

const char* RecordTypeBitmapKey(int32_t iItem, bool bOn) {
  static constexpr const char* kKeys[5][2] = {{"IDB_RECORD_ALL", "IDB_RECORD_ALLSELEX"},
                                              {"IDB_RECORD_NORMAL", "IDB_RECORD_NORMALSELEX"},
                                              {"IDB_RECORD_MANUAL", "IDB_RECORD_MANUALSELEX"},
                                              {"IDB_RECORD_ALARM", "IDB_RECORD_ALARMSELEX"},
                                              {"IDB_RECORD_MOVE", "IDB_RECORD_MOVESELEX"}};
  // The range test keeps the index inside the table; the second column holds the bitmaps for the
  // on state.
  return iItem >= 0 && iItem < 5 ? kKeys[iItem][bOn ? 1 : 0] : nullptr;
}

const char* ButtonPromptKey(int32_t nButton) {
  static constexpr const char* kKeys[8] = {"IDS_PMPT_CONTRAST_ADD", "IDS_PMPT_CONTRAST_DEL", "IDS_PMPT_BRIGHT_ADD",
                                           "IDS_PMPT_BRIGHT_DEL",   "IDS_PMPT_SOUND",        "IDS_PMPT_RECORD",
                                           "IDS_PMPT_CAPTURE",      "IDS_PMPT_CLOSE"};
  // The table follows the ids from 1100: 1104 is entry 4, the sound text.
  return nButton >= 1100 && nButton <= 1107 ? kKeys[nButton - 1100] : nullptr;
}

// Each button starts where the one before ends. With talk and storage the wide ones stand at 0,
// 105, 210, 315, 420 and 525 and the layout button at 630; with neither there are three wide ones
// and 1004 stands at 315.
std::vector<tagToolButton> ToolBarButtons(int32_t nVoiceTalkFlag, bool bHasStorage) {
  std::vector<int32_t> vecIds{1000};
  if (nVoiceTalkFlag > 0) vecIds.push_back(1001);
  vecIds.push_back(1002);
  if (bHasStorage) vecIds.push_back(3000);
  vecIds.push_back(1010);
  if (bHasStorage) vecIds.push_back(7118);
  std::vector<tagToolButton> vecButtons;
  int32_t x = 0;
  for (int32_t nId : vecIds) {
    vecButtons.push_back({nId, x, kWideButton});
    x += kWideButton;
  }
  vecButtons.push_back({1004, x, kLayoutButton});
  return vecButtons;
}

// The copy lets pBlock have any alignment. A null or too short block answers false; extra bytes at
// the end are ignored. A disk counts only in state 1, not in just any non-zero state.
bool StorageBlockHasDisk(const void* pBlock, std::size_t size) {
  if (pBlock == nullptr || size < sizeof(StorageCfgStruct)) return false;
  StorageCfgStruct stBlock;
  std::memcpy(&stBlock, pBlock, sizeof stBlock);
  if (stBlock.Valid == 0) return false;
  return std::any_of(std::begin(stBlock.Disk), std::end(stBlock.Disk),
                     [](const DiskStruct& stDisk) { return stDisk.Valid == 1; });
}

// Only 21 to 24 count as directions. Code 29 therefore gives 0 in electronic mode and 2 in the OSD
// menu mode, for press and release alike, while a direction in the menu mode gets its 2 on release
// only.
std::optional<int32_t> PtzModeValue(int32_t nMode, int32_t nCode, int32_t nAction) {
  const bool bDirection = nCode >= 21 && nCode <= 24;
  switch (nMode) {
    case kPtzTraditional: return 0;
    case kPtzElectronic: return bDirection ? 1 : 0;
    case kPtzOsdMenu:
      if (bDirection && nAction != 0) return std::nullopt;
      return 2;
    default: return std::nullopt;
  }
}

// For the boxes that show, the chosen entry equals the mode. Model 115 has a hidden box with entry
// 1 but the electronic mode, so take the mode from nMode and do not derive it from the selection.
std::optional<tagPtzTypeBox> PtzTypeBoxOf(int32_t nModel) {
  switch (nModel) {
    case 113: case 116: case 120: case 122: return tagPtzTypeBox{2, 0, kPtzElectronic, true};
    case 114: return tagPtzTypeBox{2, 1, kPtzTraditional, true};
    case 121: return tagPtzTypeBox{3, 2, kPtzOsdMenu, true};
    case 115: return tagPtzTypeBox{2, 1, kPtzElectronic, false};
    default: return std::nullopt;
  }
}

int32_t PtzModeOfSelection(int32_t nSelection) {
  return (nSelection >= 0 && nSelection <= 2) ? nSelection : kPtzTraditional;
}

// The defaults of tagPtzGroups describe selection 1; the other two cases set only what differs. An
// unknown selection gives an empty result, not the defaults.
std::optional<tagPtzGroups> PtzGroupsOf(int32_t nSelection) {
  tagPtzGroups stGroups;
  switch (nSelection) {
    case 0:
      stGroups.bCentreShown = false;
      stGroups.bLensGroupsShown = false;
      return stGroups;
    case 1: return stGroups;
    case 2:
      stGroups.bCentreLatching = false;
      stGroups.bSpeedShown = false;
      stGroups.bOsdButtonShown = true;
      stGroups.bLensGroupsShown = false;
      stGroups.bDirectionShownAlways = true;
      return stGroups;
    default: return std::nullopt;
  }
}

// Each ratio has a tolerance of about 0.0005. 1920 x 1080 gives 1.7778 and class 1, 1280 x 1024
// gives 1.25 and class 2. Other ratios, such as 1.6 for 1920 x 1200, and a height of 0 or less
// count as 4:3.
int32_t ScreenAspectClass(int32_t nWidth, int32_t nHeight) {
  if (nHeight <= 0) return 0;
  const double r = static_cast<double>(nWidth) / nHeight;
  if (r > 1.3328 && r < 1.3338) return 0;
  if (r > 1.7772 && r < 1.7782) return 1;
  if (r > 1.2495 && r < 1.2505) return 2;
  return 0;
}

double StreamAspectOfResolution(int32_t nIndex) {
  switch (nIndex) {
    case 0: case 1: case 5: return 11.0 / 9.0;
    case 6: case 7: case 8: case 9: case 11: case 13: case 19: return 4.0 / 3.0;
    case 10: case 14: case 18: return 16.0 / 9.0;
    case 12: return 5.0 / 4.0;
    default: return 0.0;
  }
}

// Class 2 gathers the rest: 5:4, 11:9 and the 0 of an unknown resolution index. FitFullScreen then
// fits them all as 5:4.
int32_t StreamAspectClass(double r) {
  if (r > 1.3328 && r < 1.3338) return 0;
  if (r > 1.7772 && r < 1.7782) return 1;
  return 2;
}

// ByWidth keeps the full height and centres the picture sideways, ByHeight the reverse.
// Multiplying before dividing keeps the integer result exact to the pixel: a 16:9 picture on 1024
// x 768 gets height 1024 * 9 / 16 = 576 at y 96, and a 4:3 picture on 1920 x 1080 gets width 1440
// at x 240.
NvrShell::tagCellRect FitFullScreen(int32_t cx, int32_t cy, int32_t s, int32_t a) {
  auto ByWidth = [&](int32_t nw) { return NvrShell::tagCellRect{(cx - nw) / 2, 0, nw, cy, true}; };
  auto ByHeight = [&](int32_t nh) { return NvrShell::tagCellRect{0, (cy - nh) / 2, cx, nh, true}; };
  if (s == 0 && a == 1) return ByHeight(cx * 9 / 16);
  if ((s == 0 || s == 1) && a == 2) return ByWidth(cy * 1280 / 1024);
  if (s == 1 && a == 0) return ByWidth(cy * 4 / 3);
  if (s == 2 && a == 0) return ByHeight(cx * 3 / 4);
  if (s == 2 && a == 1) return ByHeight(cx * 9 / 16);
  // Left for equal classes, where the picture already matches the screen, and for class values
  // outside 0 to 2.
  return {0, 0, cx, cy, true};
}

// Only the first cell of the list is remembered, though all are returned to be switched off. An
// empty list keeps an earlier memory, so a second Start while all is silent does not lose the
// cell.
std::vector<int32_t> CLiveAudioMute::Start(const std::vector<int32_t>& vecSoundOn) {
  if (!vecSoundOn.empty()) m_nRemembered = vecSoundOn.front();
  return vecSoundOn;
}

// Handing the cell out also forgets it, so a second End without a new Start answers -1.
int32_t CLiveAudioMute::End() {
  const int32_t nCell = m_nRemembered;
  m_nRemembered = -1;
  return nCell;
}

void CLiveAudioMute::UserSwitchedOff(int32_t nCell) {
  if (nCell == m_nRemembered) m_nRemembered = -1;
}

void CStartRetry::Failed(const std::vector<int32_t>& vecCells, int64_t nNowMs) {
  for (int32_t nCell : vecCells) {
    // Removing the old entry first keeps one entry per cell, counted from its latest failure:
    // failing at 5000 and again at 7000 makes it due at 17000 only.
    Forget(nCell);
    m_vecPending.emplace_back(nCell, nNowMs + kRetryMs);
  }
}

// A cell is due from the exact millisecond on. Since its entry is removed here, the caller must
// report a new failure through Failed or the cell is not tried again.
std::vector<int32_t> CStartRetry::Due(int64_t nNowMs) {
  std::vector<int32_t> vecDue;
  for (auto it = m_vecPending.begin(); it != m_vecPending.end();) {
    if (it->second <= nNowMs) {
      vecDue.push_back(it->first);
      // erase returns the element after the removed one, so the iterator moves on by itself only
      // in the other branch; advancing in both would skip a cell.
      it = m_vecPending.erase(it);
    } else {
      ++it;
    }
  }
  return vecDue;
}

// Does nothing for a cell without an entry, so Failed can call it for each cell.
void CStartRetry::Forget(int32_t nCell) {
  std::erase_if(m_vecPending, [nCell](const std::pair<int32_t, int64_t>& p) { return p.first == nCell; });
}

}  // namespace CameraCore
