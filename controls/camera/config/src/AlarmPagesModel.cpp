/*
 * Keeps the state behind the alarm settings pages and their dialogs, working on byte offsets in
 * the working copy of the alarm block. The exception, alarm input and alarm output pages read the
 * selected record into m_stView; their setters write the record and then re-read it or update the
 * view alongside. The schedule, PTZ and snapshot dialogs edit private copies: a page hands one
 * out, and the edit reaches the block when the result comes back through the page's Set or Take
 * method. The custom-function block is only read here, to decide which controls are enabled.
 */
#include "AlarmPagesModel.h"

#include <algorithm>

#include "TitleLattice.h"

namespace CameraConfig {

namespace {

// A schedule is 4 leading bytes, then 288 bytes for each day: 48 columns of 6 bytes. Seven days
// therefore end at byte 4 + 7 * 288 = 2020.
constexpr std::size_t kScheduleSlots = 4, kSlotsPerDay = 288;
// The custom-function words the alarm pages read.
constexpr std::size_t kAdvancedAlarm = 16, kEmailLinkage = 32, kCentreUpload = 56;
// List position to exception type. Type 2 has no position, so position 2 means type 3 and a
// position must not be used as a record number.
constexpr int32_t kExceptionTypes[4] = {0, 1, 3, 4};

// Reads an optional sign and the digits after it, stopping at the first other character; text
// without digits gives 0. The value is capped at 1000000000 after each digit, so a very long
// number cannot overflow the 64-bit sum.
int64_t DecimalOf(const std::string& strText) {
  std::size_t i = 0;
  bool bNegative = false;
  if (i < strText.size() && (strText[i] == '-' || strText[i] == '+')) bNegative = strText[i++] == '-';
  int64_t nValue = 0;
  for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i)
    nValue = std::min<int64_t>(nValue * 10 + (strText[i] - '0'), 1000000000);
  return bNegative ? -nValue : nValue;
}

// The number is 1-based and padded to three digits: 1 gives IDS_ALARM_CHANNEL_001. Even an
// 11-character number fits, since the prefix has 18 characters and the buffer 32.
std::string ChannelKey(int32_t n) {
  char szKey[32];
  std::snprintf(szKey, sizeof szKey, "IDS_ALARM_CHANNEL_%03d", n);
  return szKey;
}

// Renders a name into a copy of the title entry; stored only when it rendered.
int32_t RenderName(CCameraTabModel& tabs, std::vector<uint8_t>& vecAlarm, std::size_t entry, const std::string& strName,
                   const LatticeFont& stFont, LatticeFont& stStoredFont) {
  return RenderNamedEntry(tabs.Link(), tabs.View(), vecAlarm, entry, strName, stFont, stStoredFont);
}

}  // namespace

// The boxes also define which flag bits a device may store, because ScreenDisplayFlags() filters
// by this list. Types 146 and 148 have bits 0x01 to 0x10; the others have 0x01, 0x02 and 0x20.
std::vector<tagDisplayBox> ScreenDisplayBoxes(int32_t nDeviceType) {
  if (nDeviceType == 146 || nDeviceType == 148) return {{0x01, 3121}, {0x02, 305}, {0x04, 306}, {0x08, 307}, {0x10, 308}};
  return {{0x01, 3121}, {0x02, 7088}, {0x20, 7087}};
}

// Drops the bits that have no box on this device: 0x24 becomes 0x04 for type 146 and 0x20 for a
// type outside the special pair.
uint8_t ScreenDisplayFlags(int32_t nDeviceType, uint8_t byFlags) {
  uint8_t byResult = 0;
  for (const auto& stBox : ScreenDisplayBoxes(nDeviceType))
    if (byFlags & stBox.byBit) byResult |= stBox.byBit;
  return byResult;
}

// ----- Arming schedule -------------------------------------------------------------------------

