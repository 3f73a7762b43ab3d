/*
 * Moves the server settings between the page's fields and the working copy of the network block in
 * CConfigStore. ServerFields and ServerGroups read what the page shows, and the Set functions
 * write single edits straight into that working copy without sending it. List positions are
 * translated to stored intervals and back, and ports are clamped to 16 bits. CEmailAdvanced edits
 * its own copy of the e-mail part, which reaches the working copy only through Accept.
 */
#include "ServerPage.h"

#include <algorithm>
#include <cstring>

#include "ConfigStore.h"
#include "ControlText.h"

namespace NvrConfig {

namespace {

// Indexed by list position; the two functions that use it have the count 4 written out, so a new
// entry means changing them and SetNtpPosition too.
constexpr int32_t kNtpIntervals[] = {1, 6, 12, 24};
constexpr uint32_t kDeviceTypesWithNtp[] = {146, 148};

NetManagerStruct& Servers() { return CConfigStore::Instance().m_stNetManager.stWorking; }

template <std::size_t N>
std::string Field(const char (&acField)[N]) {
  return NvrCommon::BoundedText(acField, N);
}

// Clamps before narrowing: a bare cast would wrap 70000 to 4464.
uint16_t PortOf(int32_t nPort) { return static_cast<uint16_t>(nPort < 0 ? 0 : (nPort > 65535 ? 65535 : nPort)); }

}  // namespace

// Clears the whole field first, so no tail of a longer former text stays behind the new one, and
// keeps the last byte as terminator.
void StoreFieldText(char* pField, std::size_t fieldSize, const std::string& strText) {
  if (fieldSize == 0) return;
  std::memset(pField, 0, fieldSize);
  // With an 8-byte field and three 3-byte characters, length starts at 7, inside the third
  // character, and steps back to 6, which leaves two whole characters.
  std::size_t length = std::min(strText.size(), fieldSize - 1);
  // Back to the start of a character: never leave the lead bytes of one without its tail.
  if (length < strText.size())
    while (length > 0 && (static_cast<uint8_t>(strText[length]) & 0xC0) == 0x80) --length;
  std::memcpy(pField, strText.data(), length);
}

// Reads an optional sign and the digits up to the first other character: "80abc" gives 80. Text
// without digits gives 0 and asks for no rewrite, so an emptied edit field is not filled in;
// "99999" gives 65535 and "-5" gives 0, both with a rewrite.
int32_t ClampedPortOf(const std::string& strText, bool* pbRewrite) {
  std::size_t i = 0;
  bool bNegative = false;
  if (i < strText.size() && (strText[i] == '-' || strText[i] == '+')) bNegative = strText[i++] == '-';
  int64_t nValue = 0;
  bool bDigits = false;
  for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i) {
    bDigits = true;
    // Growth stops once the value is past 65535, so it never exceeds 655359 however many digits
    // follow.
    if (nValue <= 65535) nValue = nValue * 10 + (strText[i] - '0');
  }
  if (bNegative) nValue = -nValue;
  const int32_t nPort = nValue < 0 ? 0 : (nValue > 65535 ? 65535 : static_cast<int32_t>(nValue));
  if (pbRewrite != nullptr) *pbRewrite = bDigits && nPort != nValue;
  return nPort;
}

// Positions 0 to 3 stand for 5, 10, 15 and 20. A value in between falls to the lower step (12
// gives position 1), and one outside the list shows as position 0.
int32_t RegIntervalPosition(int32_t nStored) {
  const int32_t nPosition = nStored / 5 - 1;
  return nPosition >= 0 && nPosition <= 3 ? nPosition : 0;
}

int32_t RegIntervalOf(int32_t nPosition) { return nPosition * 5 + 5; }

// An interval that is not in the table shows as the first entry.
int32_t NtpIntervalPosition(int32_t nStored) {
  for (int32_t n = 0; n < 4; ++n)
    if (kNtpIntervals[n] == nStored) return n;
  return 0;
}

int32_t NtpIntervalOf(int32_t nPosition) { return nPosition >= 0 && nPosition < 4 ? kNtpIntervals[nPosition] : 1; }

tagServerFields ServerFields() {
  const NetManagerStruct& stServers = Servers();
  tagServerFields stFields;
  stFields.strCentre = Field(stServers.NetNMS.ManageHostAddress);
  stFields.strCentrePort = std::to_string(stServers.NetNMS.ManageHostPort);
  stFields.nRegPosition = RegIntervalPosition(stServers.NetNMS.AutoRegIntervals);
  stFields.strAlarm = Field(stServers.Ferrow.AlarmHostAddress);
  stFields.strAlarmPort = std::to_string(stServers.Ferrow.AlarmHostPort);
  stFields.strNtp = Field(stServers.NetNTP.NtpHostAddress);
  stFields.nNtpPosition = NtpIntervalPosition(stServers.NetNTP.AutoRegIntervals);
  stFields.strSmtp = Field(stServers.NetEML_1.SmtpServer);
  stFields.strAccount = Field(stServers.NetEML_1.SenderEmail);
  stFields.strPassword = Field(stServers.NetEML_1.SenderPassword);
  return stFields;
}

