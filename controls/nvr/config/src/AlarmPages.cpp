/*
 * Fills the alarm input, alarm output and exception pages from the store's working alarm
 * configuration and writes the user's choices straight back into it. Indices are range-checked
 * before they reach an array, so a bad one gives an unfilled view or no change. Names pass through
 * StoreAlarmName, which cuts them to the field before they are rendered, and
 * CConfigStore::WideNames() picks the wide or the narrow alias table. The mask boxes, PTZ
 * functions and snapshot settings work on values handed to them instead of on the store.
 */
#include "AlarmPages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ConfigStore.h"
#include "ControlText.h"
#include "RecordStream.h"

namespace NvrConfig {

namespace {

// The switches of the device's custom functions the alarm pages follow.
constexpr uint32_t kAdvancedAlarmSwitch = offsetof(DeviceCustomStruct, Alarm.WorkMode);
constexpr uint32_t kEmailSwitch = offsetof(DeviceCustomStruct, Email.WorkMode);
constexpr uint32_t kAlarmServerSwitch = offsetof(DeviceCustomStruct, AMS.WorkMode);

// Narrow names are UTF-8 text.
std::u16string Utf8ToUtf16(const std::string& strText) {
  std::u16string strResult;
  for (std::size_t n = 0; n < strText.size();) {
    const auto byLead = static_cast<unsigned char>(strText[n]);
    // The lead byte's top bits give the sequence length: 0xE4 >> 4 is 0xE, so three bytes. A stray
    // continuation byte such as 0xB8 matches no pattern and gives 0.
    const int nLength = byLead < 0x80 ? 1 : (byLead >> 5) == 0x6 ? 2 : (byLead >> 4) == 0xE ? 3 : (byLead >> 3) == 0x1E ? 4 : 0;
    // A bad lead byte or a sequence running past the end becomes one U+FFFD, and only one byte is
    // skipped, so decoding resumes at the very next byte.
    if (nLength == 0 || n + nLength > strText.size()) {
      strResult.push_back(u'\uFFFD');
      ++n;
      continue;
    }
    // The shifted mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four.
    char32_t cPoint = nLength == 1 ? byLead : byLead & (0x7F >> nLength);
    for (int k = 1; k < nLength; ++k) cPoint = (cPoint << 6) | (static_cast<unsigned char>(strText[n + k]) & 0x3F);
    if (cPoint >= 0x10000) {
      // Points above the 16-bit range become a surrogate pair: U+1F600 leaves 0xF600, whose upper
      // bits 0x3D give 0xD83D and lower bits 0x200 give 0xDE00.
      cPoint -= 0x10000;
      strResult.push_back(static_cast<char16_t>(0xD800 + (cPoint >> 10)));
      strResult.push_back(static_cast<char16_t>(0xDC00 + (cPoint & 0x3FF)));
    } else {
      strResult.push_back(static_cast<char16_t>(cPoint));
    }
    n += nLength;
  }
  return strResult;
}

// At most 20 units, never half a surrogate pair.
std::u16string CutName(const std::u16string& strName) {
  std::u16string strCut = strName.substr(0, kMaxNameUnits);
  // Only a name that was really shortened is checked: if the cut fell inside a pair, the lone high
  // surrogate goes too and 19 units remain.
  if (strName.size() > kMaxNameUnits && !strCut.empty() && strCut.back() >= 0xD800 && strCut.back() < 0xDC00)
    strCut.pop_back();
  return strCut;
}

// Works for both alias structures because they share these field names. pLattice must point to at
// least sizeof stName.Lattice bytes, since the whole field is copied whatever size was rendered.
template <typename TName>
void StoreRendering(TName& stName, const uint8_t* pLattice, uint32_t dwWidth, uint32_t dwHeight,
                    const LatticeFont& stFont) {
  std::memset(stName.Lattice, 0, sizeof stName.Lattice);
  std::memcpy(stName.Lattice, pLattice, sizeof stName.Lattice);
  stName.Width = static_cast<int32_t>(dwWidth);
  stName.Height = static_cast<int32_t>(dwHeight);
  stName.FontInfo.FontSize = stFont.m_nHeight;
  stName.FontInfo.FontStyle = stFont.m_nWeight;
  // Clearing first and copying at most one byte less than the field keeps the face name terminated
  // and leaves no tail of a longer earlier one.
  std::memset(stName.FontInfo.FontName, 0, sizeof stName.FontInfo.FontName);
  const std::string strFace = NvrCommon::BoundedText(stFont.m_szFaceName, sizeof stFont.m_szFaceName);
  std::memcpy(stName.FontInfo.FontName, strFace.data(), std::min(strFace.size(), sizeof stName.FontInfo.FontName - 1));
  stName.CharSet = stFont.m_byCharSet;
}

// Stores the name, then renders what was stored. Returns nullptr on success or a string key on
// refusal; after a refusal the new text stays stored while the bitmap, its size and the font
// fields keep their old values.
template <typename TName>
const char* Render(NCL::ICiu& ciu, TName& stName, const std::u16string& strName, const LatticeFont& stFont) {
  StoreAlarmName(stName, strName);
  // Read back from the field, so the picture shows the name as cut and not as typed.
  const std::string strText = NvrCommon::Utf16ToUtf8(AlarmNameOf(stName));
  // Rendered into a buffer of its own: a refused rendering leaves the stored one as it was.
  uint8_t abyLattice[sizeof stName.Lattice]{};
  uint32_t dwSize = 720;
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  if (ciu.StringToLattice(strText.c_str(), &stFont, abyLattice, &dwSize, &dwWidth, &dwHeight) != 0)
    return "IDS_SAVE_ERROR_005";
  StoreRendering(stName, abyLattice, dwWidth, dwHeight, stFont);
  return nullptr;
}

void SetBit(uint32_t& dwWord, uint32_t dwBit, bool bOn) { dwWord = bOn ? (dwWord | dwBit) : (dwWord & ~dwBit); }
// The bit work is done on an unsigned copy, so the top bit can be set or cleared without signed
// arithmetic.
void SetBit(int32_t& nWord, uint32_t dwBit, bool bOn) {
  auto dwWord = static_cast<uint32_t>(nWord);
  SetBit(dwWord, dwBit, bOn);
  nWord = static_cast<int32_t>(dwWord);
}

}  // namespace

std::u16string AlarmNameOf(const AliasNameStruct& stName) {
  return Utf8ToUtf16(NvrCommon::BoundedText(stName.Name, sizeof stName.Name));
}

// Stops at the first zero unit or at the end of the array, so a name that fills the field without
// a terminator is still read whole.
std::u16string AlarmNameOf(const AliasName1Struct& stName) {
  std::u16string strName;
  for (char16_t cUnit : stName.Name) {
    if (cUnit == 0) break;
    strName.push_back(cUnit);
  }
  return strName;
}

// The narrow field is limited twice: CutName allows 20 UTF-16 units, then the UTF-8 form must also
// fit in 20 bytes, which non-ASCII names reach much sooner.
void StoreAlarmName(AliasNameStruct& stName, const std::u16string& strName) {
  std::string strText = NvrCommon::Utf16ToUtf8(CutName(strName));
  // At most 20 bytes, cut before a character's lead byte.
  if (strText.size() > kMaxNameUnits) {
    // Seven three-byte characters make 21 bytes: bytes 20 and 19 are continuation bytes, byte 18
    // is a lead byte, so the text is cut to 18 bytes, six whole characters.
    std::size_t nCut = kMaxNameUnits;
    while (nCut > 0 && (static_cast<unsigned char>(strText[nCut]) & 0xC0) == 0x80) --nCut;
    strText.resize(nCut);
  }
  // The whole field is zeroed so that nothing of a longer old name remains. The copy relies on
  // Name holding at least kMaxNameUnits bytes.
  std::memset(stName.Name, 0, sizeof stName.Name);
  std::memcpy(stName.Name, strText.data(), strText.size());
}

// CutName is the only limit on this copy, so Name must hold at least kMaxNameUnits units.
void StoreAlarmName(AliasName1Struct& stName, const std::u16string& strName) {
  const std::u16string strCut = CutName(strName);
  std::memset(stName.Name, 0, sizeof stName.Name);
  std::copy(strCut.begin(), strCut.end(), stName.Name);
}

// The Render template is local to this source, so other code reaches it through these two
// overloads, one for each alias structure.
const char* RenderAlarmName(NCL::ICiu& ciu, AliasNameStruct& stName, const std::u16string& strName,
                            const LatticeFont& stFont) {
  return Render(ciu, stName, strName, stFont);
}
const char* RenderAlarmName(NCL::ICiu& ciu, AliasName1Struct& stName, const std::u16string& strName,
                            const LatticeFont& stFont) {
  return Render(ciu, stName, strName, stFont);
}

std::string AlarmChannelKey(int32_t nItem) { return ChannelKey(nItem); }

// The count comes from the device information and is limited to kMaxAlarmInputs, which keeps the
// indices accepted by Input() inside the array.
int32_t CAlarmInModel::InputCount() const {
  return ClampCount(m_store.DeviceInfo().stWorking.AlarmInChannels, kMaxAlarmInputs);
}

// The range check the other input methods rely on. Although the method is const, the pointer is
// writable and leads into the working configuration, so a write through it takes effect there at
// once.
AlarmInChannelStruct* CAlarmInModel::Input(int32_t nInput) const {
  return nInput >= 0 && nInput < InputCount() ? &m_store.m_stAlarm.stWorking.AlarmIn[nInput] : nullptr;
}

// An input out of range returns the view as constructed, before bValid is set; callers should test
// bValid before using the rest.
tagAlarmInView CAlarmInModel::View(int32_t nInput) const {
  tagAlarmInView stView;
  const AlarmInChannelStruct* pInput = Input(nInput);
  if (pInput == nullptr) return stView;
  const AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  stView.bValid = true;
  stView.strName = CConfigStore::WideNames() ? AlarmNameOf(stAlarm.AlarmInAlias_1[nInput])
                                             : AlarmNameOf(stAlarm.AlarmInAlias[nInput]);
  // Any stored type other than 1 is shown as entry 0.
  stView.nType = pInput->AlarmInType == 1 ? 1 : 0;
  stView.nArming = pInput->AlarmInChannelTime.State != 0 ? 1 : 0;
  stView.bArmingEnabled = CustomSwitch(kAdvancedAlarmSwitch) == 1;
  // The schedule needs both the advanced alarm switch at 1 and arming turned on.
  stView.bScheduleEnabled = stView.bArmingEnabled && stView.nArming != 0;
  const HandleExceptionStruct& stHandle = pInput->HandleException;
  // Any non-zero monitor mask counts as on; the page shows no difference between 1 and 6.
  stView.nScreen = stHandle.MonitorMask != 0 ? 1 : 0;
  stView.bScreenButton = stView.nScreen != 0;
  stView.bSound = (stHandle.HandleType & kLinkSound) != 0;
  stView.bRecord = (stHandle.HandleType & kLinkRecord) != 0;
  stView.bSnapshot = (stHandle.HandleType & kLinkSnapshot) != 0;
  stView.bAlarmOut = (stHandle.HandleType & kLinkAlarmOut) != 0;
  stView.bCentre = (stHandle.HandleType & kLinkCentre) != 0;
  stView.bPtz = (stHandle.HandleType & kLinkPtz) != 0;
  stView.bEmail = (stHandle.HandleType & kLinkEmail) != 0;
  stView.bEmailEnabled = CustomSwitch(kEmailSwitch) == 1;
  // Any non-zero switch value enables the centre box here, while the e-mail box above needs
  // exactly 1.
  stView.bCentreEnabled = CustomSwitch(kAlarmServerSwitch) != 0;
  return stView;
}

// Entries other than 0 and 1 are ignored, so a choice made here is one that View() can show again.
void CAlarmInModel::SelectType(int32_t nInput, int32_t nEntry) {
  if (AlarmInChannelStruct* pInput = Input(nInput); pInput != nullptr && (nEntry == 0 || nEntry == 1))
    pInput->AlarmInType = nEntry;
}

void CAlarmInModel::SelectArming(int32_t nInput, int32_t nEntry) {
  if (AlarmInChannelStruct* pInput = Input(nInput)) pInput->AlarmInChannelTime.State = nEntry != 0 ? 1 : 0;
}

// Replaces the whole monitor mask: with entry 1 chosen, a mask of 6 becomes 1.
void CAlarmInModel::SelectScreen(int32_t nInput, int32_t nEntry) {
  if (AlarmInChannelStruct* pInput = Input(nInput)) pInput->HandleException.MonitorMask = nEntry != 0 ? 1 : 0;
}

// Changes only the bits in dwBit; the input's other linkage bits keep their state.
void CAlarmInModel::SetLink(int32_t nInput, uint32_t dwBit, bool bOn) {
  if (AlarmInChannelStruct* pInput = Input(nInput)) SetBit(pInput->HandleException.HandleType, dwBit, bOn);
}

// Stores the text alone. The bitmap still shows the earlier name until RenderName succeeds.
void CAlarmInModel::TypeName(int32_t nInput, const std::u16string& strName) {
  if (Input(nInput) == nullptr) return;
  AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  if (CConfigStore::WideNames())
    StoreAlarmName(stAlarm.AlarmInAlias_1[nInput], strName);
  else
    StoreAlarmName(stAlarm.AlarmInAlias[nInput], strName);
}

// A null result means success, but it is also returned for an input out of range, where nothing
// was stored or rendered.
const char* CAlarmInModel::RenderName(NCL::ICiu& ciu, int32_t nInput, const std::u16string& strName,
                                      const LatticeFont& stFont) {
  if (Input(nInput) == nullptr) return nullptr;
  AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  const char* pszError = CConfigStore::WideNames()
                             ? RenderAlarmName(ciu, stAlarm.AlarmInAlias_1[nInput], strName, stFont)
                             : RenderAlarmName(ciu, stAlarm.AlarmInAlias[nInput], strName, stFont);
  // The input's entry of the title-font table follows a rendering that succeeded.
  if (pszError == nullptr) m_store.m_astAlarmInFonts[nInput] = stFont;
  return pszError;
}

// Takes the font from the alias structure in use, not from the title-font table; an input out of
// range gives a value-initialised font.
LatticeFont CAlarmInModel::NameFont(int32_t nInput) const {
  if (Input(nInput) == nullptr) return {};
  const AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  return CConfigStore::WideNames() ? FontOfName(stAlarm.AlarmInAlias_1[nInput]) : FontOfName(stAlarm.AlarmInAlias[nInput]);
}

// Entry 0 copies to every input, entry n to input n - 1, so entry 3 means index 2. Names and fonts
// live in other arrays and are not copied. An entry past the last input matches nothing.
void CAlarmInModel::Copy(int32_t nInput, int32_t nEntry) {
  const AlarmInChannelStruct* pSource = Input(nInput);
  const int32_t nTarget = nEntry - 1;
  if (pSource == nullptr || nEntry < 0 || nTarget == nInput) return;
  // Copied by value because the copy to all also writes over the source's own element.
  const AlarmInChannelStruct stSource = *pSource;
  for (int32_t c = 0; c < InputCount(); ++c)
    if (nTarget == -1 || c == nTarget) *Input(c) = stSource;
}

// Yields output numbers in rising order, leaving out those not marked valid. The pages work with
// positions in this list: with outputs 0, 2 and 3 valid, position 1 is output 2.
std::vector<int32_t> CAlarmOutModel::Outputs() const {
  std::vector<int32_t> vecOutputs;
  for (int32_t j = 0; j < kMaxAlarmOutputs; ++j)
    if (m_store.m_stAlarm.stWorking.AlarmOut[j].Valid != 0) vecOutputs.push_back(j);
  return vecOutputs;
}

// Turns a list position into its output. The list is built anew on each call, so a position refers
// to the outputs valid at that moment.
AlarmOutChannelStruct* CAlarmOutModel::Output(int32_t nPosition) const {
  const std::vector<int32_t> vecOutputs = Outputs();
  if (nPosition < 0 || nPosition >= static_cast<int32_t>(vecOutputs.size())) return nullptr;
  return &m_store.m_stAlarm.stWorking.AlarmOut[vecOutputs[nPosition]];
}

tagAlarmOutView CAlarmOutModel::View(int32_t nPosition) const {
  tagAlarmOutView stView;
  const AlarmOutChannelStruct* pOutput = Output(nPosition);
  if (pOutput == nullptr) return stView;
  // The index is in range because Output() has just accepted the same position.
  const int32_t nOutput = Outputs()[nPosition];
  const AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  stView.bValid = true;
  stView.strName = CConfigStore::WideNames() ? AlarmNameOf(stAlarm.AlarmOutAlias_1[nOutput])
                                             : AlarmNameOf(stAlarm.AlarmOutAlias[nOutput]);
  stView.nArming = pOutput->AlarmOutChannelTime.State == 1 ? 1 : 0;
  stView.bArmingEnabled = CustomSwitch(kAdvancedAlarmSwitch) == 1;
  stView.bScheduleEnabled = stView.bArmingEnabled && stView.nArming != 0;
  // The index in this table is the list entry: 300 shows as 0, 600 as 1, 0 as 2 and -2 as 3. Any
  // other delay also shows as 3 but with the minutes box, so 900 gives entry 3 and 15 minutes.
  static constexpr int32_t kFixed[] = {300, 600, 0, -2};
  const auto* pFixed = std::find(std::begin(kFixed), std::end(kFixed), pOutput->AlarmOutDelay);
  stView.nDelay = pFixed != std::end(kFixed) ? static_cast<int32_t>(pFixed - std::begin(kFixed)) : 3;
  stView.bMinutes = pFixed == std::end(kFixed);
  // Whole minutes only: a stored 90 shows as 1.
  stView.nMinutes = pOutput->AlarmOutDelay / 60;
  stView.bCopyRow = Outputs().size() > 1;
  return stView;
}

void CAlarmOutModel::SelectArming(int32_t nPosition, int32_t nEntry) {
  if (AlarmOutChannelStruct* pOutput = Output(nPosition)) pOutput->AlarmOutChannelTime.State = nEntry != 0 ? 1 : 0;
}

void CAlarmOutModel::SelectDelay(int32_t nPosition, int32_t nEntry) {
  // Must keep the order of the first three values of kFixed in View(), or a chosen delay would
  // come back as another entry.
  static constexpr int32_t kDelays[] = {300, 600, 0};
  // The custom entry stores nothing until minutes are typed.
  if (AlarmOutChannelStruct* pOutput = Output(nPosition); pOutput != nullptr && nEntry >= 0 && nEntry < 3)
    pOutput->AlarmOutDelay = kDelays[nEntry];
}

// Limits the number to 1 to 60 and stores it in seconds: 75 becomes 60 and is stored as 3600. The
// limited number is returned even when no output matches. Typing 5 stores 300, which View() then
// shows as the fixed entry 0.
int32_t CAlarmOutModel::TypeMinutes(int32_t nPosition, const std::string& strText) {
  // The limits are applied in 64 bits before narrowing, so a huge number ends at 60 and does not
  // wrap.
  const auto nMinutes = static_cast<int32_t>(std::clamp<int64_t>(LeadingNumber(strText.substr(0, 510)), 1, 60));
  if (AlarmOutChannelStruct* pOutput = Output(nPosition)) pOutput->AlarmOutDelay = nMinutes * 60;
  return nMinutes;
}

void CAlarmOutModel::TypeName(int32_t nPosition, const std::u16string& strName) {
  if (Output(nPosition) == nullptr) return;
  // The alias arrays are indexed by output number, so the list position has to be translated
  // first.
  const int32_t nOutput = Outputs()[nPosition];
  AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  if (CConfigStore::WideNames())
    StoreAlarmName(stAlarm.AlarmOutAlias_1[nOutput], strName);
  else
    StoreAlarmName(stAlarm.AlarmOutAlias[nOutput], strName);
}

// Gives null both on success and for a position out of range, like the input page's method.
const char* CAlarmOutModel::RenderName(NCL::ICiu& ciu, int32_t nPosition, const std::u16string& strName,
                                       const LatticeFont& stFont) {
  if (Output(nPosition) == nullptr) return nullptr;
  const int32_t nOutput = Outputs()[nPosition];
  AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  const char* pszError = CConfigStore::WideNames()
                             ? RenderAlarmName(ciu, stAlarm.AlarmOutAlias_1[nOutput], strName, stFont)
                             : RenderAlarmName(ciu, stAlarm.AlarmOutAlias[nOutput], strName, stFont);
  // The output's entry (by output number, not list position) follows a rendering that succeeded.
  if (pszError == nullptr) m_store.m_astAlarmOutFonts[nOutput] = stFont;
  return pszError;
}

LatticeFont CAlarmOutModel::NameFont(int32_t nPosition) const {
  if (Output(nPosition) == nullptr) return {};
  const int32_t nOutput = Outputs()[nPosition];
  const AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  return CConfigStore::WideNames() ? FontOfName(stAlarm.AlarmOutAlias_1[nOutput])
                                   : FontOfName(stAlarm.AlarmOutAlias[nOutput]);
}

// Entry 0 copies to all valid outputs, entry n to the one at list position n - 1: with outputs 0,
// 2 and 3, entry 2 is output 2. Names stay with their outputs.
void CAlarmOutModel::Copy(int32_t nPosition, int32_t nEntry) {
  const std::vector<int32_t> vecOutputs = Outputs();
  if (nPosition < 0 || nPosition >= static_cast<int32_t>(vecOutputs.size()) || nEntry < 0 ||
      nEntry > static_cast<int32_t>(vecOutputs.size()))
    return;
  const int32_t nSource = vecOutputs[nPosition];
  const int32_t nTarget = nEntry == 0 ? -1 : vecOutputs[nEntry - 1];
  if (nTarget == nSource) return;
  AlarmCfgStruct& stAlarm = m_store.m_stAlarm.stWorking;
  // A value copy, since the loop may write to the source element as well. The source is itself
  // valid, so its targets stay valid after the copy.
  const AlarmOutChannelStruct stSource = stAlarm.AlarmOut[nSource];
  for (int32_t nOutput : vecOutputs)
    if (nTarget == -1 || nOutput == nTarget) stAlarm.AlarmOut[nOutput] = stSource;
}

// Counts by the device information, not by the Valid flags that CAlarmOutModel follows, so here a
// box number is directly an output number.
int32_t CExceptionModel::OutputCount() const {
  return ClampCount(m_store.DeviceInfo().stWorking.AlarmOutChannels, kMaxAlarmOutputs);
}

HandleExceptionStruct* CExceptionModel::Handle(int32_t nType) const {
  return nType >= 0 && nType < kTypes ? &m_store.m_stAlarm.stWorking.SystemException[nType].HandleException : nullptr;
}

tagExceptionView CExceptionModel::View(int32_t nType) const {
  tagExceptionView stView;
  const HandleExceptionStruct* pHandle = Handle(nType);
  if (pHandle == nullptr) return stView;
  // The fourth type has no alarm centre or e-mail box; its bits stay as they are.
  stView.bCentreAndEmailShown = nType != 3;
  stView.bSound = (pHandle->HandleType & kLinkSound) != 0;
  stView.bPrompt = (pHandle->HandleType & kLinkPrompt) != 0;
  stView.bCentre = (pHandle->HandleType & kLinkCentre) != 0;
  stView.bEmail = (pHandle->HandleType & kLinkEmail) != 0;
  stView.bEmailEnabled = CustomSwitch(kEmailSwitch) == 1;
  stView.bCentreEnabled = CustomSwitch(kAlarmServerSwitch) == 1;
  stView.bOutputs = (pHandle->HandleType & kLinkAlarmOut) != 0;
  stView.nOutputCount = OutputCount();
  int32_t nChecked = 0;
  for (int32_t j = 0; j < stView.nOutputCount; ++j) {
    stView.abOutput[j] = (static_cast<uint32_t>(pHandle->AlarmOutChannelMask) & (1u << j)) != 0;
    nChecked += stView.abOutput[j] ? 1 : 0;
  }
  // With no outputs both counts are 0 and the box for all shows as checked.
  stView.bAll = nChecked == stView.nOutputCount;
  return stView;
}

void CExceptionModel::SetLink(int32_t nType, uint32_t dwBit, bool bOn) {
  if (HandleExceptionStruct* pHandle = Handle(nType)) SetBit(pHandle->HandleType, dwBit, bOn);
}

// Off clears the whole mask, on adds only the outputs present: with four outputs, 0x100 becomes
// 0x10F when turned on and 0 when turned off.
void CExceptionModel::SetAllOutputs(int32_t nType, bool bOn) {
  HandleExceptionStruct* pHandle = Handle(nType);
  if (pHandle == nullptr) return;
  if (!bOn) {
    pHandle->AlarmOutChannelMask = 0;
    return;
  }
  for (int32_t j = 0; j < OutputCount(); ++j) SetBit(pHandle->AlarmOutChannelMask, 1u << j, true);
}

void CExceptionModel::SetOutput(int32_t nType, int32_t nOutput, bool bOn) {
  if (HandleExceptionStruct* pHandle = Handle(nType); pHandle != nullptr && nOutput >= 0 && nOutput < OutputCount())
    SetBit(pHandle->AlarmOutChannelMask, 1u << nOutput, bOn);
}

// Keeps the mask beside the boxes, so bits at or above the box count survive even though no box
// shows them. nLimit must not exceed the size of m_abChecked, because the loops here and in
// ClickAll index by it.
CMaskBoxes::CMaskBoxes(uint32_t dwMask, int32_t nCount, int32_t nLimit, bool bAllFollowsBoxes)
    : m_dwMask(dwMask), m_nCount(ClampCount(nCount, nLimit)), m_nLimit(nLimit), m_bAllFollowsBoxes(bAllFollowsBoxes) {
  int32_t nChecked = 0;
  for (int32_t n = 0; n < m_nCount; ++n) {
    m_abChecked[n] = (dwMask & (1u << n)) != 0;
    nChecked += m_abChecked[n] ? 1 : 0;
  }
  // Zero boxes count as all checked, since 0 equals 0.
  m_bAll = nChecked == m_nCount;
}

// When the box for all follows the boxes, off empties the entire mask; otherwise only bits below
// the count change. With mask 0x30 and four boxes, off gives 0 in the first mode and leaves 0x30
// in the second.
void CMaskBoxes::ClickAll(bool bOn) {
  m_bAll = bOn;
  if (m_bAllFollowsBoxes) {
    for (int32_t n = 0; n < m_nCount; ++n) m_abChecked[n] = bOn;
    if (!bOn) {
      m_dwMask = 0;
      return;
    }
    for (int32_t n = 0; n < m_nCount; ++n) m_dwMask |= 1u << n;
    return;
  }
  // All boxes up to the limit take the state here, but the mask changes only for those below the
  // count.
  for (int32_t n = 0; n < m_nLimit; ++n) m_abChecked[n] = bOn;
  for (int32_t n = 0; n < m_nCount; ++n) SetBit(m_dwMask, 1u << n, bOn);
}

void CMaskBoxes::ClickItem(int32_t nItem, bool bOn) {
  if (nItem < 0 || nItem >= m_nCount) return;
  m_abChecked[nItem] = bOn;
  SetBit(m_dwMask, 1u << nItem, bOn);
  // In the other mode the box for all keeps its last state, whatever single boxes do.
  if (m_bAllFollowsBoxes)
    m_bAll = std::all_of(m_abChecked.begin(), m_abChecked.begin() + m_nCount, [](bool bChecked) { return bChecked; });
}

std::vector<tagScreenBox> ScreenBoxes(uint32_t dwBoardType, int32_t nSpotOutputs) {
  if (dwBoardType == 146 || dwBoardType == 148) {
    std::vector<tagScreenBox> vecBoxes = {{3121, 0x01, true}};
    // The four boxes carry bits 0x02, 0x04, 0x08 and 0x10; with two spot outputs only the first
    // two get a true flag.
    for (int32_t n = 0; n < 4; ++n) vecBoxes.push_back({305 + n, 0x02u << n, n < nSpotOutputs});
    return vecBoxes;
  }
  // The bits do not follow the row order here, so a mask has to be built from dwBit and not from
  // the box's position.
  return {{3121, 0x01, true}, {7087, 0x20, false}, {7088, 0x02, false}};
}

// Pairs boxes and checks by position and stops at the shorter list. With the first two boxes of
// the three-box list checked, the mask is 0x21.
uint32_t ScreenMaskOf(const std::vector<tagScreenBox>& vecBoxes, const std::vector<bool>& vecChecked) {
  uint32_t dwMask = 0;
  for (std::size_t n = 0; n < vecBoxes.size() && n < vecChecked.size(); ++n)
    if (vecChecked[n]) dwMask |= vecBoxes[n].dwBit;
  return dwMask;
}

// Only actions 1 to 3 have a number box, at place action - 1, and just that one is filled and
// enabled. Numbers shown start at 1 while stored indices start at 0.
tagPtzLinkageView PtzViewOf(const HandleExceptionStruct& stHandle, int32_t nChannel) {
  tagPtzLinkageView stView;
  if (nChannel < 0 || nChannel >= kMaxChannels) return stView;
  stView.nAction = stHandle.PtzAction[nChannel];
  if (stView.nAction >= 1 && stView.nAction <= 3) {
    // The index is the device's word: the number shown is worked out in 64 bits, so that the
    // largest index shows as the largest number instead of overflowing.
    stView.anNumbers[stView.nAction - 1] =
        static_cast<int32_t>(std::min<int64_t>(int64_t{stHandle.PtzIndex[nChannel]} + 1, INT32_MAX));
    stView.abEnabled[stView.nAction - 1] = true;
  }
  return stView;
}

// The stored index is left alone, so it reappears under the newly chosen action.
void SelectPtzAction(HandleExceptionStruct& stHandle, int32_t nChannel, int32_t nAction) {
  if (nChannel >= 0 && nChannel < kMaxChannels && nAction >= 0 && nAction <= 3) stHandle.PtzAction[nChannel] = nAction;
}

// The reverse of PtzViewOf: 300 is limited to 256 and stored as 255. The limited number is
// returned even if the channel is out of range and nothing was stored.
int32_t TypePtzNumber(HandleExceptionStruct& stHandle, int32_t nChannel, const std::string& strText) {
  const auto nNumber = static_cast<int32_t>(std::clamp<int64_t>(LeadingNumber(strText.substr(0, 512)), 1, 256));
  if (nChannel >= 0 && nChannel < kMaxChannels) stHandle.PtzIndex[nChannel] = nNumber - 1;
  return nNumber;
}

// A count outside 0 to 60 is dropped, not limited: typing 75 keeps the earlier count, and the
// return value tells the caller what is stored.
int32_t CSnapshotSettings::TypeCount(const std::string& strText) {
  const int64_t nValue = LeadingNumber(strText.substr(0, 510));
  if (nValue >= 0 && nValue <= 60) m_stCapture.CapPicCount = static_cast<int32_t>(nValue);
  return m_stCapture.CapPicCount;
}

// Accepts 0 to 30, wider than Confirm, so the 1 typed on the way to 15 is not refused.
int32_t CSnapshotSettings::TypeInterval(const std::string& strText) {
  const int64_t nValue = LeadingNumber(strText.substr(0, 510));
  if (nValue >= 0 && nValue <= 30) m_stCapture.CapPicIntervalTime = static_cast<int32_t>(nValue);
  return m_stCapture.CapPicIntervalTime;
}

// The interval matters only when more than one picture is taken. With a count of 3, an interval of
// 4 returns false and leaves the stored one untouched, while 20 is stored.
bool CSnapshotSettings::Confirm(const std::string& strInterval) {
  if (m_stCapture.CapPicCount <= 1) return true;
  const int64_t nValue = LeadingNumber(strInterval);
  if (nValue < 5 || nValue > 30) return false;
  m_stCapture.CapPicIntervalTime = static_cast<int32_t>(nValue);
  return true;
}

}  // namespace NvrConfig