CArmingScheduleModel::CArmingScheduleModel(std::vector<uint8_t> vecRecord) : m_vecRecord(std::move(vecRecord)) {
  // Pads a short record with zeros and cuts a long one, so that Cell() and Paint() can index by
  // day and column without checking the size again.
  m_vecRecord.resize(AlarmIn::kScheduleSize, 0);
}

// Six equal bytes stand behind one cell and the first answers for them. Day 2, column 3 is read at
// 4 + 288 * 2 + 6 * 3 = 598; a position outside the 7 by 48 grid reads as 0.
uint8_t CArmingScheduleModel::Cell(int32_t nDay, int32_t nColumn) const {
  if (nDay < 0 || nDay > 6 || nColumn < 0 || nColumn > 47) return 0;
  return m_vecRecord[kScheduleSlots + kSlotsPerDay * nDay + 6 * nColumn];
}

// Writes all six bytes of the cell, because Cell() looks at the first one alone and the rest must
// agree with it. A paint value above 1 leaves the schedule unchanged.
void CArmingScheduleModel::Paint(int32_t nDay, int32_t nColumn) {
  if (nDay < 0 || nDay > 6 || nColumn < 0 || nColumn > 47 || m_nPaintValue > 1) return;
  std::fill_n(m_vecRecord.begin() + kScheduleSlots + kSlotsPerDay * nDay + 6 * nColumn, 6,
              static_cast<uint8_t>(m_nPaintValue));
}

// The pressed cell becomes the fixed corner for DragTo(). A press outside the grid returns before
// that and leaves the earlier anchor in place.
void CArmingScheduleModel::Press(int32_t nDay, int32_t nColumn) {
  if (nDay < 0 || nDay > 6 || nColumn < 0 || nColumn > 47) return;
  m_nAnchorDay = nDay;
  m_nAnchorColumn = nColumn;
  Paint(nDay, nColumn);
}

// Paints the whole rectangle between the anchor and this cell, in whichever direction the drag
// goes. It does not restore anything, so cells reached by a wider drag stay painted when the
// pointer comes back.
void CArmingScheduleModel::DragTo(int32_t nDay, int32_t nColumn) {
  if (m_nAnchorDay < 0 || m_nPaintValue > 1 || nDay < 0 || nDay > 6 || nColumn < 0 || nColumn > 47) return;
  for (int32_t d = std::min(nDay, m_nAnchorDay); d <= std::max(nDay, m_nAnchorDay); ++d)
    for (int32_t c = std::min(nColumn, m_nAnchorColumn); c <= std::max(nColumn, m_nAnchorColumn); ++c) Paint(d, c);
}

// ----- Exception page --------------------------------------------------------------------------

CExceptionPageModel::CExceptionPageModel(CCameraTabModel& tabs)
    : m_tabs(tabs), m_nOutputs(std::min<int32_t>(tabs.Device().byAlarmOutputs, 8)) {
  // The output count is already capped at 8 here, and ShowPosition() needs it to size the output
  // list.
  ShowPosition(0);
}

// Indexed by type, not by list position: type 3 lies at 51224 + 164 * 3 = 51716.
std::size_t CExceptionPageModel::Record() const { return 51224 + 164 * static_cast<std::size_t>(m_stView.nType); }