// The on/off state comes from the device's custom block, not from the network block that holds the
// addresses. The NTP group is shown if the board type matches an entry of kDeviceTypesWithNtp.
tagServerGroups ServerGroups() {
  const CConfigStore& store = CConfigStore::Instance();
  const DeviceCustomStruct& stCustom = store.m_stCustom.stWorking;
  tagServerGroups stGroups;
  stGroups.bCentre = stCustom.CMS.WorkMode != 0;
  stGroups.bAlarm = stCustom.AMS.WorkMode != 0;
  stGroups.bNtp = stCustom.NTP.WorkMode != 0;
  stGroups.bEmail = stCustom.Email.WorkMode != 0;
  for (uint32_t dwType : kDeviceTypesWithNtp) stGroups.bNtpShown |= store.DeviceInfo().stWorking.BoardType == dwType;
  return stGroups;
}

void SetServerText(eServerText eField, const std::string& strText) {
  NetManagerStruct& stServers = Servers();
  switch (eField) {
    case eServerText::eCentre:
      StoreFieldText(stServers.NetNMS.ManageHostAddress, sizeof stServers.NetNMS.ManageHostAddress, strText);
      // A new centre address also marks the protocol part valid with protocol 0; the other fields
      // have no such companion.
      stServers.NetCMSForProtocol.Valid = 1;
      stServers.NetCMSForProtocol.CMSProtocol = 0;
      break;
    case eServerText::eAlarm:
      StoreFieldText(stServers.Ferrow.AlarmHostAddress, sizeof stServers.Ferrow.AlarmHostAddress, strText);
      break;
    case eServerText::eNtp:
      StoreFieldText(stServers.NetNTP.NtpHostAddress, sizeof stServers.NetNTP.NtpHostAddress, strText);
      break;
    case eServerText::eSmtp:
      StoreFieldText(stServers.NetEML_1.SmtpServer, sizeof stServers.NetEML_1.SmtpServer, strText);
      break;
    case eServerText::eAccount:
      StoreFieldText(stServers.NetEML_1.SenderEmail, sizeof stServers.NetEML_1.SenderEmail, strText);
      break;
    case eServerText::ePassword:
      StoreFieldText(stServers.NetEML_1.SenderPassword, sizeof stServers.NetEML_1.SenderPassword, strText);
      break;
  }
}

void SetCentrePort(int32_t nPort) { Servers().NetNMS.ManageHostPort = PortOf(nPort); }
void SetAlarmPort(int32_t nPort) { Servers().Ferrow.AlarmHostPort = PortOf(nPort); }
// A position outside the list, such as -1, leaves the stored interval alone. The same holds for
// SetNtpPosition, where NtpIntervalOf alone would give 1.
void SetRegPosition(int32_t nPosition) {
  if (nPosition >= 0 && nPosition < 4) Servers().NetNMS.AutoRegIntervals = RegIntervalOf(nPosition);
}
void SetNtpPosition(int32_t nPosition) {
  if (nPosition >= 0 && nPosition < 4) Servers().NetNTP.AutoRegIntervals = NtpIntervalOf(nPosition);
}

// The command carries no settings, so edits held only in the working copy do not travel with it.
// The result is a text id for the message.
const char* SendTestEmail(NCL::ICiu& ciu, int32_t hUser) {
  constexpr uint32_t kTestEmail = 5;
  return ciu.DeviceControl(hUser, kTestEmail) == 0 ? "IDS_SENDEMAIL_TEST" : "IDS_OPERFAILED";
}

CEmailAdvanced::CEmailAdvanced() : m_stCopy(Servers().NetEML_1) {}

// The copy holds the mail password. A plain memset here could be optimised away, because the
// object is not read again.
CEmailAdvanced::~CEmailAdvanced() { explicit_bzero(&m_stCopy, sizeof m_stCopy); }

// A stored value outside 0 to 2 is shown as position 0.
int32_t CEmailAdvanced::AuthPosition() const {
  return m_stCopy.SmtpAuth >= 0 && m_stCopy.SmtpAuth <= 2 ? m_stCopy.SmtpAuth : 0;
}

int32_t CEmailAdvanced::TlsPosition() const { return m_stCopy.SmtpTLS == 0 ? 0 : 1; }

std::string CEmailAdvanced::PortText() const { return std::to_string(m_stCopy.SmtpPort); }

int32_t CEmailAdvanced::SetPortText(const std::string& strText, bool* pbRewrite) {
  const int32_t nPort = ClampedPortOf(strText, pbRewrite);
  m_stCopy.SmtpPort = PortOf(nPort);
  return nPort;
}

// Writes back the whole e-mail part, including server, account and password as they were at
// construction, so edits made to them through SetServerText in the meantime are replaced.
void CEmailAdvanced::Accept(int32_t nAuthPosition, int32_t nTlsPosition) {
  m_stCopy.SmtpAuth = nAuthPosition;
  m_stCopy.SmtpTLS = nTlsPosition;
  Servers().NetEML_1 = m_stCopy;
}

}  // namespace NvrConfig
