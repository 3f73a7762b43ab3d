/*
 * Holds the state of a camera settings page as a map from control id to kind, text, value and
 * flags, and turns user input into values to send. The constructor adds the controls, Initialise
 * fills the lists, and LoadAll copies the blocks read from the camera into the map. Radio, slider
 * and list handlers change the map first, then hand an id and a value to m_fnPost. Loading uses
 * the same Apply helpers but does not post, so showing a setting does not send it back.
 * OnValueChanged passes an id and value to WriteElcValue, while OnSaveSensor writes its block
 * directly.
 */
#include "CPtzElcController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CClickToPosition.h"

namespace CameraLens {

namespace {

constexpr int32_t kPositioningDomeType = 114;  // the type whose low light follows the image-mode schedule
constexpr int32_t kCompactDomeType = 121;      // the type without housing and colour controls

// Ties a slider to the read-out that shows its number, its range with both ends included, and the
// id its value is posted under. The post ids are the control ids the writer's field table knows.
struct tagSlider {
  int32_t nSliderId;
  int32_t nReadoutId;
  int32_t nMinimum;
  int32_t nMaximum;
  int32_t nPostId;
};
// The first five post with their read-out's id, the others with their own.
constexpr tagSlider kSliders[] = {
    {7136, 7264, 0, 255, 7264}, {7137, 7265, 0, 255, 7265}, {7138, 7266, 0, 15, 7266},
    {7139, 7267, 1, 21, 7267},  {7140, 7268, 0, 17, 7268},  {7271, 7367, 0, 168, 7271},
    {7282, 7368, 1, 5, 7282},   {7283, 7372, 0, 9, 7283},   {7284, 7374, 0, 9, 7284},
    {7285, 7270, 0, 127, 7285},
};

// Returns null for an id that is not a slider. OnSlider relies on that to ignore foreign ids,
// while SetSlider needs an id from the table.
const tagSlider* SliderOf(int32_t nSliderId) {
  for (const tagSlider& slider : kSliders) {
    if (slider.nSliderId == nSliderId) return &slider;
  }
  return nullptr;
}

// Radio groups: ids and the value each posts.
struct tagRadio {
  int32_t nId;
  int32_t nValue;
};
// Listed by value, not by id. 7434 is both the first radio and the id the whole group posts under.
constexpr tagRadio kExposureRadios[] = {{7434, 0}, {7437, 1}, {7436, 2}, {7435, 3}, {265, 4}};
// One-push and manual post 1 as indoor does.
constexpr tagRadio kWhiteBalanceRadios[] = {{7117, 0}, {7118, 1}, {7119, 2}, {7120, 1}, {7121, 1}};
constexpr tagRadio kLowLightRadios[] = {{7156, 0}, {7157, 1}, {7158, 2}};

// The array length is deduced, so groups of three and of five share one lookup. Null means "not in
// this group", which lets OnRadio go on to the next one.
template <std::size_t N>
const tagRadio* RadioIn(const tagRadio (&group)[N], int32_t nId) {
  for (const tagRadio& radio : group) {
    if (radio.nId == nId) return &radio;
  }
  return nullptr;
}

// Step buttons: id, the id they post with, the step.
struct tagStep {
  int32_t nId;
  int32_t nPostId;
  int32_t nStep;
};
// The last group starts at 2 because its post id 7388 is shared with the compensation switch,
// whose on and off already take 1 and 0.
constexpr tagStep kSteps[] = {{7376, 7376, 0}, {7377, 7376, 1}, {7378, 7376, 2}, {7382, 7382, 0}, {7383, 7382, 1},
                              {7384, 7382, 2}, {7388, 7388, 2}, {7389, 7388, 3}, {7390, 7388, 4}};

// The order is a contract: LoadAll fills and OnSaveSensor reads these by index as width, height,
// minimum focal, maximum focal and offset angle.
constexpr int32_t kSensorEdits[] = {7399, 7400, 7405, 7406, 7439};

// What a type-121 camera hides: digital zoom, low light, the hidden white-balance radios, the
// colour gains, acutance, 3D filter, input frequency, north set, long restrict and the housing.
constexpr int32_t kHiddenOnCompactDome[] = {
    334,  7142, 7143, 335,  7156, 7157, 7158, 7121, 7120, 338,  7136, 7264, 340,  7137, 7265, 7309, 7138,
    7266, 7313, 7129, 7130, 7314, 7259, 7315, 7269, 7316, 7135, 7146, 7276, 273,  274,  7272, 275,  7273,
    7277, 276,  277,  7274, 278,  7275, 7278, 7152, 7153, 7279, 7154, 7155, 7280, 279,  7281, 280};

// Copies the bytes because a byte buffer need not be aligned for int32_t. There is no bounds
// check, so the caller has to know that nOffset + 4 fits in the block.
int32_t ReadWord(const uint8_t* pbyBlock, std::size_t nOffset) {
  int32_t nWord = 0;
  std::memcpy(&nWord, pbyBlock + nOffset, sizeof nWord);
  return nWord;
}

// Judges one daily period. Both enable words must be nonzero, and each time is an hour word
// followed by its minute word 4 bytes on. The start minute belongs to the period, the end minute
// does not.
bool PeriodActive(const uint8_t* pbySchedule, std::size_t nEnable1, std::size_t nEnable2, std::size_t nStart,
                  std::size_t nEnd, int32_t nMinuteOfDay) {
  if (ReadWord(pbySchedule, nEnable1) == 0 || ReadWord(pbySchedule, nEnable2) == 0) return false;
  const int32_t nStartMinute = ReadWord(pbySchedule, nStart) * 60 + ReadWord(pbySchedule, nStart + 4);
  const int32_t nEndMinute = ReadWord(pbySchedule, nEnd) * 60 + ReadWord(pbySchedule, nEnd + 4);
  // Equal times mean an empty period, not a whole day; without this line the wrap-around test
  // below would be true at any minute.
  if (nStartMinute == nEndMinute) return false;
  if (nStartMinute < nEndMinute) return nMinuteOfDay >= nStartMinute && nMinuteOfDay < nEndMinute;
  // The period runs over midnight. For 22:00 to 06:00 the bounds are 1320 and 360: 23:30 (1410)
  // and 05:59 (359) are inside, 06:00 (360) is outside.
  return nMinuteOfDay >= nStartMinute || nMinuteOfDay < nEndMinute;
}

// A decimal integer as the edit holds it: leading blanks and sign, digits up to the first other
// character; no digits give 0 (and so a refused size).
int32_t EditInteger(const std::string& strText) {
  const std::string strBounded = strText.substr(0, 255);
  const long long llValue = std::strtoll(strBounded.c_str(), nullptr, 10);
  // strtoll stops at the limits of long long, and the clamp brings the result into int32_t before
  // the cast, so "3000000000" gives 2147483647 rather than a wrapped negative number.
  return static_cast<int32_t>(std::clamp<long long>(llValue, INT32_MIN, INT32_MAX));
}

}  // namespace

// Each entry holds the on id, the off id and the id to post under. ApplyPair finds a pair by its
// on id. The pair 7422/7423 is the one that posts under a foreign id, 7388. The table is built on
// the first call and the reference stays valid afterwards.
const std::vector<tagElcPair>& ElcPairs() {
  static const std::vector<tagElcPair> kPairs = {
      {7113, 7114, 7113}, {7115, 7116, 7115}, {7420, 7421, 7420}, {7422, 7423, 7388}, {7133, 7134, 7133},
      {7131, 7132, 7131}, {266, 267, 266},    {7392, 7393, 7392}, {7142, 7143, 7142}, {7129, 7130, 7129},
      {7135, 7146, 7135}, {7147, 7149, 7147}, {7150, 7151, 7150}, {7152, 7153, 7152}, {7154, 7155, 7154},
  };
  return kPairs;
}

// Each row leads with the id of a label, edit or button, followed by the controls that belong to
// it. An empty list is a row made of that one id, such as a heading or a sensor edit.
const std::vector<tagElcRow>& ElcRows() {
  static const std::vector<tagElcRow> kRows = {
      {336, {7113, 7114}},
      {7308, {7115, 7116}},
      {7305, {7434, 7437, 7436, 7435, 265}},
      {7310, {7139, 7267}},
      {7311, {7140, 7268}},
      {7375, {7420, 7421}},
      {7379, {7376, 7377, 7378}},
      {7380, {7382, 7383, 7384}},
      {7409, {7422, 7423}},
      {7381, {7388, 7389, 7390}},
      {7317, {7133, 7134}},
      {7318, {7131, 7132}},
      {337, {7117, 7118, 7119, 7120, 7121}},
      {338, {7136, 7264}},
      {340, {7137, 7265}},
      {7309, {7138, 7266}},
      {7385, {}},
      {7363, {232}},
      {7369, {7282, 7368}},
      {7366, {7271, 7367}},
      {7386, {}},
      {7370, {266, 267}},
      {7371, {7283, 7372}},
      {7373, {7284, 7374}},
      {7312, {229}},
      {7411, {}},
      {7412, {7413}},
      {7414, {7415}},
      {7416, {7417}},
      {7418, {7419}},
      {7359, {227}},
      {7424, {233}},
      {7398, {}},
      {7399, {}},
      {7400, {}},
      {7405, {}},
      {7406, {}},
      {7439, {}},
      {7148, {}},
      {7364, {7392, 7393}},
      {7360, {228}},
      {7361, {7285, 7270}},
      {334, {7142, 7143}},
      {335, {7156, 7157, 7158}},
      {7313, {7129, 7130}},
      {7314, {7259}},
      {7315, {7269}},
      {7316, {7135, 7146}},
      {7276, {273, 7147, 7149}},
      {7272, {274}},
      {7273, {275}},
      {7277, {276, 7150, 7151}},
      {7274, {277}},
      {7275, {278}},
      {7278, {7152, 7153}},
      {7279, {7154, 7155}},
      {7280, {279}},
      {7281, {280}},
      {7141, {}},
  };
  return kRows;
}

// Tells whether either of the schedule's two periods covers the given time. The word at offset 0
// switches the whole schedule, so a zero there overrides both periods.
bool ImageModePeriodActive(const uint8_t* pbySchedule, std::size_t size, int32_t nHour, int32_t nMinute) {
  // The last word read is the second period's end minute at offset 88, so 92 bytes are the least
  // that can be judged. A null or shorter schedule counts as inactive.
  if (pbySchedule == nullptr || size < 92) return false;
  if (ReadWord(pbySchedule, 0) == 0) return false;
  const int32_t nMinuteOfDay = nHour * 60 + nMinute;
  return PeriodActive(pbySchedule, 4, 8, 12, 24, nMinuteOfDay) ||
         PeriodActive(pbySchedule, 64, 68, 72, 84, nMinuteOfDay);
}

int32_t ElcScrollTarget(eElcScrollAction eAction, int32_t nPosition, int32_t nFullHeight, int32_t nClientHeight,
                        int32_t nThumb) {
  const int32_t nLargest = std::max(0, nFullHeight - nClientHeight);
  // The floor of 5 keeps short pages moving: with 20 to scroll, a twentieth would be 1 and a tenth
  // 2.
  const int32_t nLine = std::max(5, nLargest / 20);
  const int32_t nPage = std::max(5, nLargest / 10);
  int32_t nTarget = nPosition;
  switch (eAction) {
    case eElcLineUp: nTarget = nPosition - nLine; break;
    case eElcLineDown: nTarget = nPosition + nLine; break;
    case eElcPageUp: nTarget = nPosition - nPage; break;
    case eElcPageDown: nTarget = nPosition + nPage; break;
    case eElcThumb: nTarget = nThumb; break;
  }
  return std::clamp(nTarget, 0, nLargest);
}

// Builds the controls without calling the camera. Lists are still empty and read-outs blank
// afterwards, so Initialise has to run before the page is used.
CPtzElcController::CPtzElcController(int32_t nDeviceType, tagElcConfigCalls calls)
    : m_nDeviceType(nDeviceType), m_calls(std::move(calls)) {
  const std::pair<int32_t, const char*> kLabels[] = {
      {336, "Back Light"},     {7308, "Auto Shutter"},   {7305, "Exp Mode"},       {7310, "Shutter"},
      {7311, "Aperture"},      {7375, "高灵敏度"},       {7379, "增益"},           {7380, "亮度"},
      {7409, "曝光补偿开关"},  {7381, "曝光补偿"},       {7317, "Reserve"},        {7318, "Mirror"},
      {337, "White Balance"},  {338, "Red Gain"},        {340, "Blue Gain"},       {7309, "Acurant"},
      {7385, "Denoise"},       {7363, "Denoise Mode"},   {7369, "2D降噪等级"},     {7366, "2D/3D降噪强度"},
      {7386, "强降噪"},        {7370, "运动自适应"},     {7371, "当前帧"},         {7373, "参考帧权重"},
      {7312, "Wide Dynamic"},  {7411, "宽动态参数"},     {7412, "探测感度等级"},   {7414, "阴影提升等级"},
      {7416, "高亮降低等级"},  {7418, "长/短曝光比率"},  {7359, "Focus Mode"},     {7424, "聚焦下限"},
      {7398, "传感器"},        {7364, "北斗"},           {7360, "透雾功能"},       {7361, "透雾等级"},
      {334, "Digital Zoom"},   {335, "Low Lum"},         {7313, "3D Filter"},      {7314, "Input Frequency"},
      {7315, "North Set"},     {7316, "Long Restrict"},  {7276, "Fan"},            {7272, "Open"},
      {7273, "Close"},         {7277, "Heater"},         {7274, "Open"},           {7275, "Close"},
      {7278, "Low Consumption"}, {7279, "Demist"},       {7280, "Screen Wiper"},   {7281, "Night Vision"},
  };
  for (const auto& [nId, pszText] : kLabels) Add(nId, eElcLabel, pszText);
  for (const tagElcPair& pair : ElcPairs()) {
    Add(pair.nOnId, eElcRadio, "ON");
    Add(pair.nOffId, eElcRadio, "OFF");
  }
  const std::pair<int32_t, const char*> kRadios[] = {
      {7434, "Auto"}, {7437, "Manual"}, {7436, "Shutter First"}, {7435, "Aperture First"}, {265, "Luminance"},
      {7117, "Auto"}, {7118, "Indoor"}, {7119, "Outdoor"},       {7120, "One Push"},       {7121, "Manual"},
      {7156, "Day"},  {7157, "Night"},  {7158, "Auto"},
  };
  for (const auto& [nId, pszText] : kRadios) Add(nId, eElcRadio, pszText);
  for (const tagSlider& slider : kSliders) {
    Add(slider.nSliderId, eElcSlider);
    At(slider.nSliderId).nMinimum = slider.nMinimum;
    At(slider.nSliderId).nMaximum = slider.nMaximum;
    // The slider starts at its lowest value, while its read-out has no text until SetSlider runs.
    At(slider.nSliderId).nValue = slider.nMinimum;
    Add(slider.nReadoutId, eElcReadout);
  }
  for (int32_t nList : {232, 229, 7413, 7415, 7417, 7419, 227, 233, 228, 7259, 273, 274, 275, 276, 277, 278, 279, 280}) {
    Add(nList, eElcList);
    // -1 stands for "nothing selected"; 0 would already name the first entry.
    At(nList).nValue = -1;
  }
  const std::pair<int32_t, const char*> kButtons[] = {
      {7376, "复位"}, {7377, "增加"}, {7378, "减少"}, {7382, "复位"}, {7383, "增加"}, {7384, "减少"},
      {7388, "复位"}, {7389, "增加"}, {7390, "减少"}, {7269, "Set"},  {7148, "Save"}, {7141, "Reset"},
  };
  for (const auto& [nId, pszText] : kButtons) Add(nId, eElcButton, pszText);
  const std::pair<int32_t, const char*> kEdits[] = {
      {7399, "Sensor Width (um)"}, {7400, "Sensor Height (um)"}, {7405, "Min Focus (um)"},
      {7406, "Max Focus (um)"},    {7439, "偏移角 (度)"},
  };
  for (const auto& [nId, pszLabel] : kEdits) {
    Add(nId, eElcEdit);
    // The edit's caption lives on a label of its own id range (the edit id + 100000).
    Add(nId + 100000, eElcLabel, pszLabel);
  }
  // The template's hidden controls.
  Show({7120, 7121, 7141}, false);
}

// Creates the control or reuses an existing one with that id. Just the kind and text are written,
// so the other fields keep their defaults or what they held before.
void CPtzElcController::Add(int32_t nId, eElcControlKind eKind, std::string strText) {
  tagElcControl& stControl = m_mapControls[nId];
  stControl.eKind = eKind;
  stControl.strText = std::move(strText);
}

// Enabled and shown are separate flags: a hidden control can be enabled, and enabling it does not
// bring it into view.
void CPtzElcController::Enable(std::initializer_list<int32_t> ids, bool bEnabled) {
  for (int32_t nId : ids) At(nId).bEnabled = bEnabled;
}

void CPtzElcController::Show(std::initializer_list<int32_t> ids, bool bShown) {
  for (int32_t nId : ids) At(nId).bShown = bShown;
}

// Hands a value on for writing, or drops it when no handler is set. Load and Apply methods must
// not call this, or reading the settings would send them back to the camera.
void CPtzElcController::Post(int32_t nId, int32_t nValue) {
  if (m_fnPost) m_fnPost(nId, nValue);
}

void CPtzElcController::Message(const char* pszCaption, const char* pszText) {
  if (m_fnMessage) m_fnMessage(pszCaption, pszText);
}

// Replaces the entries with the numbers from nFirst to nLast, both included. The selection is left
// alone, so a caller that shortens a list has to correct nValue itself, as ApplyWdr does.
void CPtzElcController::FillNumbers(int32_t nListId, int32_t nFirst, int32_t nLast) {
  tagElcControl& stList = At(nListId);
  stList.vecItems.clear();
  for (int32_t i = nFirst; i <= nLast; ++i) stList.vecItems.push_back(std::to_string(i));
}

// Fills the lists before LoadAll, because loading checks indexes against the entries and looks
// temperatures up in the item data. Call it once per controller, since the temperature lists are
// appended to rather than replaced.
void CPtzElcController::Initialise() {
  At(232).vecItems = {"IDS_ELC_PTZ_DENOISEMODE_0", "IDS_ELC_PTZ_DENOISEMODE_1", "IDS_ELC_PTZ_DENOISEMODE_2",
                      "IDS_ELC_PTZ_DENOISEMODE_3", "IDS_ELC_PTZ_DENOISEMODE_4", "IDS_ELC_PTZ_DENOISEMODE_5"};
  At(229).vecItems = {"IDS_ELC_PTZ_WDR_0", "IDS_ELC_PTZ_WDR_1", "IDS_ELC_PTZ_WDR_2", "IDS_ELC_PTZ_WDR_3",
                      "IDS_ELC_PTZ_WDR_4"};
  At(7413).vecItems = {"IDS_ELC_PTZ_WDRPARA_PROBE0", "IDS_ELC_PTZ_WDRPARA_PROBE1", "IDS_ELC_PTZ_WDRPARA_PROBE2"};
  FillNumbers(7415, 0, 6);
  FillNumbers(7417, 0, 6);
  FillNumbers(7419, 0, 7);
  At(227).vecItems = {"IDS_ELC_PTZ_FOCUSMODE_0", "IDS_ELC_PTZ_FOCUSMODE_1", "IDS_ELC_PTZ_FOCUSMODE_2"};
  At(233).vecItems = {"IDS_ELC_PTZ_FOCUS_LOWLIM_0", "IDS_ELC_PTZ_FOCUS_LOWLIM_1", "IDS_ELC_PTZ_FOCUS_LOWLIM_2",
                      "IDS_ELC_PTZ_FOCUS_LOWLIM_3", "IDS_ELC_PTZ_FOCUS_LOWLIM_4", "IDS_ELC_PTZ_FOCUS_LOWLIM_5"};
  At(228).vecItems = {"IDS_ELC_PTZ_THROUGHFOGMODE_0", "IDS_ELC_PTZ_THROUGHFOGMODE_1"};
  At(7259).vecItems = {"IDS_INPUT_FREQUENCY_60", "IDS_INPUT_FREQUENCY_50"};
  for (int32_t nList : {273, 276}) At(nList).vecItems = {"IDS_STR_AUTO_CTRL", "IDS_STR_MANUAL_CTRL"};
  // Adds text and item data in step, so one index serves both. In a list starting at -20, index 25
  // is 5 degrees.
  auto temperatures = [this](int32_t nListId, int32_t nFirst, int32_t nLast) {
    tagElcControl& stList = At(nListId);
    for (int32_t t = nFirst; t <= nLast; ++t) {
      stList.vecItems.push_back(std::to_string(t) + " ℃");
      stList.vecItemData.push_back(t);
    }
  };
  temperatures(274, 0, 70);
  temperatures(275, 0, 70);
  temperatures(277, -20, 30);
  temperatures(278, -20, 30);
  At(279).vecItems = {"IDS_ELC_PTZ_SWITCH_OFF", "IDS_STR_SCREENWIPER_ONCE", "IDS_STR_SCREENWIPER_CONT"};
  At(280).vecItems = {"IDS_ELC_PTZ_SWITCH_OFF", "IDS_ELC_PTZ_SWITCH_ON", "IDS_STR_AUTO_CTRL"};
  // Starts both devices in the automatic view, with thresholds shown and the manual switch hidden.
  // This stays in place if the camera reports no valid temperature entry.
  ApplyTemperatureMode(273, 0);
  ApplyTemperatureMode(276, 0);
  LoadAll();
}

// Sets a slider and its read-out together so the two cannot differ. The value is neither clamped
// nor posted; OnSlider does both for user input. The id must be in kSliders.
void CPtzElcController::SetSlider(int32_t nSliderId, int32_t nValue) {
  const tagSlider* pSlider = SliderOf(nSliderId);
  At(nSliderId).nValue = nValue;
  At(pSlider->nReadoutId).strText = std::to_string(nValue);
}

// Selects by the stored value instead of by index: in list 277, -5 degrees is index 15. A value
// the list does not hold leaves the earlier selection in place.
void CPtzElcController::SelectItemData(int32_t nListId, int32_t nData) {
  const std::vector<int32_t>& vecData = At(nListId).vecItemData;
  const auto it = std::find(vecData.begin(), vecData.end(), nData);
  if (it != vecData.end()) At(nListId).nValue = static_cast<int32_t>(it - vecData.begin());
}

// Shows a loaded switch value on its two radios. The key is the pair's on id; an off id or an
// unknown id matches nothing.
void CPtzElcController::ApplyPair(int32_t nOnId, int32_t nValue) {
  for (const tagElcPair& pair : ElcPairs()) {
    if (pair.nOnId != nOnId) continue;
    // Values other than on and off leave the pair as it was.
    if (nValue == 1 || nValue == 0) {
      SetChecked(pair.nOnId, nValue == 1);
      SetChecked(pair.nOffId, nValue == 0);
    }
  }
}

// Mode 1 frees the gain steps and mode 4 the brightness steps. In the other modes both groups are
// disabled, and the two are never enabled together.
void CPtzElcController::ApplyGainButtons(int32_t nMode) {
  Enable({7379, 7376, 7377, 7378}, nMode == 1);
  Enable({7380, 7382, 7383, 7384}, nMode == 4);
}

// Decides which of shutter (7139) and aperture (7140) can be moved: mode 1 frees both, 2 the
// shutter, 3 the aperture, 0 neither. Mode 4 is where loading and clicking differ: loading sets
// shutter off and aperture on, a click keeps both as they stand.
void CPtzElcController::ApplyExposureMode(int32_t nMode, bool bLoading) {
  if (bLoading) {
    Enable({7139}, nMode == 1 || nMode == 2);
    Enable({7140}, nMode == 1 || nMode == 3 || nMode == 4);
  } else if (nMode != 4) {
    // "Luminance" leaves the sliders as they are.
    Enable({7139}, nMode == 1 || nMode == 2);
    Enable({7140}, nMode == 1 || nMode == 3);
  }
  ApplyGainButtons(nMode);
}

void CPtzElcController::ApplyCompensation(bool bEnabled) { Enable({7381, 7388, 7389, 7390}, bEnabled); }

// Mode 0 disables strength and 2D level, mode 1 enables both, and other modes leave just the
// strength enabled.
void CPtzElcController::ApplyDenoise(int32_t nMode) {
  Enable({7366, 7271, 7367}, nMode != 0);
  Enable({7369, 7282, 7368}, nMode == 1);
}

// Sets which wide-dynamic parameters can be used and rebuilds the ratio list, whose length depends
// on the mode. Modes 0 and 1 disable the group and leave the ratio list and its selection
// untouched.
void CPtzElcController::ApplyWdr(int32_t nMode, int32_t nStoredRatio) {
  if (nMode <= 1) {
    Enable({7412, 7413, 7414, 7415, 7416, 7417, 7418, 7419}, false);
    return;
  }
  Enable({7412, 7413, 7414, 7415, 7418, 7419}, true);
  Enable({7416, 7417}, nMode != 2);
  // Mode 4 offers ratios 0 to 15, the other active modes 0 to 7. A stored 12 is therefore shown as
  // 12 in mode 4 and as 0 in mode 3. The stored value itself is not changed here, so going back to
  // mode 4 shows 12 again.
  const int32_t nLast = nMode == 4 ? 15 : 7;
  FillNumbers(7419, 0, nLast);
  At(7419).nValue = nStoredRatio >= 0 && nStoredRatio <= nLast ? nStoredRatio : 0;
}

// Swaps the manual switch and the two thresholds, since one of them applies at a time. Only mode 1
// is manual. An nModeList other than 273 is treated as the heater.
void CPtzElcController::ApplyTemperatureMode(int32_t nModeList, int32_t nMode) {
  const bool bManual = nMode == 1;
  if (nModeList == 273) {
    Show({7147, 7149}, bManual);
    Show({274, 7272, 275, 7273}, !bManual);
  } else {
    Show({7150, 7151}, bManual);
    Show({277, 7274, 278, 7275}, !bManual);
  }
}

// Copies channel 0 of the main block, and the fan and heater settings, onto the page. If the head
// or one of the two validity words is not 1, nothing changes, the temperature part included.
void CPtzElcController::LoadMain(const ElcMainBlock& stBlock) {
  const int32_t* pnWord = stBlock.anChannel[0];
  if (stBlock.nHead != 1 || pnWord[kMainValid] != 1 || pnWord[kMainValidSettings] != 1) return;
  ApplyPair(7142, pnWord[kDigitZoom]);
  ApplyPair(7113, pnWord[kBackLight]);
  ApplyPair(7115, pnWord[kAutoShutter]);
  ApplyPair(7129, pnWord[kFilter3D]);
  ApplyPair(7131, pnWord[kMirror]);
  ApplyPair(7133, pnWord[kReverse]);
  ApplyPair(7135, pnWord[kLongRestrict]);
  // A value outside 0 to 2 leaves the radios and the remembered value alone. The remembered value
  // is what OnLowLight goes back to when a schedule blocks the change.
  const int32_t nLowLight = pnWord[kLowLum];
  if (nLowLight >= 0 && nLowLight <= 2) {
    for (const tagRadio& radio : kLowLightRadios) SetChecked(radio.nId, radio.nValue == nLowLight);
    m_nRememberedLowLight = nLowLight;
  }
  const int32_t nBalance = pnWord[kWhiteBalance];
  // Reading has its own mapping, separate from the values the radios post: 2 and 3 both show as
  // 7119, and 5 shows as 7120. For other values the radios keep their state.
  const int32_t nBalanceRadio = nBalance == 0   ? 7117
                                : nBalance == 1 ? 7118
                                : nBalance == 2 || nBalance == 3 ? 7119
                                : nBalance == 5 ? 7120
                                                : 0;
  if (nBalanceRadio != 0) {
    for (const tagRadio& radio : kWhiteBalanceRadios) SetChecked(radio.nId, radio.nId == nBalanceRadio);
  }
  Enable({7136, 7137}, nBalance == 0);
  SetSlider(7136, pnWord[kRedGain]);
  SetSlider(7137, pnWord[kBlueGain]);
  SetSlider(7138, pnWord[kAcutance]);
  SetSlider(7139, pnWord[kShutterSpeed]);
  SetSlider(7140, pnWord[kIrisSpeed]);
  const int32_t nMode = pnWord[kExpMode];
  for (const tagRadio& radio : kExposureRadios) {
    // A mode outside 0 to 4 leaves the radios as they were, yet ApplyExposureMode below still runs
    // and disables both sliders and the step buttons.
    if (nMode >= 0 && nMode <= 4) SetChecked(radio.nId, radio.nValue == nMode);
  }
  ApplyExposureMode(nMode, true);
  // Values other than 1 count as entry 0. The result is kept so that OnInputFrequency can spot a
  // repeated choice and undo a cancelled one.
  m_nRememberedFrequency = pnWord[kInputFrequency] == 1 ? 1 : 0;
  At(7259).nValue = m_nRememberedFrequency;

  const ElcTemperatureEntry& stEntry = stBlock.astTemperature[0];
  // The temperature entry has its own validity word, so the settings above stay applied even when
  // this part is skipped.
  if (stEntry.nValid != 1) return;
  const struct {
    int32_t nDevice, nModeList, nOpenList, nCloseList, nSwitchOn;
  } kHousing[] = {{kFanDevice, 273, 274, 275, 7147}, {kHeaterDevice, 276, 277, 278, 7150}};
  for (const auto& housing : kHousing) {
    const int32_t* pnDevice = stEntry.anDevice[housing.nDevice];
    // Fan and heater are judged one by one, so an invalid fan entry does not keep the heater from
    // loading.
    if (pnDevice[kDeviceValid] != 1) continue;
    At(housing.nModeList).nValue = pnDevice[kWorkMode] == 1 ? 1 : 0;
    ApplyTemperatureMode(housing.nModeList, pnDevice[kWorkMode]);
    ApplyPair(housing.nSwitchOn, pnDevice[kManualSwitch]);
    // Thresholds arrive in degrees, not as list indexes, hence the lookup by item data.
    SelectItemData(housing.nOpenList, pnDevice[kOpenThreshold]);
    SelectItemData(housing.nCloseList, pnDevice[kCloseThreshold]);
  }
}

// Loads the switches and the two three-entry lists, where an index outside 0 to 2 clears the
// selection. An invalid head or channel leaves the page unchanged.
void CPtzElcController::LoadReplenish(const ElcReplenishBlock& stBlock) {
  const int32_t* pnWord = stBlock.anChannel[0];
  if (stBlock.nHead != 1 || pnWord[kReplenishValid] != 1) return;
  ApplyPair(7152, pnWord[kLowPowerConsumption]);
  ApplyPair(7154, pnWord[kDemist]);
  At(279).nValue = pnWord[kScreenWiper] >= 0 && pnWord[kScreenWiper] <= 2 ? pnWord[kScreenWiper] : -1;
  At(280).nValue = pnWord[kNightVision] >= 0 && pnWord[kNightVision] <= 2 ? pnWord[kNightVision] : -1;
}

// Copies the image settings of channel 0 onto the page. Each mode value also goes through its
// Apply method, so the dependent controls are enabled to match what was read.
void CPtzElcController::LoadImage(const ElcImageBlock& stBlock) {
  const int32_t* pnWord = stBlock.anChannel[0];
  if (stBlock.nHead != 1 || pnWord[kImageValid] != 1) return;
  // An index the list does not have selects nothing.
  auto select = [this](int32_t nListId, int32_t nIndex) {
    At(nListId).nValue = nIndex >= 0 && nIndex < static_cast<int32_t>(At(nListId).vecItems.size()) ? nIndex : -1;
  };
  select(232, pnWord[kDenoiseMode]);
  ApplyDenoise(pnWord[kDenoiseMode]);
  SetSlider(7271, pnWord[kDenoiseStrength]);
  SetSlider(7282, pnWord[kDenoise2DLevel]);
  SetSlider(7283, pnWord[kCurrentFrameWeight]);
  SetSlider(7284, pnWord[kReferenceFrameWeight]);
  ApplyPair(266, pnWord[kMotionAdaptive]);
  // Must be set before ApplyWdr, which selects this ratio in the list it rebuilds.
  m_nStoredRatio = pnWord[kWdrExposureRatio];
  select(229, pnWord[kWdrMode]);
  ApplyWdr(pnWord[kWdrMode], m_nStoredRatio);
  select(7413, pnWord[kWdrProbeLevel]);
  select(7415, pnWord[kWdrShadowLevel]);
  select(7417, pnWord[kWdrHighlightLevel]);
  // ApplyWdr has already made the selection for modes 2 and up. For 0 and 1 it returns early, so
  // the ratio is selected here from the list as it stands.
  if (pnWord[kWdrMode] <= 1) select(7419, m_nStoredRatio);
  select(227, pnWord[kLensFocusMode]);
  select(233, pnWord[kFocusLowLimit]);
  ApplyPair(7420, pnWord[kHighSensitivity]);
  ApplyPair(7422, pnWord[kExposureCompensation]);
  // A nonzero value enables the step buttons, although the radios above follow just 0 and 1.
  ApplyCompensation(pnWord[kExposureCompensation] != 0);
  ApplyPair(7392, pnWord[kBeidouSwitch]);
  select(228, pnWord[kDefogMode]);
  SetSlider(7285, pnWord[kDefogLevel]);
}

// Reads the sensor block and the three settings blocks independently. A block that cannot be read
// leaves its controls as they were, and the others still load.
void CPtzElcController::LoadAll() {
  CameraCore::ElcSensorBlock stSensor{};
  if (m_calls.fnGet(CameraCore::kElcSensorCommand, CameraCore::kElcSensorAssist, &stSensor, sizeof stSensor) == 0) {
    const int32_t anValues[] = {stSensor.nSensorWidth, stSensor.nSensorHeight, stSensor.nMinFocal,
                                stSensor.nMaxFocal, stSensor.nOffsetAngle};
    for (std::size_t i = 0; i < std::size(kSensorEdits); ++i) At(kSensorEdits[i]).strText = std::to_string(anValues[i]);
  }
  auto pMain = std::make_unique<ElcMainBlock>();
  auto pReplenish = std::make_unique<ElcReplenishBlock>();
  auto pImage = std::make_unique<ElcImageBlock>();
  // The bits tell which blocks were read: 1 main, 2 replenish, 4 image. A mask of 5 means the
  // replenish block failed.
  const int32_t nMask = ReadElcBlocks(m_calls, *pMain, *pReplenish, *pImage);
  if ((nMask & 1) != 0) LoadMain(*pMain);
  if ((nMask & 2) != 0) LoadReplenish(*pReplenish);
  if ((nMask & 4) != 0) LoadImage(*pImage);
  // Hiding comes after loading because LoadMain can show the threshold lists again through
  // ApplyTemperatureMode.
  if (m_nDeviceType == kCompactDomeType) {
    for (int32_t nId : kHiddenOnCompactDome) At(nId).bShown = false;
  }
}

// Looks for the id among the on/off pairs first, then in the three radio groups; an id found
// nowhere is ignored. Checks are updated before posting, so a handler sees the new state.
void CPtzElcController::OnRadio(int32_t nId) {
  for (const tagElcPair& pair : ElcPairs()) {
    if (nId != pair.nOnId && nId != pair.nOffId) continue;
    const bool bOn = nId == pair.nOnId;
    SetChecked(pair.nOnId, bOn);
    SetChecked(pair.nOffId, !bOn);
    if (pair.nPostId == 7388) {
      // The compensation switch: on enables its step buttons, off disables them.
      ApplyCompensation(bOn);
    }
    // Uses the pair's post id: clicking 7423 posts 0 under 7388, not under its own id.
    Post(pair.nPostId, bOn ? 1 : 0);
    return;
  }
  if (const tagRadio* pRadio = RadioIn(kExposureRadios, nId)) {
    for (const tagRadio& radio : kExposureRadios) SetChecked(radio.nId, radio.nId == nId);
    ApplyExposureMode(pRadio->nValue, false);
    Post(7434, pRadio->nValue);
  } else if (const tagRadio* pBalance = RadioIn(kWhiteBalanceRadios, nId)) {
    // Compares ids, not values: 7118, 7120 and 7121 share the value 1 and would otherwise all be
    // checked.
    for (const tagRadio& radio : kWhiteBalanceRadios) SetChecked(radio.nId, radio.nId == nId);
    Enable({7136, 7137}, nId == 7121);
    Post(7117, pBalance->nValue);
  } else if (const tagRadio* pLow = RadioIn(kLowLightRadios, nId)) {
    for (const tagRadio& radio : kLowLightRadios) SetChecked(radio.nId, radio.nId == nId);
    OnLowLight(pLow->nValue);
  }
}

// On type 114 the choice is posted only when no schedule period is active, which takes the
// camera's own time and schedule to decide. If either read fails, nothing is posted. Other types
// post at once.
void CPtzElcController::OnLowLight(int32_t nMode) {
  if (m_nDeviceType == kPositioningDomeType) {
    ElcDeviceTime stTime{};
    std::vector<uint8_t> vecSchedule(kImageModeScheduleBytes);
    if (m_calls.fnGet(kDeviceTimeCommand, 0xFFFFFFFF, &stTime, sizeof stTime) != 0 ||
        m_calls.fnGet(kImageModeScheduleCommand, 0xFFFFFFFF, vecSchedule.data(), vecSchedule.size()) != 0) {
      return;
    }
    if (ImageModePeriodActive(vecSchedule.data(), vecSchedule.size(), stTime.anWord[3], stTime.anWord[4])) {
      // OnRadio has already checked the new radio, so the remembered one is checked again before
      // the message.
      for (const tagRadio& radio : kLowLightRadios) SetChecked(radio.nId, radio.nValue == m_nRememberedLowLight);
      Message("IDS_WARNING", "IDS_IMAGE_MODE_ALREADY_SET");
      return;
    }
  }
  Post(7156, nMode);
}

// Clamps the position to the slider's range, then shows and posts it. Position 300 on 7136 becomes
// 255 and goes out under 7264.
void CPtzElcController::OnSlider(int32_t nSliderId, int32_t nPosition) {
  const tagSlider* pSlider = SliderOf(nSliderId);
  if (pSlider == nullptr) return;
  const int32_t nValue = std::clamp(nPosition, pSlider->nMinimum, pSlider->nMaximum);
  SetSlider(nSliderId, nValue);
  Post(pSlider->nPostId, nValue);
}

// Ignores ids that are not lists and indexes outside the entries, then updates the dependent
// controls before posting.
void CPtzElcController::OnListChosen(int32_t nListId, int32_t nIndex) {
  if (m_mapControls.count(nListId) == 0 || At(nListId).eKind != eElcList) return;
  tagElcControl& stList = At(nListId);
  if (nIndex < 0 || nIndex >= static_cast<int32_t>(stList.vecItems.size())) return;
  stList.nValue = nIndex;
  switch (nListId) {
    case 7259:
      OnInputFrequency(nIndex);
      // Returns instead of breaking, because OnInputFrequency posts for itself, and only after the
      // user agrees. Falling through would post regardless of the answer.
      return;
    case 273:
    case 276:
      ApplyTemperatureMode(nListId, nIndex);
      break;
    case 232:
      ApplyDenoise(nIndex);
      break;
    case 229:
      ApplyWdr(nIndex, m_nStoredRatio);
      break;
    case 7419:
      // Remembers the ratio so that a later change of the wide-dynamic mode can select it again in
      // the rebuilt list.
      m_nStoredRatio = nIndex;
      break;
    default:
      break;
  }
  // The thresholds post their temperature, every other list its entry.
  Post(nListId, stList.vecItemData.empty() ? nIndex : stList.vecItemData[static_cast<std::size_t>(nIndex)]);
}

// Asks before changing the frequency; without an ask handler the answer counts as yes. Choosing
// the current entry again neither asks nor posts.
void CPtzElcController::OnInputFrequency(int32_t nIndex) {
  if (nIndex == m_nRememberedFrequency) return;
  const bool bConfirmed = m_fnAsk ? m_fnAsk("IDS_PROMPT", "IDS_DEVICE_SYS_TIP_02") : true;
  if (!bConfirmed) {
    // Cancel keeps the camera's frequency, and so does the list: it shows what the camera runs.
    At(7259).nValue = m_nRememberedFrequency;
    return;
  }
  m_nRememberedFrequency = nIndex;
  Post(7259, nIndex);
}

// A step button posts its group's id with its own step, so 7390 posts 4 under 7388. The page state
// does not change.
void CPtzElcController::OnButton(int32_t nButtonId) {
  for (const tagStep& step : kSteps) {
    if (step.nId == nButtonId) {
      Post(step.nPostId, step.nStep);
      return;
    }
  }
  if (nButtonId == 7269) {
    Post(7269, 1);
  } else if (nButtonId == 7148) {
    OnSaveSensor();
  }
}

// Stores the text as typed; it is checked when saved. The kind test keeps other controls, such as
// the caption labels, from being overwritten.
void CPtzElcController::SetEditText(int32_t nEditId, const std::string& strText) {
  if (m_mapControls.count(nEditId) != 0 && At(nEditId).eKind == eElcEdit) At(nEditId).strText = strText;
}

// Checks the five sensor edits together and writes them as one block, outside the post path and
// the writer's snapshots. One bad value stops the whole write.
void CPtzElcController::OnSaveSensor() {
  int32_t anValues[5];
  for (std::size_t i = 0; i < std::size(kSensorEdits); ++i) anValues[i] = EditInteger(Control(kSensorEdits[i]).strText);
  // Covers the first four values, which must be at least 1. The angle is tested apart because 0 is
  // valid there, so an empty angle edit is accepted as 0 while an empty size is refused.
  const bool bSizeBad = std::any_of(anValues, anValues + 4, [](int32_t n) { return n < 1; });
  if (bSizeBad || anValues[4] < 0 || anValues[4] > 359) {
    Message("IDS_ERROR", "IDS_ELC_PTZ_SENSORPARA_ERROR0");
    return;
  }
  CameraCore::ElcSensorBlock stBlock{};
  stBlock.nValid = 1;
  stBlock.nSensorWidth = anValues[0];
  stBlock.nSensorHeight = anValues[1];
  stBlock.nMinFocal = anValues[2];
  stBlock.nMaxFocal = anValues[3];
  stBlock.nOffsetAngle = anValues[4];
  if (m_calls.fnSet(kElcSensorWriteCommand, CameraCore::kElcSensorAssist, &stBlock, sizeof stBlock) != 0) {
    Message("IDS_ERROR", "IDS_ELC_PTZ_SENSORPARA_ERROR1");
  }
}

// Writes one value through the block writer. A result that was not sent, for an unknown id or an
// unchanged value, raises no message.
tagElcWriteResult CPtzElcController::OnValueChanged(int32_t nControlId, int32_t nValue) {
  const tagElcWriteResult stResult = WriteElcValue(nControlId, nValue, m_calls);
  if (nControlId == 7156) m_nRememberedLowLight = nValue;
  // A write the camera refused is told, not passed over: the page would show a value the camera
  // does not have.
  if (stResult.bSent && stResult.nResult != 0) Message("IDS_ERROR", "IDS_OPERFAILED");
  return stResult;
}

}  // namespace CameraLens