void CExceptionPageModel::ShowPosition(int32_t nPosition) {
  if (nPosition < 0 || nPosition > 3) return;
  const auto& vecAlarm = m_tabs.Mirror().Working(eBlock::eAlarm);
  const auto& vecCustom = m_tabs.Mirror().Working(eBlock::eCustom);
  m_stView.nPosition = nPosition;
  // Must be set before the first Record() call below, which computes its offset from nType;
  // otherwise the flags would come from the previously shown record.
  m_stView.nType = kExceptionTypes[nPosition];
  const auto dwFlags = static_cast<uint32_t>(Get32(vecAlarm, Record()));
  const bool bTypeThree = m_stView.nType == 3;
  m_stView.bEmailShown = m_stView.bCentreShown = !bTypeThree;
  // Type 3 is the one exception with a usable record linkage, and in exchange its e-mail and
  // centre choices are hidden.
  m_stView.bRecordEnabled = bTypeThree;
  m_stView.bRecord = dwFlags & AlarmIn::kRecord;
  m_stView.bSound = dwFlags & 0x002;
  m_stView.bPrompt = dwFlags & 0x100;
  m_stView.bCentre = dwFlags & 0x020;
  m_stView.bEmail = dwFlags & 0x080;
  m_stView.bEmailEnabled = Get32(vecCustom, kEmailLinkage) == 1;
  m_stView.bCentreEnabled = Get32(vecCustom, kCentreUpload) == 1;
  m_stView.bOutputs = (dwFlags & 0x010) != 0 && m_nOutputs > 0;
  m_stView.bOutputsShown = m_nOutputs > 0;
  const auto dwMask = static_cast<uint32_t>(Get32(vecAlarm, Record() + 12));
  m_stView.vecOutputs.assign(static_cast<std::size_t>(m_nOutputs), false);
  // With the output flag off the boxes show unchecked even where the stored mask has bits; the
  // mask itself is not changed by showing it.
  for (int32_t i = 0; i < m_nOutputs; ++i) m_stView.vecOutputs[i] = m_stView.bOutputs && (dwMask & (1u << i));
  // std::all_of is true for an empty list, so the bOutputs test is what keeps this false on a
  // device without outputs.
  m_stView.bAllOutputs = m_stView.bOutputs && std::all_of(m_stView.vecOutputs.begin(), m_stView.vecOutputs.end(), [](bool b) { return b; });
}

// Changes one bit of the flag word and leaves the others as stored, then rebuilds the view from
// the record.
void CExceptionPageModel::SetFlag(uint32_t dwBit, bool bOn) {
  auto& vecAlarm = m_tabs.Mirror().Working(eBlock::eAlarm);
  auto dwFlags = static_cast<uint32_t>(Get32(vecAlarm, Record()));
  dwFlags = bOn ? dwFlags | dwBit : dwFlags & ~dwBit;
  Set32(vecAlarm, Record(), static_cast<int32_t>(dwFlags));
  // Record linkage is held twice, as a flag bit and as the word at offset 4, and both have to
  // change together.
  if (dwBit == AlarmIn::kRecord) Set32(vecAlarm, Record() + 4, bOn ? 1 : 0);
  ShowPosition(m_stView.nPosition);
}

// Switching on starts with output 1 alone and switching off clears the mask, so an earlier choice
// of outputs is lost either way. The mask is written first because SetFlag() ends by re-reading
// the record into the view.
void CExceptionPageModel::SetOutputs(bool bOn) {
  auto& vecAlarm = m_tabs.Mirror().Working(eBlock::eAlarm);
  Set32(vecAlarm, Record() + 12, bOn ? 1 : 0);
  SetFlag(0x010, bOn);
}

// Changes the mask alone. Clearing the last output leaves flag 0x010 set, so the linkage stays on
// with nothing selected.
void CExceptionPageModel::SetOutput(int32_t nOutput, bool bOn) {
  if (nOutput < 0 || nOutput >= m_nOutputs) return;
  auto& vecAlarm = m_tabs.Mirror().Working(eBlock::eAlarm);
  auto dwMask = static_cast<uint32_t>(Get32(vecAlarm, Record() + 12));
  dwMask = bOn ? dwMask | (1u << nOutput) : dwMask & ~(1u << nOutput);
  Set32(vecAlarm, Record() + 12, static_cast<int32_t>(dwMask));
  ShowPosition(m_stView.nPosition);
}

// Builds a mask with one bit for each existing output: 4 outputs give (1 << 4) - 1 = 15. The whole
// word is replaced, which also drops bits above the output count.
void CExceptionPageModel::SetAllOutputs(bool bOn) {
  Set32(m_tabs.Mirror().Working(eBlock::eAlarm), Record() + 12, bOn ? static_cast<int32_t>((1u << m_nOutputs) - 1) : 0);
  ShowPosition(m_stView.nPosition);
}

