/*
 * Translates the server page and its e-mail, GB28181 and Vedo dialogs to and from raw
 * configuration blocks, whose fields lie at fixed byte offsets. The page model reads and writes
 * the mirror's working copy directly, so what a setter stores shows up in the next View. The
 * dialog models instead hold their own copy of a record and change it in Accept, which leaves the
 * working copy alone. For e-mail the round trip is EmailRecord, the dialog model, then
 * SetEmailRecord.
 */
#include "ServerPageModel.h"

#include <algorithm>

#include "ServerPage.h"

namespace CameraConfig {

namespace NM = NetManagerPage;

namespace {

// Words of block 133 that switch the server groups.
constexpr std::size_t kSwitchEmail = 4 * 8, kSwitchCentre = 4 * 12, kSwitchAlarm = 4 * 14, kSwitchNtp = 4 * 16;

// View turns a stored value into its index here and SetProtocolItem turns the index back, so the
// order has to match the entries the page lists.
constexpr int32_t kProtocols[3] = {kProtocolNone, kProtocolVedo, kProtocolGb28181};
// Hours by list entry: entry 2 stores 12, and a stored 12 shows entry 2.
constexpr int32_t kNtpHours[4] = {1, 6, 12, 24};

// Returns a copy of exactly the block's declared size. A block that is empty or short in the
// mirror is filled up with zeros, so the dialogs can use fixed offsets without checking first.
std::vector<uint8_t> WorkingOrZeros(const CCameraMirror& mirror, eBlock eId) {
  std::vector<uint8_t> vecRecord = mirror.Working(eId);
  vecRecord.resize(BlockInfo(eId).dwSize, 0);
  return vecRecord;
}

void Overwrite(std::vector<uint8_t>& vecBytes) {
  std::fill(vecBytes.begin(), vecBytes.end(), uint8_t{0});
  // Keeps the zeroing from being dropped as a dead store before the memory goes.
  asm volatile("" : : "r"(vecBytes.data()) : "memory");
}

// The text into a fixed field, cut on a character boundary so that its zero always ends it.
void PutCut(std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t fieldSize, const std::string& strText) {
  // The first test has to come first: it keeps the subtraction in the second from wrapping below
  // zero. A field that does not fit entirely is skipped, not written in part.
  if (offset > vecBlock.size() || fieldSize > vecBlock.size() - offset) return;
  NvrConfig::StoreFieldText(reinterpret_cast<char*>(vecBlock.data() + offset), fieldSize, strText);
}

// Gives the first matching position. The caller picks the fallback: -1 for no selection, or a real
// entry as default.
int32_t ItemOf(const int32_t* pValues, int32_t nCount, int32_t nValue, int32_t nOtherwise) {
  for (int32_t i = 0; i < nCount; ++i)
    if (pValues[i] == nValue) return i;
  return nOtherwise;
}

}  // namespace

tagServerView CServerPageModel::View() const {
  const auto& vec = Working();
  tagServerView stView;
  stView.strCentre = GetText(vec, NetManager::kCentreServer, NetManager::kServerBytes);
  stView.strCentrePort = std::to_string(Get16(vec, NM::kCentrePort));
  stView.strAlarm = GetText(vec, NetManager::kAlarmServer, NetManager::kServerBytes);
  stView.strAlarmPort = std::to_string(Get16(vec, NM::kAlarmPort));
  stView.strNtp = GetText(vec, NM::kNtpServer, NetManager::kServerBytes);
  stView.strSmtp = GetText(vec, NM::kEmail + NM::kSmtpServer, NetManager::kServerBytes);
  stView.strAccount = GetText(vec, NM::kEmail + NM::kAccount, NetManager::kServerBytes);
  stView.strPassword = GetText(vec, NM::kEmail + NM::kPassword, NM::kPasswordBytes);
  stView.nRegItem = NvrConfig::RegIntervalPosition(Get32(vec, NM::kRegInterval));
  // An unknown protocol shows as no selection, but an unknown NTP interval shows the first entry.
  // A stored 5 hours therefore appears as 1 hour, while the block keeps 5 until SetNtpItem runs.
  stView.nProtocolItem = ItemOf(kProtocols, 3, Protocol(), -1);
  stView.nNtpItem = ItemOf(kNtpHours, 4, Get32(vec, NM::kNtpInterval), 0);
  stView.bPlatformButton = Protocol() == kProtocolVedo || Protocol() == kProtocolGb28181;
  return stView;
}

tagServerEnables CServerPageModel::Enables() const {
  const auto& vecCustom = m_tabs.Mirror().Working(eBlock::eCustom);
  // The values are positional: centre, alarm, NTP, then e-mail. That differs from the order of the
  // offsets in the block.
  return {Get32(vecCustom, kSwitchCentre) != 0, Get32(vecCustom, kSwitchAlarm) != 0, Get32(vecCustom, kSwitchNtp) != 0,
          Get32(vecCustom, kSwitchEmail) != 0};
}

bool CServerPageModel::SetText(eServerText eField, const std::string& strText) {
  auto& vec = Working();
  switch (eField) {
    // The namespace has to be spelled out, because inside this class the plain name finds the
    // member SetText and hides the free function.
    case eServerText::eCentre: return CameraConfig::SetText(vec, NetManager::kCentreServer, NetManager::kServerBytes, strText);
    case eServerText::eAlarm: return CameraConfig::SetText(vec, NetManager::kAlarmServer, NetManager::kServerBytes, strText);
    case eServerText::eNtp: return CameraConfig::SetText(vec, NM::kNtpServer, NetManager::kServerBytes, strText);
    case eServerText::eSmtp: return CameraConfig::SetText(vec, NM::kEmail + NM::kSmtpServer, NetManager::kServerBytes, strText);
    case eServerText::eAccount: return CameraConfig::SetText(vec, NM::kEmail + NM::kAccount, NetManager::kServerBytes, strText);
    case eServerText::ePassword: return CameraConfig::SetText(vec, NM::kEmail + NM::kPassword, NM::kPasswordBytes, strText);
  }
  return false;
}

// Stores the clamped port and returns that same number, so the caller can show what really went
// into the block instead of what was typed.
int32_t CServerPageModel::SetPort(std::size_t offset, const std::string& strText, bool* pbRewrite) {
  const int32_t nPort = NvrConfig::ClampedPortOf(strText, pbRewrite);
  Set16(Working(), offset, static_cast<uint16_t>(nPort));
  return nPort;
}

int32_t CServerPageModel::SetCentrePort(const std::string& strText, bool* pbRewrite) {
  return SetPort(NM::kCentrePort, strText, pbRewrite);
}

int32_t CServerPageModel::SetAlarmPort(const std::string& strText, bool* pbRewrite) {
  return SetPort(NM::kAlarmPort, strText, pbRewrite);
}

void CServerPageModel::SetRegItem(int32_t nItem) {
  // An entry out of range, such as the -1 of an empty selection, leaves the stored interval as it
  // is.
  if (nItem >= 0 && nItem < 4) Set32(Working(), NM::kRegInterval, NvrConfig::RegIntervalOf(nItem));
}

void CServerPageModel::SetNtpItem(int32_t nItem) {
  if (nItem >= 0 && nItem < 4) Set32(Working(), NM::kNtpInterval, kNtpHours[nItem]);
}

void CServerPageModel::SetProtocolItem(int32_t nItem) {
  if (nItem >= 0 && nItem < 3) Set32(Working(), NM::kProtocol, kProtocols[nItem]);
}

int32_t CServerPageModel::Protocol() const { return Get32(Working(), NM::kProtocol); }

const char* CServerPageModel::SendTestEmail(NCL::ICiu& ciu) const {
  // Just the login handle goes along; e-mail fields edited in the working copy are not passed with
  // the request.
  return NvrConfig::SendTestEmail(ciu, m_tabs.Device().hUser);
}

std::vector<uint8_t> CServerPageModel::EmailRecord() const {
  const auto& vec = Working();
  // The result has the full record length even when the block is too short to hold one; it is then
  // all zeros.
  std::vector<uint8_t> vecRecord(NM::kEmailBytes, 0);
  if (vec.size() >= NM::kEmail + NM::kEmailBytes)
    std::copy_n(vec.begin() + NM::kEmail, NM::kEmailBytes, vecRecord.begin());
  return vecRecord;
}

void CServerPageModel::SetEmailRecord(const std::vector<uint8_t>& vecRecord) {
  auto& vec = Working();
  // The record is replaced whole or not at all. A wrong length on either side leaves the working
  // copy unchanged.
  if (vecRecord.size() != NM::kEmailBytes || vec.size() < NM::kEmail + NM::kEmailBytes) return;
  std::copy(vecRecord.begin(), vecRecord.end(), vec.begin() + NM::kEmail);
}

CEmailAdvanceModel::CEmailAdvanceModel(std::vector<uint8_t> vecRecord) : m_vecRecord(std::move(vecRecord)) {
  // Brings the record to its full length, so the fixed offsets used below lie inside it whatever
  // the caller passed.
  m_vecRecord.resize(NM::kEmailBytes, 0);
}

// The e-mail record contains the account's password, so its bytes are zeroed before the memory is
// released.
CEmailAdvanceModel::~CEmailAdvanceModel() { Overwrite(m_vecRecord); }

int32_t CEmailAdvanceModel::AuthItem() const {
  const int32_t nType = Get32(m_vecRecord, NM::kAuthType);
  // A stored type outside 0..2 is shown as entry 0; the record itself keeps the old value until
  // Accept.
  return nType >= 0 && nType <= 2 ? nType : 0;
}

int32_t CEmailAdvanceModel::SecureItem() const { return Get32(m_vecRecord, NM::kSecure) != 0 ? 1 : 0; }

std::string CEmailAdvanceModel::PortText() const { return std::to_string(Get16(m_vecRecord, NM::kSmtpPort)); }

// Checks the text while it is being typed without touching the record; the port is stored in
// Accept.
int32_t CEmailAdvanceModel::OnPortChanged(const std::string& strText, bool* pbRewrite) const {
  return NvrConfig::ClampedPortOf(strText, pbRewrite);
}

void CEmailAdvanceModel::Accept(const std::string& strPort, int32_t nAuthItem, int32_t nSecureItem) {
  // The text is clamped again here, so the stored port does not depend on OnPortChanged having
  // been called for the last edit.
  Set16(m_vecRecord, NM::kSmtpPort, static_cast<uint16_t>(NvrConfig::ClampedPortOf(strPort, nullptr)));
  // A missing selection of -1 is stored as 0.
  Set32(m_vecRecord, NM::kAuthType, std::clamp(nAuthItem, 0, 2));
  Set32(m_vecRecord, NM::kSecure, nSecureItem == 1 ? 1 : 0);
}

CGb28181DialogModel::CGb28181DialogModel(const CCameraMirror& mirror)
    : m_vecRecord(WorkingOrZeros(mirror, eBlock::eGB28181)) {
  // An id counts when its leading word is nonzero; otherwise the dialog shows it empty, even if
  // old text is still in the field.
  const auto shownId = [&](std::size_t offset) {
    return Get32(m_vecRecord, offset) != 0 ? GetText(m_vecRecord, offset + Gb28181::kIdText, Gb28181::kIdTextBytes)
                                           : std::string();
  };
  m_stShown = {GetText(m_vecRecord, Gb28181::kPassword, Gb28181::kPasswordBytes), shownId(Gb28181::kDeviceId),
               shownId(Gb28181::kServerId),  shownId(Gb28181::kChannelIds),
               shownId(Gb28181::kAlarmInIds), shownId(Gb28181::kAlarmOutIds)};
  // Marks the record and its five ids valid for sending back. This must follow the reading above,
  // since shownId looks at the same words and would otherwise show ids that were loaded as not
  // valid.
  for (std::size_t offset : {std::size_t{0}, Gb28181::kDeviceId, Gb28181::kServerId, Gb28181::kChannelIds,
                             Gb28181::kAlarmInIds, Gb28181::kAlarmOutIds})
    Set32(m_vecRecord, offset, 1);
}

CGb28181DialogModel::~CGb28181DialogModel() {
  // The password sits both in the record and in the shown fields, so each needs its own clearing
  // step.
  Overwrite(m_vecRecord);
  std::fill(m_stShown.strPassword.begin(), m_stShown.strPassword.end(), '\0');
}

// Writes the texts alone. The valid words were already set by the constructor, so an id the user
// left empty is still marked valid.
void CGb28181DialogModel::Accept(const tagGb28181Fields& stFields) {
  PutCut(m_vecRecord, Gb28181::kPassword, Gb28181::kPasswordBytes, stFields.strPassword);
  const std::pair<std::size_t, const std::string*> aIds[] = {
      {Gb28181::kDeviceId, &stFields.strDeviceId},     {Gb28181::kServerId, &stFields.strServerId},
      {Gb28181::kChannelIds, &stFields.strChannelId},  {Gb28181::kAlarmInIds, &stFields.strAlarmInId},
      {Gb28181::kAlarmOutIds, &stFields.strAlarmOutId}};
  for (const auto& [offset, pText] : aIds) PutCut(m_vecRecord, offset + Gb28181::kIdText, Gb28181::kIdTextBytes, *pText);
}

CVedoDialogModel::CVedoDialogModel(const CCameraMirror& mirror) : m_vecRecord(WorkingOrZeros(mirror, eBlock::eVedo)) {}

tagVedoFields CVedoDialogModel::Shown() const {
  tagVedoFields stFields;
  stFields.strDeviceId = GetText(m_vecRecord, Vedo::kDeviceId, Vedo::kDeviceIdBytes);
  const int32_t nNat = Get32(m_vecRecord, Vedo::kNat);
  // The list runs opposite to the stored value: a stored 1 is entry 0 and a stored 0 is entry 1.
  // Anything else shows no selection, and Accept then stores 0 for it.
  stFields.nNatItem = nNat == 1 ? 0 : nNat == 0 ? 1 : -1;
  stFields.strAddress = GetText(m_vecRecord, Vedo::kHostAddress, Vedo::kHostAddressBytes);
  // The port has a 32-bit word of its own, of which the low 16 bits are shown; a stored 65537
  // appears as 1.
  stFields.strPort = std::to_string(static_cast<uint16_t>(Get32(m_vecRecord, Vedo::kHostPort) & 0xFFFF));
  return stFields;
}

// Returns nullptr on success, or the message key of the refusal. The port is parsed before the
// first write, so a refused input leaves the record as it was.
const char* CVedoDialogModel::Accept(const tagVedoFields& stFields) {
  // The port's leading decimal number; a text without digits is 0. A sign or a number past
  // 65535 is refused rather than stored as a port the platform cannot have.
  int64_t nPort = 0;
  std::size_t i = 0;
  const std::string& strPort = stFields.strPort;
  while (i < strPort.size() && strPort[i] == ' ') ++i;
  if (i < strPort.size() && (strPort[i] == '-' || strPort[i] == '+')) {
    // A minus directly before a digit is refused, so "-5" fails. A plus is skipped, making "+80"
    // 80, and a lone sign counts as 0.
    if (strPort[i] == '-' && i + 1 < strPort.size() && strPort[i + 1] >= '0' && strPort[i + 1] <= '9') return "IDS_VEDO_PORT_RANGE";
    ++i;
  }
  for (; i < strPort.size() && strPort[i] >= '0' && strPort[i] <= '9'; ++i) {
    nPort = nPort * 10 + (strPort[i] - '0');
    // Testing after each digit keeps the number small however long the text is. Parsing ends at
    // the first other character, so "80x" gives 80.
    if (nPort > 65535) return "IDS_VEDO_PORT_RANGE";
  }
  for (std::size_t offset : {std::size_t{0}, Vedo::kStorageValid, Vedo::kDeviceIdValid, Vedo::kNatValid}) Set32(m_vecRecord, offset, 1);
  PutCut(m_vecRecord, Vedo::kDeviceId, Vedo::kDeviceIdBytes, stFields.strDeviceId);
  Set32(m_vecRecord, Vedo::kNat, stFields.nNatItem == 0 ? 1 : 0);
  PutCut(m_vecRecord, Vedo::kHostAddress, Vedo::kHostAddressBytes, stFields.strAddress);
  Set32(m_vecRecord, Vedo::kHostPort, static_cast<int32_t>(nPort));
  return nullptr;
}

}  // namespace CameraConfig
