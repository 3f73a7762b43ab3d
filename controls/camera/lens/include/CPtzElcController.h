#pragma once

// The lens and image page of positioning cameras without its window: the state of every control
// by its id (checked, position, selection, enabled, shown, list entries), filled from the camera's
// blocks, the enabling rules of exposure mode, white balance, exposure compensation, denoise and
// wide dynamic range, the controls a type-121 camera hides, and the user's changes, each posted as
// (control id, value) and written through the block rule of ElcBlockWriter.h. The window shows
// the states and turns its signals into the calls below. UI thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ElcBlockWriter.h"
#include "ElcBlocks.h"

namespace CameraLens {

enum eElcControlKind {
  eElcLabel,
  eElcRadio,   // a radio button (ON/OFF pairs too); nValue 1 when checked
  eElcSlider,  // nValue the position
  eElcReadout,  // strText the shown number
  eElcList,    // nValue the selected entry, -1 none
  eElcButton,
  eElcEdit,    // strText
};

struct tagElcControl {
  eElcControlKind eKind = eElcLabel;
  int32_t nValue = 0;
  int32_t nMinimum = 0;  // sliders
  int32_t nMaximum = 0;
  bool bEnabled = true;
  bool bShown = true;
  std::string strText;                // readouts and edits; a label's or button's default text
  std::vector<std::string> vecItems;  // list entries: a language key ("IDS_...") or the text itself
  std::vector<int32_t> vecItemData;   // temperature lists: the temperature of each entry
};

// An ON/OFF pair: the "ON" and "OFF" radios and the id the pair posts with.
struct tagElcPair {
  int32_t nOnId;
  int32_t nOffId;
  int32_t nPostId;
};
const std::vector<tagElcPair>& ElcPairs();

// Whether one of the image-mode schedule's (configuration 207) two periods is active at the
// device's hour and minute: master word set, both enable words of the period set, the time from
// the start (inclusive) to the end (exclusive); a period over midnight (start later than end) is
// active from its start to midnight and from midnight to its end; start equal to end never.
bool ImageModePeriodActive(const uint8_t* pbySchedule, std::size_t size, int32_t nHour, int32_t nMinute);

// The scroll bars' actions.
enum eElcScrollAction {
  eElcLineUp,
  eElcLineDown,
  eElcPageUp,
  eElcPageDown,
  eElcThumb,  // thumb position and thumb track
};
// The new scroll position: lines by max(5, largest / 20), pages by max(5, largest / 10), kept in
// 0 .. largest; largest = full height less the client height (never below 0).
int32_t ElcScrollTarget(eElcScrollAction eAction, int32_t nPosition, int32_t nFullHeight, int32_t nClientHeight,
                        int32_t nThumb = 0);

class CPtzElcController {
 public:
  using PostFunction = std::function<void(int32_t nControlId, int32_t nValue)>;
  // A message box (caption key, text key).
  using MessageFunction = std::function<void(const std::string& strCaptionKey, const std::string& strTextKey)>;
  // An OK/Cancel question: true for OK.
  using AskFunction = std::function<bool(const std::string& strCaptionKey, const std::string& strTextKey)>;

  CPtzElcController(int32_t nDeviceType, tagElcConfigCalls calls);

  // The window's hooks. Posting runs the value's write later (the window queues it); tests may
  // call OnValueChanged themselves.
  void SetPost(PostFunction fnPost) { m_fnPost = std::move(fnPost); }
  void SetMessage(MessageFunction fnMessage) { m_fnMessage = std::move(fnMessage); }
  void SetAsk(AskFunction fnAsk) { m_fnAsk = std::move(fnAsk); }

  // Fills the lists and loads (the page's initialisation).
  void Initialise();
  // Reads the four blocks and shows them (every showing of the page).
  void LoadAll();

  const std::map<int32_t, tagElcControl>& Controls() const { return m_mapControls; }
  const tagElcControl& Control(int32_t nId) const { return m_mapControls.at(nId); }
  int32_t DeviceType() const { return m_nDeviceType; }
  int32_t RememberedLowLight() const { return m_nRememberedLowLight; }
  int32_t RememberedInputFrequency() const { return m_nRememberedFrequency; }

  // ----- The user's changes ----------------------------------------------------------------
  // A radio of a pair or a group was checked (the others of its group are unchecked).
  void OnRadio(int32_t nId);
  // A slider moved to the position (tracking) or was released.
  void OnSlider(int32_t nSliderId, int32_t nPosition);
  void OnListChosen(int32_t nListId, int32_t nIndex);
  void OnButton(int32_t nButtonId);
  void SetEditText(int32_t nEditId, const std::string& strText);

  // The posted value's write (the window's handler of the posted message).
  tagElcWriteResult OnValueChanged(int32_t nControlId, int32_t nValue);

 private:
  tagElcControl& At(int32_t nId) { return m_mapControls.at(nId); }
  void Add(int32_t nId, eElcControlKind eKind, std::string strText = {});
  void SetChecked(int32_t nId, bool bChecked) { At(nId).nValue = bChecked ? 1 : 0; }
  bool IsChecked(int32_t nId) const { return Control(nId).nValue != 0; }
  void Enable(std::initializer_list<int32_t> ids, bool bEnabled);
  void Show(std::initializer_list<int32_t> ids, bool bShown);
  void Post(int32_t nId, int32_t nValue);
  void SetSlider(int32_t nSliderId, int32_t nValue);
  void SelectItemData(int32_t nListId, int32_t nData);
  void FillNumbers(int32_t nListId, int32_t nFirst, int32_t nLast);
  void ApplyPair(int32_t nOnId, int32_t nValue);
  void ApplyExposureMode(int32_t nMode, bool bLoading);
  void ApplyGainButtons(int32_t nMode);
  void ApplyCompensation(bool bEnabled);
  void ApplyDenoise(int32_t nMode);
  void ApplyWdr(int32_t nMode, int32_t nStoredRatio);
  void ApplyTemperatureMode(int32_t nModeList, int32_t nMode);
  void LoadMain(const ElcMainBlock& stBlock);
  void LoadReplenish(const ElcReplenishBlock& stBlock);
  void LoadImage(const ElcImageBlock& stBlock);
  void OnLowLight(int32_t nMode);
  void OnInputFrequency(int32_t nIndex);
  void OnSaveSensor();
  void Message(const char* pszCaption, const char* pszText);

  int32_t m_nDeviceType = 0;
  tagElcConfigCalls m_calls;
  PostFunction m_fnPost;
  MessageFunction m_fnMessage;
  AskFunction m_fnAsk;
  std::map<int32_t, tagElcControl> m_mapControls;
  int32_t m_nRememberedLowLight = 0;
  int32_t m_nRememberedFrequency = 0;
  int32_t m_nStoredRatio = 0;
};

}  // namespace CameraLens

namespace CameraLens {

// One row of the page, top to bottom: a label (or group title) and its controls in order.
struct tagElcRow {
  int32_t nLabelId;
  std::vector<int32_t> vecControlIds;
};
const std::vector<tagElcRow>& ElcRows();

}  // namespace CameraLens