// ----- PTZ linkage -----------------------------------------------------------------------------

CPtzLinkageModel::CPtzLinkageModel(std::vector<uint8_t> vecRecord) : m_vecRecord(std::move(vecRecord)) {
  // 2184 is also the length that PtzDialogRecord() hands out and TakePtzDialogRecord() insists on.
  m_vecRecord.resize(2184, 0);
  const int32_t nAction = Action();
  // The record counts from 0 and the remembered numbers from 1: action 2 with stored index 4 is
  // remembered as 5 in slot 1.
  if (nAction >= 1 && nAction <= 3) m_anRemembered[nAction - 1] = Index() + 1;
}

int32_t CPtzLinkageModel::Action() const { return Get32(m_vecRecord, AlarmIn::kPtzAction); }
int32_t CPtzLinkageModel::Index() const { return Get32(m_vecRecord, AlarmIn::kPtzIndex); }

// Choosing the current action again keeps its index; another action, or 0, resets it. The
// comparison has to come before the action is written, since Action() reads the same record.
void CPtzLinkageModel::ChooseAction(int32_t nAction) {
  if (nAction < 0 || nAction > 3) return;
  if (nAction == 0 || Action() != nAction) Set32(m_vecRecord, AlarmIn::kPtzIndex, 0);
  Set32(m_vecRecord, AlarmIn::kPtzAction, nAction);
}

// Returns the number the field should show, limited to 1..128, 1..6 or 1..16 for actions 1, 2 and
// 3. For action 2 a typed 9 becomes 6 and is stored as index 5; empty, zero or negative text
// becomes 1. The action word itself is not written.
int32_t CPtzLinkageModel::OnNumber(int32_t nAction, const std::string& strText) {
  if (nAction < 1 || nAction > 3) return 0;
  static constexpr int32_t kLimits[3] = {128, 6, 16};
  const int64_t nTyped = DecimalOf(strText);
  const int32_t nValue = nTyped >= 1 && nTyped <= kLimits[nAction - 1] ? static_cast<int32_t>(nTyped)
                                                                        : (nTyped > 0 ? kLimits[nAction - 1] : 1);
  Set32(m_vecRecord, AlarmIn::kPtzIndex, nValue - 1);
  m_anRemembered[nAction - 1] = nValue;
  return nValue;
}

// ----- Record linkage --------------------------------------------------------------------------

bool CRecordLinkageModel::AllCheckedAtStart() const {
  // With a channel count of 0 the comparison is 0 == 0 and the answer is true.
  int32_t nChecked = 0;
  for (int32_t c = 0; c < m_nChannelCount; ++c) nChecked += Checked(c) ? 1 : 0;
  return nChecked == m_nChannelCount;
}

// The limit is the fixed 16 and not m_nChannelCount, so bits for channels beyond the device's
// count can be changed here.
void CRecordLinkageModel::SetChannel(int32_t nChannel, bool bOn) {
  if (nChannel < 0 || nChannel >= 16) return;
  m_dwChannels = bOn ? m_dwChannels | (1u << nChannel) : m_dwChannels & ~(1u << nChannel);
}

// Touches the first m_nChannelCount bits; mask bits above them keep their value.
void CRecordLinkageModel::SetAll(bool bOn) {
  for (int32_t c = 0; c < m_nChannelCount; ++c) SetChannel(c, bOn);
}

// ----- Snapshot linkage ------------------------------------------------------------------------

bool CSnapLinkageModel::OnCount(int64_t nCount) {
  // A refused count returns false and leaves the last accepted one in place. Zero is accepted.
  if (nCount > 60 || nCount < 0) return false;
  m_nCount = static_cast<int32_t>(nCount);
  return true;
}

