#pragma once

// The camera control's rules that need no window: the model-dependent behaviour (stream kinds,
// positioning cameras, camera kinds), the channel tree's items and what a double click on one
// opens, the tool bar's buttons, the PTZ panel's movement mode values, the full-screen fitting of
// the picture's proportions and the talk-back mute of the live sound. The widgets only apply them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ShellRules.h"

namespace CameraCore {

// The device model (word 1 of the device information block).
bool IsMultiStreamCamera(int32_t nModel);   // 113, 114, 116, 120, 121, 122
bool IsPositioningCamera(int32_t nModel);   // 114, 121
// 1 for 112, 113, 116, 120, 122; 2 for 114; otherwise the previous kind stays.
int32_t CameraKindOf(int32_t nModel, int32_t nPreviousKind);
// The side tab: hidden (0), the PTZ panel (1) or the PTZ panel and the lens page (2).
int32_t SideTabPagesOf(int32_t nModel);

// The stream chosen for the next live channel opened.
enum class eStreamKind : int32_t { eMain = 0, eHighDefinitionSub = 1, eCifSub = 2 };
// The media type of a stream start: 1 main, 4 a sub stream, 5 whenever the high-definition sub
// stream is the choice.
int32_t MediaTypeOf(bool bSubStream, eStreamKind eKind);

// One item of the channel tree under the device item: its text parts and item data (0 a channel,
// 1 the CIF sub stream of channel 0, 101 the high-definition sub stream).
struct tagTreeItem {
  int32_t nChannel = 0;
  int32_t nData = 0;
  std::string strText;
  bool operator==(const tagTreeItem&) const = default;
};
// The texts the tree takes from the language file.
struct tagTreeTexts {
  std::string strChannel = "Channel";     // IDS_CHANNEL
  std::string strSubStream = "SubStream"; // IDS_SUBS
  std::string strHighDefinition = "HD";   // IDS_HDNET
};
// The channel text: the name, or "<IDS_CHANNEL> <n>" for an empty one.
std::string ChannelItemText(const std::string& strName, int32_t nChannel, const tagTreeTexts& stTexts);
// The items under the device item, in order.
std::vector<tagTreeItem> ChannelTreeItems(int32_t nModel, const std::vector<std::string>& vecNames,
                                          const tagTreeTexts& stTexts);

// What a double click on an item of data d (at position nPosition under the device item) opens.
// Empty when nothing opens: item data that names no channel of the device is refused instead of
// being opened as a channel number.
struct tagTreeChoice {
  int32_t nChannel = 0;
  bool bSubStream = false;
  std::optional<eStreamKind> eKind;  // the new stream choice; empty keeps the previous one
};
std::optional<tagTreeChoice> TreeItemChoice(int32_t nModel, int32_t nData, int32_t nPosition,
                                            int32_t nChannelCount);

// The tool bar's wide buttons left to right: 1000, [1001 with a voice-talk flag above 0], 1002,
// [3000 with storage], 1010, [7118 with storage]; then the 40-pixel layout button 1004.
struct tagToolButton {
  int32_t nId = 0;
  int32_t x = 0;
  int32_t nWidth = 0;
  bool operator==(const tagToolButton&) const = default;
};
std::vector<tagToolButton> ToolBarButtons(int32_t nVoiceTalkFlag, bool bHasStorage);

// A tool bar button's pictures in its skin strip: the button strip "IDB_TBAR_BTNS" or the
// file-management strip "IDB_TOOLBAR_FILEMAN" (1002). The talk button (1001) shows its first two
// swapped while a talk runs.
struct tagToolButtonImages {
  const char* pszStrip = nullptr;
  int32_t nNormal = -1;
  int32_t nPressed = -1;
  int32_t nHover = -1;
  int32_t nDisabled = -1;
  int32_t nImageWidth = 32;  // pixels of one picture in the strip
  bool operator==(const tagToolButtonImages&) const = default;
};
tagToolButtonImages ToolButtonImages(int32_t nId, bool bTalking = false);

// A live cell's button 1100..1107 in "IDB_PREVIEW_TOOLBAR": four pictures per button, the last
// its normal one and the first its disabled one; the sound (1104) and record (1105) buttons
// exchange the two while on. No strip for other ids.
tagToolButtonImages CellButtonImages(int32_t nButton, bool bOn = false);

// A PTZ panel button's pictures (normal, pressed, hover, disabled in each group): the direction
// pad, centre and speed buttons, the speed flags (filled: picture 0, empty: 1 of
// "IDB_SPEED_FLAG", bFilled chooses), the zoom, iris and focus pairs and the small buttons of
// the auxiliary, preset, cruise and track rows and the OSD menu. The track button 1230 shows its
// recording pictures while bActive. No strip for other ids.
tagToolButtonImages PtzButtonImages(int32_t nId, bool bActive = false);

// The pictures of the playback windows' buttons: the remote playback dialog's player row, the
// file management dialog's player row and the time bar panel's paging, zoom and record-source
// buttons. No strip for other ids.
enum class ePlaybackWindow { eRemotePlayback, eFileManagement, eResultPanel };
tagToolButtonImages PlaybackButtonImages(ePlaybackWindow eWindow, int32_t nId);

// The record-type legend's skin bitmaps, item 0..4 (all, normal, manual, alarm, motion), off or on.
const char* RecordTypeBitmapKey(int32_t iItem, bool bOn);

// The help text a live cell's second status line shows while the mouse is on its button
// 1100..1107 (contrast, brightness, sound, recording, snapshot, close); null for other ids.
const char* ButtonPromptKey(int32_t nButton);

// Whether a storage block names a usable disk: valid, and one of its eight disks in state 1.
bool StorageBlockHasDisk(const void* pBlock, std::size_t size);

// The PTZ movement modes: 0 electronic, 1 traditional, 2 OSD menu.
constexpr int32_t kPtzElectronic = 0;
constexpr int32_t kPtzTraditional = 1;
constexpr int32_t kPtzOsdMenu = 2;
// The third argument of movement code 21-24 or 29 in a mode, for an action (1 press, 0 release);
// empty when nothing is sent (an OSD-menu press of 21-24, an unknown mode).
std::optional<int32_t> PtzModeValue(int32_t nMode, int32_t nCode, int32_t nAction);
// The PTZ type box of a model: its entries (0 electronic, 1 traditional, 2 OSD menu for 121), the
// entry chosen, the mode set, and whether the box shows; empty for models without one.
struct tagPtzTypeBox {
  int32_t nEntries = 2;
  int32_t nSelected = 0;
  int32_t nMode = 0;
  bool bShown = true;
};
std::optional<tagPtzTypeBox> PtzTypeBoxOf(int32_t nModel);
// The mode of a type box selection: 0, 1, 2 as they are; any other selection 1.
int32_t PtzModeOfSelection(int32_t nSelection);
// Which panel groups a selection shows.
struct tagPtzGroups {
  bool bCentreShown = true;
  bool bCentreLatching = true;
  bool bSpeedShown = true;
  bool bOsdButtonShown = false;
  bool bLensGroupsShown = true;  // zoom, iris, focus, auxiliary, preset, cruise, track
  bool bDirectionShownAlways = false;
};
std::optional<tagPtzGroups> PtzGroupsOf(int32_t nSelection);

// The proportions class of a screen or picture (0 4:3, 1 16:9, 2 5:4 or anything else for a
// stream), and the stream proportions of a resolution index.
int32_t ScreenAspectClass(int32_t nWidth, int32_t nHeight);
double StreamAspectOfResolution(int32_t nIndex);  // 0 when the index has none
int32_t StreamAspectClass(double dAspect);
// The full-screen cell fitted to the picture on a cx x cy screen; the whole screen when the pair
// of classes has no fitting.
NvrShell::tagCellRect FitFullScreen(int32_t cx, int32_t cy, int32_t nScreenClass, int32_t nStreamClass);

// The talk-back mute of the live sound: at the start every cell's sound goes off and the one that
// had it is remembered; at the end that cell gets it back unless its user switched it off since.
class CLiveAudioMute {
 public:
  // The cells whose sound is on; answers the cells to switch off.
  std::vector<int32_t> Start(const std::vector<int32_t>& vecSoundOn);
  // The cell to switch on again, or -1.
  int32_t End();
  // The user switched a cell's sound off himself.
  void UserSwitchedOff(int32_t nCell);

 private:
  int32_t m_nRemembered = -1;
};

// The retry of live cells whose stream did not start: every 10 s from the failure, until it
// starts or the cell is emptied. The clock is the caller's (milliseconds).
class CStartRetry {
 public:
  static constexpr int64_t kRetryMs = 10000;
  // The cells that failed at that time (cells not named keep their own schedule).
  void Failed(const std::vector<int32_t>& vecCells, int64_t nNowMs);
  // The cells due at that time; they leave the schedule until they fail again.
  std::vector<int32_t> Due(int64_t nNowMs);
  void Forget(int32_t nCell);
  bool IsPending() const { return !m_vecPending.empty(); }

 private:
  std::vector<std::pair<int32_t, int64_t>> m_vecPending;  // cell, due time
};

}  // namespace CameraCore
