/*
 * Edits the PTZ settings in the working copy of the decoder block; nothing here sends them to the
 * device. Each channel has one record in the channel table and one in the action table, and
 * CPtzPageModel ignores channel numbers out of range. CPtzActionModel holds the state of one
 * channel's action settings: its cycle goes into the block directly, while type and number stay in
 * the model and reach the block through CPtzPageModel::SetAction. CPtzCycleModel turns a typed
 * number of minutes into seconds.
 */
#include "PtzPageModel.h"

#include <algorithm>
#include <cstdlib>

#include "PtzPage.h"

namespace CameraConfig {

namespace {

// An edit's leading decimal number (at most 255 characters read, no digits read as 0); numbers
// past the int32 range saturate, so they stay out of every range rather than wrap into one.
int64_t LeadingNumber(const std::string& strText) {
  const std::string strRead = strText.substr(0, 255);
  const char* psz = strRead.c_str();
  char* pEnd = nullptr;
  const long long nValue = std::strtoll(psz, &pEnd, 10);
  if (pEnd == psz) return 0;
  // strtoll already stops at its own limits; this narrows the result to one past the int32 range,
  // so "99999999999" gives 2147483648.
  return std::clamp<long long>(nValue, INT32_MIN - 1LL, INT32_MAX + 1LL);
}

std::size_t ChannelRecord(int32_t nChannel) { return Decoder::kChannels + Decoder::kChannelSize * static_cast<std::size_t>(nChannel); }
std::size_t ActionRecord(int32_t nChannel) { return Decoder::kActions + Decoder::kActionSize * static_cast<std::size_t>(nChannel); }
// ChannelRecord and ActionRecord compute offsets without a check, so a channel has to pass this
// test first.
bool IsChannel(int32_t nChannel) { return nChannel >= 0 && nChannel < static_cast<int32_t>(kMaxChannels); }

}  // namespace

CPtzPageModel::CPtzPageModel(CCameraTabModel& tabs) : m_tabs(tabs) { ReloadProtocols(); }

// Copies the valid names out of the protocol table. Skipped entries leave no gap, so an item
// number is a place in m_vecProtocols and not in the table: with entry 1 invalid, entry 2 becomes
// item 1.
void CPtzPageModel::ReloadProtocols() {
  m_vecProtocols.clear();
  const auto& vecTable = m_tabs.Mirror().Working(eBlock::ePtzProtocols);
  const int32_t nCount = std::clamp(Get32(vecTable, PtzProtocol::kCount), 0, PtzProtocol::kMaxEntries);
  for (int32_t i = 0; i < nCount; ++i) {
    const std::size_t entry = PtzProtocol::kEntries + PtzProtocol::kEntrySize * static_cast<std::size_t>(i);
    if (Get32(vecTable, entry + PtzProtocol::kValid) == 0) continue;
    m_vecProtocols.push_back(GetText(vecTable, entry + PtzProtocol::kName, PtzProtocol::kNameBytes));
  }
}

tagPtzPageView CPtzPageModel::Show(int32_t nChannel) const {
  tagPtzPageView stView;
  if (!IsChannel(nChannel)) return stView;
  const auto& vec = Decoder();
  const std::size_t record = ChannelRecord(nChannel);
  const std::string strName = GetText(vec, record + Decoder::kProtocol, Decoder::kProtocolBytes);
  // A protocol or baud rate missing from its list leaves that item at the view's initial value.
  auto it = std::find(m_vecProtocols.begin(), m_vecProtocols.end(), strName);
  if (it != m_vecProtocols.end()) stView.nProtocolItem = static_cast<int32_t>(it - m_vecProtocols.begin());
  stView.strAddress = StoredAddress(nChannel);
  const int32_t nBaud = Get32(vec, record + Decoder::kBaudRate);
  for (int32_t i = 0; i < 4; ++i)
    if (NvrConfig::kBaudRates[i] == nBaud) stView.nBaudItem = i;
  const std::size_t action = ActionRecord(nChannel);
  stView.bIdleOn = Get32(vec, action + Decoder::kActionPresent) == 1 && Get32(vec, action + Decoder::kActionUseable) == 1;
  return stView;
}

void CPtzPageModel::SetProtocol(int32_t nChannel, const std::string& strName) {
  if (!IsChannel(nChannel)) return;
  // Names come from the protocol table's 48-byte fields, so they always fit.
  CameraConfig::SetText(Decoder(), ChannelRecord(nChannel) + Decoder::kProtocol, Decoder::kProtocolBytes, strName);
}

bool CPtzPageModel::SetAddress(int32_t nChannel, const std::string& strText) {
  if (!IsChannel(nChannel)) return false;
  const int64_t nAddress = LeadingNumber(strText);
  // On false the stored address is unchanged, and StoredAddress still gives it as text.
  if (nAddress < 0 || nAddress > NvrConfig::kMaxPtzAddress) return false;
  Set32(Decoder(), ChannelRecord(nChannel) + Decoder::kAddress, static_cast<int32_t>(nAddress));
  return true;
}

std::string CPtzPageModel::StoredAddress(int32_t nChannel) const {
  return IsChannel(nChannel) ? std::to_string(Get32(Decoder(), ChannelRecord(nChannel) + Decoder::kAddress)) : std::string();
}

void CPtzPageModel::SetBaudItem(int32_t nChannel, int32_t nItem) {
  if (IsChannel(nChannel) && nItem >= 0 && nItem < 4)
    Set32(Decoder(), ChannelRecord(nChannel) + Decoder::kBaudRate, NvrConfig::kBaudRates[nItem]);
}

void CPtzPageModel::SetIdleItem(int32_t nChannel, int32_t nItem) {
  // The item number runs against the flag: item 0 stores 1, item 1 stores 0.
  if (IsChannel(nChannel) && (nItem == 0 || nItem == 1))
    Set32(Decoder(), ActionRecord(nChannel) + Decoder::kActionUseable, nItem == 0 ? 1 : 0);
}

// nIndex counts from 0; CPtzActionModel shows it plus one.
void CPtzPageModel::SetAction(int32_t nChannel, int32_t nAction, int32_t nIndex) {
  if (!IsChannel(nChannel)) return;
  Set32(Decoder(), ActionRecord(nChannel) + Decoder::kActionType, nAction);
  Set32(Decoder(), ActionRecord(nChannel) + Decoder::kActionIndex, nIndex);
}

// A channel out of range falls back to 0, so Record() stays inside the action table.
CPtzActionModel::CPtzActionModel(CCameraMirror& mirror, int32_t nChannel)
    : m_mirror(mirror), m_nChannel(IsChannel(nChannel) ? nChannel : 0) {
  const auto& vec = m_mirror.Working(eBlock::eDecoder);
  // Stores the cycle that was just read, which leaves the block as it was but picks the matching
  // period item.
  SetCustomCycle(Cycle());
  const int32_t nAction = Get32(vec, Record() + Decoder::kActionType);
  m_nType = nAction >= 0 && nAction <= 3 ? nAction : -1;
  // Widened before the addition, because INT32_MAX plus one would overflow an int32. The clamp
  // then gives 256 for it, and 1 for a stored index of -1.
  const int64_t nNumber = int64_t{Get32(vec, Record() + Decoder::kActionIndex)} + 1;
  m_nNumber = static_cast<int32_t>(std::clamp<int64_t>(nNumber, 1, 256));
}

std::size_t CPtzActionModel::Record() const { return ActionRecord(m_nChannel); }

int32_t CPtzActionModel::Cycle() const { return Get32(m_mirror.Working(eBlock::eDecoder), Record() + Decoder::kActionCycle); }

// Not clamped: a stored index of 299 gives "300" here while m_nNumber starts at 256.
std::string CPtzActionModel::NumberText() const {
  return std::to_string(int64_t{Get32(m_mirror.Working(eBlock::eDecoder), Record() + Decoder::kActionIndex)} + 1);
}

void CPtzActionModel::SelectPeriod(int32_t nItem) {
  if (nItem >= 0 && nItem <= kCustomItem) m_nPeriodItem = nItem;
}

// Writes the cycle at once, whereas SelectPeriod only remembers an item until Accept. A value
// equal to a preset selects that preset instead of the custom item.
void CPtzActionModel::SetCustomCycle(int32_t nSeconds) {
  Set32(m_mirror.Working(eBlock::eDecoder), Record() + Decoder::kActionCycle, nSeconds);
  m_nPeriodItem = kCustomItem;
  for (int32_t i = 0; i < 4; ++i)
    if (kCycles[i] == nSeconds) m_nPeriodItem = i;
}

void CPtzActionModel::CheckType(int32_t nType) {
  if (nType >= 0 && nType <= 3) m_nType = nType;
}

void CPtzActionModel::OnNumberTyped(int32_t nType, const std::string& strText, std::string* pstrRewrite) {
  if (nType < 0 || nType > 3) return;
  const int64_t nNumber = LeadingNumber(strText);
  const int32_t nMax = kMaxNumbers[nType];
  // Only a number within the type's own range selects the type. Outside it the number is clamped,
  // the corrected text goes to pstrRewrite and m_nType stays as it was.
  if (nNumber >= 1 && nNumber <= nMax) {
    m_nNumber = static_cast<int32_t>(nNumber);
    m_nType = nType;
    return;
  }
  m_nNumber = nNumber < 1 ? 1 : nMax;
  if (pstrRewrite != nullptr) *pstrRewrite = std::to_string(m_nNumber);
}

bool CPtzActionModel::Accept(const std::string& strNumberText) {
  if (m_nPeriodItem < 0) return false;
  // With the custom item nothing is written, as SetCustomCycle has already put the cycle into the
  // block.
  if (m_nPeriodItem < kCustomItem) Set32(m_mirror.Working(eBlock::eDecoder), Record() + Decoder::kActionCycle, kCycles[m_nPeriodItem]);
  if (m_nType >= 0) m_nNumber = static_cast<int32_t>(std::clamp<int64_t>(LeadingNumber(strNumberText), 1, 256));
  return true;
}

const char* CPtzCycleModel::Accept(const std::string& strMinutes) {
  const int64_t nMinutes = LeadingNumber(strMinutes);
  if (nMinutes < 1 || nMinutes > 60) return "IDS_PTZ_ACTION_CYCLE_RANGE";
  // "5" gives 300 seconds. A refused value returns the message key and leaves m_nSeconds alone.
  m_nSeconds = static_cast<int32_t>(nMinutes * 60);
  return nullptr;
}

}  // namespace CameraConfig