// Looser than Confirm(): 3 is accepted here, but with a count above 1 Confirm() turns down
// anything below 5.
bool CSnapLinkageModel::OnInterval(int64_t nInterval) {
  if (nInterval > 30 || nInterval < 0) return false;
  m_nInterval = static_cast<int32_t>(nInterval);
  return true;
}

// Returns null on success, else the message key with nothing changed. The interval matters only
// between several pictures, so with a count of 0 or 1 it is neither checked nor stored.
const char* CSnapLinkageModel::Confirm(int64_t nInterval) {
  if (m_nCount > 1) {
    if (nInterval < 5 || nInterval > 30) return "IDS_SNAPSHORT_PARAM_ERROR";
    m_nInterval = static_cast<int32_t>(nInterval);
  }
  // Bit 0 joins the mask on each successful confirmation, so the mask is not empty afterwards.
  m_dwChannels |= 1;
  return nullptr;
}

// ----- Alarm input page ------------------------------------------------------------------------

CAlarmInPageModel::CAlarmInPageModel(CCameraTabModel& tabs) : m_tabs(tabs) {
  const int32_t nInputs = std::min<int32_t>(tabs.Device().byAlarmInputs, 16);
  for (int32_t n = 1; n <= nInputs; ++n) m_stView.vecInputKeys.push_back(ChannelKey(n));
  // Select(-1) returns at once, so without inputs the view keeps its initial values.
  Select(nInputs > 0 ? 0 : -1);
}

// Rebuilds the view of one input from the working copy. Setters that change a linkage call it with
// the current input to bring the view back in line with the record.
void CAlarmInPageModel::Select(int32_t nInput) {
  if (nInput < 0 || nInput >= static_cast<int32_t>(m_stView.vecInputKeys.size())) return;
  m_stView.nSelected = nInput;
  const auto& vecAlarm = Alarm();
  const auto& vecCustom = m_tabs.Mirror().Working(eBlock::eCustom);
  const std::size_t record = Record();
  m_stView.strName = Utf8Of(GetWideText(vecAlarm, 71832 + Title::kSize * nInput + Title::kText, Title::kTextChars));
  m_stView.nType = Get32(vecAlarm, record + AlarmIn::kType);
  m_stView.bArming = m_stView.bScheduleEnabled = vecAlarm[record + AlarmIn::kArming] != 0;
  const auto dwHandle = static_cast<uint32_t>(Get32(vecAlarm, record + AlarmIn::kHandleType));
  m_stView.bRecord = dwHandle & AlarmIn::kRecord;
  m_stView.bSnapshot = m_stView.bSnapshotSetEnabled = dwHandle & AlarmIn::kSnapshot;
  m_stView.bOutput = dwHandle & AlarmIn::kOutput;
  m_stView.bCentre = dwHandle & AlarmIn::kCentre;
  m_stView.bPtz = m_stView.bPtzSetEnabled = dwHandle & AlarmIn::kPtz;
  m_stView.bEmail = dwHandle & AlarmIn::kEmail;
  // Screen linkage has no switch of its own in this view: it counts as on when any bit of the
  // monitor mask is set.
  m_stView.bScreen = m_stView.bScreenSetEnabled = Get32(vecAlarm, record + AlarmIn::kMonitorMask) != 0;
  m_stView.bArmingEnabled = Get32(vecCustom, kAdvancedAlarm) == 1;
  // bArming still shows the stored state; without the custom function just the schedule is locked.
  if (!m_stView.bArmingEnabled) m_stView.bScheduleEnabled = false;
  m_stView.bEmailEnabled = Get32(vecCustom, kEmailLinkage) == 1;
  m_stView.bCentreEnabled = Get32(vecCustom, kCentreUpload) != 0;
}

void CAlarmInPageModel::SetType(int32_t nType) {
  if (m_stView.nSelected < 0 || nType < 0 || nType > 1) return;
  Set32(Alarm(), Record() + AlarmIn::kType, nType);
  m_stView.nType = nType;
}

