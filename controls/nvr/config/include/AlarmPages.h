#pragma once

// The alarm pages (alarm inputs, alarm outputs, system exceptions) and the linkage dialogs behind
// their setting buttons, without Qt. The page models read copy A of the alarm block for what the
// controls show and write it at each user action; the dialog models edit a value of their own that
// the caller writes back after OK.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"
#include "ConfigStore.h"
#include "ICiu.h"

namespace NvrConfig {

// HandleType bits of a linkage record.
enum : uint32_t {
  kLinkScreen = 0x001,
  kLinkSound = 0x002,
  kLinkRecord = 0x004,
  kLinkSnapshot = 0x008,
  kLinkAlarmOut = 0x010,
  kLinkCentre = 0x020,
  kLinkPtz = 0x040,
  kLinkEmail = 0x080,
  kLinkPrompt = 0x100,
};

constexpr int32_t kMaxAlarmInputs = 16;
constexpr std::size_t kMaxNameUnits = 20;

// The name of an alarm input or output as the edit shows it, and storing a typed name (at most 20
// characters; the narrow record at most 20 bytes, never cut inside a character). The rendering of
// the old name stays until the name is rendered again.
std::u16string AlarmNameOf(const AliasNameStruct& stName);
std::u16string AlarmNameOf(const AliasName1Struct& stName);
void StoreAlarmName(AliasNameStruct& stName, const std::u16string& strName);
void StoreAlarmName(AliasName1Struct& stName, const std::u16string& strName);
// Stores the name and renders it with the font for the device's display. nullptr, or
// "IDS_SAVE_ERROR_005" when the unit refused: the new name stays, the old rendering and font too.
const char* RenderAlarmName(NCL::ICiu& ciu, AliasNameStruct& stName, const std::u16string& strName,
                            const LatticeFont& stFont);
const char* RenderAlarmName(NCL::ICiu& ciu, AliasName1Struct& stName, const std::u16string& strName,
                            const LatticeFont& stFont);
// The font a name was last rendered with, as the renderer takes it.
template <typename TName>
LatticeFont FontOfName(const TName& stName) {
  LatticeFont stFont{};
  stFont.m_nHeight = stName.FontInfo.FontSize;
  stFont.m_nWeight = stName.FontInfo.FontStyle;
  stFont.m_byCharSet = 1;
  static_assert(sizeof stFont.m_szFaceName == sizeof stName.FontInfo.FontName);
  for (std::size_t n = 0; n + 1 < sizeof stFont.m_szFaceName && stName.FontInfo.FontName[n] != 0; ++n)
    stFont.m_szFaceName[n] = stName.FontInfo.FontName[n];
  return stFont;
}

// The copy lists of the alarm pages: entry 0 all, then one key per item.
std::string AlarmChannelKey(int32_t nItem);

struct tagAlarmInView {
  bool bValid = false;
  std::u16string strName;
  int32_t nType = 0;
  int32_t nArming = 0;
  bool bArmingEnabled = false;
  bool bScheduleEnabled = false;
  int32_t nScreen = 0;
  bool bScreenButton = false;
  // The on/off lists by HandleType bit.
  bool bSound = false, bRecord = false, bSnapshot = false, bAlarmOut = false, bCentre = false, bPtz = false,
       bEmail = false;
  bool bEmailEnabled = false;
  bool bCentreEnabled = false;
};

class CAlarmInModel {
 public:
  explicit CAlarmInModel(CConfigStore& store) : m_store(store) {}
  int32_t InputCount() const;
  tagAlarmInView View(int32_t nInput) const;
  AlarmInChannelStruct* Input(int32_t nInput) const;

  void SelectType(int32_t nInput, int32_t nEntry);
  void SelectArming(int32_t nInput, int32_t nEntry);
  // MonitorMask := the entry (0 off, 1 the main display).
  void SelectScreen(int32_t nInput, int32_t nEntry);
  void SetLink(int32_t nInput, uint32_t dwBit, bool bOn);
  void TypeName(int32_t nInput, const std::u16string& strName);
  const char* RenderName(NCL::ICiu& ciu, int32_t nInput, const std::u16string& strName, const LatticeFont& stFont);
  LatticeFont NameFont(int32_t nInput) const;
  // Entry 0 of the copy list: every input; entry n: input n - 1. Names stay.
  void Copy(int32_t nInput, int32_t nEntry);

 private:
  CConfigStore& m_store;
};

struct tagAlarmOutView {
  bool bValid = false;
  std::u16string strName;
  int32_t nArming = 0;
  bool bArmingEnabled = false;
  bool bScheduleEnabled = false;
  int32_t nDelay = 0;
  bool bMinutes = false;
  int32_t nMinutes = 0;
  bool bCopyRow = false;
};

// The outputs the device has (Present set), in order; a list position stands for the output it
// shows, so outputs missing in between shift nothing.
class CAlarmOutModel {
 public:
  explicit CAlarmOutModel(CConfigStore& store) : m_store(store) {}
  // The output of each list position.
  std::vector<int32_t> Outputs() const;
  tagAlarmOutView View(int32_t nPosition) const;
  AlarmOutChannelStruct* Output(int32_t nPosition) const;