void CAlarmInPageModel::SetArming(bool bOn) {
  if (m_stView.nSelected < 0) return;
  Alarm()[Record() + AlarmIn::kArming] = bOn ? 1 : 0;
  m_stView.bArming = m_stView.bScheduleEnabled = bOn;
}

// Works on a single bit of the handle word so the other linkages survive, then refreshes the view
// through Select().
void CAlarmInPageModel::SetLinkage(uint32_t dwBit, bool bOn) {
  if (m_stView.nSelected < 0) return;
  auto& vecAlarm = Alarm();
  const std::size_t record = Record();
  auto dwHandle = static_cast<uint32_t>(Get32(vecAlarm, record + AlarmIn::kHandleType));
  dwHandle = bOn ? dwHandle | dwBit : dwHandle & ~dwBit;
  Set32(vecAlarm, record + AlarmIn::kHandleType, static_cast<int32_t>(dwHandle));
  // Switching on takes channel 1 or output 1; switching off keeps the masks for later.
  if (bOn && dwBit == AlarmIn::kRecord)
    Set32(vecAlarm, record + AlarmIn::kRecordMask, Get32(vecAlarm, record + AlarmIn::kRecordMask) | 1);
  // OR keeps what was chosen before: an output mask of 4 becomes 5, not 1.
  if (bOn && dwBit == AlarmIn::kOutput)
    Set32(vecAlarm, record + AlarmIn::kOutputMask, Get32(vecAlarm, record + AlarmIn::kOutputMask) | 1);
  Select(m_stView.nSelected);
}

// The mask doubles as the switch, so switching off forgets the chosen displays. Switching on
// writes 1 only into an empty mask and keeps a choice that already exists.
void CAlarmInPageModel::SetScreen(bool bOn) {
  if (m_stView.nSelected < 0) return;
  const std::size_t at = Record() + AlarmIn::kMonitorMask;
  if (!bOn) {
    Set32(Alarm(), at, 0);
  } else if (Get32(Alarm(), at) == 0) {
    Set32(Alarm(), at, 1);
  }
  Select(m_stView.nSelected);
}

uint8_t CAlarmInPageModel::ScreenFlags() const {
  if (m_stView.nSelected < 0) return 0;
  return ScreenDisplayFlags(m_tabs.Device().nDeviceType,
                            static_cast<uint8_t>(Get32(Alarm(), Record() + AlarmIn::kMonitorMask) & 0xFF));
}

// Replaces the whole 32-bit word, not just its low byte. If no permitted bit remains the word is
// 0, and Select() then shows screen linkage as off.
void CAlarmInPageModel::TakeScreenFlags(uint8_t byFlags) {
  if (m_stView.nSelected < 0) return;
  Set32(Alarm(), Record() + AlarmIn::kMonitorMask, ScreenDisplayFlags(m_tabs.Device().nDeviceType, byFlags));
  Select(m_stView.nSelected);
}

std::vector<uint8_t> CAlarmInPageModel::Schedule() const {
  if (m_stView.nSelected < 0) return {};
  return std::vector<uint8_t>(Alarm().begin() + Record() + AlarmIn::kSchedule,
                              Alarm().begin() + Record() + AlarmIn::kSchedule + AlarmIn::kScheduleSize);
}

// A schedule of another size is refused without a change, since copying a longer one would run
// into the fields behind it.
void CAlarmInPageModel::SetSchedule(const std::vector<uint8_t>& vecSchedule) {
  if (m_stView.nSelected < 0 || vecSchedule.size() != AlarmIn::kScheduleSize) return;
  std::copy(vecSchedule.begin(), vecSchedule.end(), Alarm().begin() + Record() + AlarmIn::kSchedule);
  Select(m_stView.nSelected);
}

// Count and interval lie at kCapture, outside the input records, and are shared by the inputs; the
// channel mask alone belongs to the selected one.
CSnapLinkageModel CAlarmInPageModel::SnapshotDialog() const {
  const std::size_t record = m_stView.nSelected < 0 ? 24 : Record();
  return CSnapLinkageModel(Get32(Alarm(), AlarmIn::kCapture + 4), Get32(Alarm(), AlarmIn::kCapture + 8),
                           static_cast<uint32_t>(Get32(Alarm(), record + AlarmIn::kSnapshotMask)));
}

// The count and interval written here therefore apply to the other inputs too.
void CAlarmInPageModel::TakeSnapshotDialog(const CSnapLinkageModel& dialog) {
  if (m_stView.nSelected < 0) return;
  Set32(Alarm(), Record() + AlarmIn::kSnapshotMask, static_cast<int32_t>(dialog.Channels()));
  Set32(Alarm(), AlarmIn::kCapture + 4, dialog.Count());
  Set32(Alarm(), AlarmIn::kCapture + 8, dialog.Interval());
}

// Sets the first two words to 1 in the copy handed out; the working copy stays as it was.
std::vector<uint8_t> CAlarmInPageModel::PtzDialogRecord() const {
  if (m_stView.nSelected < 0) return {};
  std::vector<uint8_t> vecRecord(Alarm().begin() + Record(), Alarm().begin() + Record() + 2184);
  Set32(vecRecord, 0, 1);
  Set32(vecRecord, 4, 1);
  return vecRecord;
}

// Copies back from kHandle onward, so the bytes before it keep their stored values whatever the
// dialog's copy holds there.
void CAlarmInPageModel::TakePtzDialogRecord(const std::vector<uint8_t>& vecRecord) {
  if (m_stView.nSelected < 0 || vecRecord.size() != 2184) return;
  std::copy(vecRecord.begin() + AlarmIn::kHandle, vecRecord.end(), Alarm().begin() + Record() + AlarmIn::kHandle);
}

// Returns -1 without a selection, else the rendering result. Select() runs only after 0, to show
// the name as it was stored.
int32_t CAlarmInPageModel::SetNameAndFont(const std::string& strName, const LatticeFont& stFont) {
  if (m_stView.nSelected < 0) return -1;
  const int32_t nResult = RenderName(m_tabs, Alarm(), 71832 + Title::kSize * m_stView.nSelected, strName, stFont,
                                     m_tabs.Mirror().m_astAlarmInFonts[m_stView.nSelected]);
  if (nResult == 0) Select(m_stView.nSelected);
  return nResult;
}

// ----- Alarm output page -----------------------------------------------------------------------

namespace {
// Hold times in seconds by entry index. Entry 3 has no value here: it stands for a typed number of
// minutes.
constexpr int32_t kHoldValues[3] = {300, 600, 0};
}

CAlarmOutPageModel::CAlarmOutPageModel(CCameraTabModel& tabs) : m_tabs(tabs) {
  // Outputs take their positions in order: a record without its flag ends the list.
  for (int32_t k = 0; k < 8 && Get32(Alarm(), 34968 + 2032 * static_cast<std::size_t>(k)) != 0; ++k)
    m_stView.vecOutputKeys.push_back(ChannelKey(k + 1));
  // A selection of -1 makes Show() and the setters return early, so no record offset is computed
  // for a missing output.
  m_stView.nSelected = m_stView.vecOutputKeys.empty() ? -1 : 0;
  Show();
}