  void SelectArming(int32_t nPosition, int32_t nEntry);
  void SelectDelay(int32_t nPosition, int32_t nEntry);
  // The custom minutes typed: brought into 1..60 (the text the edit then shows); the delay is
  // stored in seconds.
  int32_t TypeMinutes(int32_t nPosition, const std::string& strText);
  void TypeName(int32_t nPosition, const std::u16string& strName);
  const char* RenderName(NCL::ICiu& ciu, int32_t nPosition, const std::u16string& strName, const LatticeFont& stFont);
  LatticeFont NameFont(int32_t nPosition) const;
  // Entry 0: every output the device has; entry n: the output at position n - 1.
  void Copy(int32_t nPosition, int32_t nEntry);

 private:
  CConfigStore& m_store;
};

struct tagExceptionView {
  bool bCentreAndEmailShown = true;
  bool bSound = false, bPrompt = false, bCentre = false, bEmail = false;
  bool bEmailEnabled = false, bCentreEnabled = false;
  bool bOutputs = false;
  int32_t nOutputCount = 0;
  std::array<bool, kMaxAlarmOutputs> abOutput{};
  bool bAll = false;
};

class CExceptionModel {
 public:
  static constexpr int32_t kTypes = 6;
  explicit CExceptionModel(CConfigStore& store) : m_store(store) {}
  int32_t OutputCount() const;
  tagExceptionView View(int32_t nType) const;
  void SetLink(int32_t nType, uint32_t dwBit, bool bOn);
  // Checked: every present output's bit joins the mask; unchecked: the mask is cleared.
  void SetAllOutputs(int32_t nType, bool bOn);
  void SetOutput(int32_t nType, int32_t nOutput, bool bOn);

 private:
  HandleExceptionStruct* Handle(int32_t nType) const;
  CConfigStore& m_store;
};

// The check boxes of the alarm output, record channel and snapshot channel dialogs: one box per
// item below the count, and the all box.
class CMaskBoxes {
 public:
  // bAllFollowsBoxes: the all box is recomputed after a single box (the alarm output dialog).
  CMaskBoxes(uint32_t dwMask, int32_t nCount, int32_t nLimit, bool bAllFollowsBoxes);
  int32_t Count() const { return m_nCount; }
  uint32_t Mask() const { return m_dwMask; }
  bool Checked(int32_t nItem) const { return m_abChecked.at(nItem); }
  bool AllChecked() const { return m_bAll; }
  void ClickAll(bool bOn);
  void ClickItem(int32_t nItem, bool bOn);

 private:
  uint32_t m_dwMask;
  int32_t m_nCount;
  int32_t m_nLimit;
  bool m_bAllFollowsBoxes;
  std::array<bool, 16> m_abChecked{};
  bool m_bAll = false;
};

// The screen display dialog: the boxes of the device type's layout and their bits.
struct tagScreenBox {
  int32_t nId;
  uint32_t dwBit;
  bool bVisible;
};
std::vector<tagScreenBox> ScreenBoxes(uint32_t dwBoardType, int32_t nSpotOutputs);
// The mask after OK: the bits of the checked boxes (hidden ones as they were loaded).
uint32_t ScreenMaskOf(const std::vector<tagScreenBox>& vecBoxes, const std::vector<bool>& vecChecked);

// The PTZ dialog over a channel's PtzAction and PtzIndex.
struct tagPtzLinkageView {
  int32_t nAction = 0;
  // The three numbers of preset, cruise and track; only the action's number is enabled.
  std::array<int32_t, 3> anNumbers{};
  std::array<bool, 3> abEnabled{};
};
tagPtzLinkageView PtzViewOf(const HandleExceptionStruct& stHandle, int32_t nChannel);
// Radio of action 1..3 (preset, cruise, track) or 0 (no action).
void SelectPtzAction(HandleExceptionStruct& stHandle, int32_t nChannel, int32_t nAction);
// A typed number, brought into 1..256 (what the edit then shows); PtzIndex := number - 1.
int32_t TypePtzNumber(HandleExceptionStruct& stHandle, int32_t nChannel, const std::string& strText);

// The snapshot dialog's count and interval.
class CSnapshotSettings {
 public:
  explicit CSnapshotSettings(const AlarmCapturePicStruct& stCapture) : m_stCapture(stCapture) {}
  const AlarmCapturePicStruct& Capture() const { return m_stCapture; }
  bool IntervalEnabled() const { return m_stCapture.CapPicCount > 1; }
  // A typed count 0..60 or interval 0..30 is kept; another text gives back the stored value
  // (what the edit then shows).
  int32_t TypeCount(const std::string& strText);
  int32_t TypeInterval(const std::string& strText);
  // OK: with more than one snapshot the interval must lie in 5..30; false keeps the dialog open.
  bool Confirm(const std::string& strInterval);

 private:
  AlarmCapturePicStruct m_stCapture;
};

}  // namespace NvrConfig