// Reads the selected output's record into the view. The schedule starts at offset 8 and the arming
// byte follows its 2020 bytes.
void CAlarmOutPageModel::Show() {
  if (m_stView.nSelected < 0) return;
  const auto& vecAlarm = Alarm();
  const std::size_t record = Record();
  m_stView.strName = Utf8Of(GetWideText(vecAlarm, 85016 + Title::kSize * m_stView.nSelected + Title::kText, Title::kTextChars));
  m_stView.bArming = m_stView.bScheduleEnabled = vecAlarm[record + 8 + 2020] == 1;
  const int32_t nDelay = Get32(vecAlarm, record + 4);
  m_stView.nHoldEntry = 3;
  m_stView.bMinutesShown = true;
  for (int32_t i = 0; i < 3; ++i)
    if (kHoldValues[i] == nDelay) m_stView.nHoldEntry = i;
  // Entry 3 is the starting assumption until a fixed value matches: 600 gives entry 1, while 420
  // stays at entry 3 with 7 minutes. A delay of -2 also stays at entry 3 but hides the minutes.
  if (m_stView.nHoldEntry < 3 || nDelay == -2) m_stView.bMinutesShown = false;
  if (m_stView.bMinutesShown) m_stView.strMinutes = std::to_string(nDelay / 60);
  m_stView.bArmingEnabled = Get32(m_tabs.Mirror().Working(eBlock::eCustom), kAdvancedAlarm) == 1;
  if (!m_stView.bArmingEnabled) m_stView.bScheduleEnabled = false;
}

void CAlarmOutPageModel::SetArming(bool bOn) {
  if (m_stView.nSelected < 0) return;
  Alarm()[Record() + 8 + 2020] = bOn ? 1 : 0;
  m_stView.bArming = m_stView.bScheduleEnabled = bOn;
}

// Entry 3 writes no delay and offers the stored one in minutes, so coming from 600 the field
// starts at 10. The view is set here directly because Show() would match that 600 to entry 1
// again.
void CAlarmOutPageModel::SetHoldEntry(int32_t nEntry) {
  if (m_stView.nSelected < 0 || nEntry < 0 || nEntry > 3) return;
  m_stView.nHoldEntry = nEntry;
  m_stView.bMinutesShown = nEntry == 3;
  if (nEntry < 3) Set32(Alarm(), Record() + 4, kHoldValues[nEntry]);
  else m_stView.strMinutes = std::to_string(Get32(Alarm(), Record() + 4) / 60);
}

// Limits the minutes to 1..60, stores them as seconds and returns the text for the field. "90"
// comes back as "60" with 3600 stored, while "07" keeps its own spelling. Typing 5 stores 300,
// which the next Show() presents as entry 0.
std::string CAlarmOutPageModel::OnMinutes(const std::string& strText) {
  if (m_stView.nSelected < 0) return strText;
  const int64_t nTyped = DecimalOf(strText);
  const int32_t nMinutes = static_cast<int32_t>(std::clamp<int64_t>(nTyped, 1, 60));
  Set32(Alarm(), Record() + 4, nMinutes * 60);
  m_stView.strMinutes = nTyped == nMinutes ? strText : std::to_string(nMinutes);
  return m_stView.strMinutes;
}

std::vector<uint8_t> CAlarmOutPageModel::Schedule() const {
  if (m_stView.nSelected < 0) return {};
  return std::vector<uint8_t>(Alarm().begin() + Record() + 8, Alarm().begin() + Record() + 8 + AlarmIn::kScheduleSize);
}

// Takes a schedule of exactly kScheduleSize bytes, which keeps the copy from reaching the next
// output's record.
void CAlarmOutPageModel::SetSchedule(const std::vector<uint8_t>& vecSchedule) {
  if (m_stView.nSelected < 0 || vecSchedule.size() != AlarmIn::kScheduleSize) return;
  std::copy(vecSchedule.begin(), vecSchedule.end(), Alarm().begin() + Record() + 8);
  Show();
}

int32_t CAlarmOutPageModel::SetNameAndFont(const std::string& strName, const LatticeFont& stFont) {
  if (m_stView.nSelected < 0) return -1;
  const int32_t nResult = RenderName(m_tabs, Alarm(), 85016 + Title::kSize * m_stView.nSelected, strName, stFont,
                                     m_tabs.Mirror().m_astAlarmOutFonts[m_stView.nSelected]);
  if (nResult == 0) Show();
  return nResult;
}

}  // namespace CameraConfig
