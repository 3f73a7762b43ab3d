/*
 * Keeps one command connection to the centre, sends the settings over it as an announcement and
 * stores the time from the answer. m_mutexControl guards the client, the settings and the last
 * answer; m_mutexClosed guards only the close flag, which the receive thread sets. Where both are
 * needed, m_mutexControl is taken first. Connect comes before Register, and Stop ends the
 * connection, at the latest from the destructor.
 */
#include "CRegisterClient.h"

#include <charconv>
#include <chrono>
#include <cstring>

#include "CPacketDeviceRegisterReply.h"
#include "CRegisterAnnouncement.h"

namespace DeviceSim {

namespace {

template <std::size_t N>
void CopySettingText(char (&acTarget)[N], const std::string& strText) {
  // One byte stays free for the terminator: with N = 256, a text of 300 bytes is cut to 255 and
  // the zero goes to index 255.
  std::size_t length = strText.size() < N - 1 ? strText.size() : N - 1;
  std::memcpy(acTarget, strText.data(), length);
  acTarget[length] = '\0';
}

// One right-aligned field of the centre time: spaces, then at least one digit.
bool ParseField(const char* pBegin, const char* pEnd, int& iValue) {
  while (pBegin < pEnd && *pBegin == ' ') ++pBegin;
  if (pBegin == pEnd) return false;
  // The number must reach the end of the field, so a space and a 3 give 3, while a 3 followed by a
  // space is refused.
  auto [pStop, error] = std::from_chars(pBegin, pEnd, iValue);
  return error == std::errc() && pStop == pEnd;
}

}  // namespace

CRegisterClient::CRegisterClient(const tagRegisterDeviceSettings& stSettings)
    : m_stSettings(stSettings) {
  m_client.SetAction(this);
}

CRegisterClient::~CRegisterClient() { Stop(); }

void CRegisterClient::SetSettings(const tagRegisterDeviceSettings& stSettings) {
  std::lock_guard<std::mutex> guard(m_mutexControl);
  m_stSettings = stSettings;
}

int CRegisterClient::Connect(const char* pszAddress, uint16_t wPort, uint32_t dwTimeoutMs) {
  std::lock_guard<std::mutex> guard(m_mutexControl);
  {
    // Cleared before the client starts: the new session may report a close as soon as it runs, and
    // clearing later would lose that report.
    std::lock_guard<std::mutex> closed(m_mutexClosed);
    m_bClosedByCentre = false;
  }
  return m_client.Start(pszAddress, wPort, dwTimeoutMs);
}

int CRegisterClient::Register(uint32_t dwTimeoutMs) {
  std::lock_guard<std::mutex> guard(m_mutexControl);
  CRegisterAnnouncement announcement;
  announcement.m_dwDeviceID = m_stSettings.dwDeviceID;
  CopySettingText(announcement.m_szDeviceIP, m_stSettings.strDeviceIP);
  CopySettingText(announcement.m_szDeviceMAC, m_stSettings.strDeviceMAC);
  announcement.m_dwDeviceCmdPort = m_stSettings.dwCommandPort;
  announcement.m_dwHTTPPort = m_stSettings.dwHttpPort;
  announcement.m_dwDeviceType = m_stSettings.dwDeviceType;
  CopySettingText(announcement.m_szDeviceVersion, m_stSettings.strDeviceVersion);
  announcement.m_dwDeviceMaxConnect = m_stSettings.dwMaxConnect;
  NWDeviceRegister::CPacketDeviceRegisterReply reply;
  int iResult = m_client.Call(&announcement, &reply, static_cast<int32_t>(dwTimeoutMs));
  // On failure the time and count from earlier answers stay as they were.
  if (iResult != 0) return iResult;
  // The length is bounded by the array, so a time that fills it without a terminator is not read
  // past its end.
  m_strCenterTime.assign(reply.m_szCenterTime, strnlen(reply.m_szCenterTime,
                                                       sizeof reply.m_szCenterTime));
  ++m_dwRegisteredCount;
  return 0;
}

// Takes no lock itself, because Connect, Register and Stop each lock m_mutexControl, which is not
// recursive. Each step gets the full dwTimeoutMs.
int CRegisterClient::Start(const char* pszAddress, uint16_t wPort, uint32_t dwTimeoutMs) {
  if (int iResult = Connect(pszAddress, wPort, dwTimeoutMs)) return iResult;
  int iResult = Register(dwTimeoutMs);
  if (iResult != 0) Stop();
  return iResult;
}

int CRegisterClient::Stop() {
  std::lock_guard<std::mutex> guard(m_mutexControl);
  return m_client.Stop();
}

bool CRegisterClient::IsConnected() const {
  std::lock_guard<std::mutex> guard(m_mutexControl);
  std::lock_guard<std::mutex> closed(m_mutexClosed);
  return m_client.IsInUse() && !m_bClosedByCentre;
}

bool CRegisterClient::WaitClosedByCentre(uint32_t dwTimeoutMs) {
  // Only the close lock is used, so Stop or Register can run during the wait. A close reported
  // earlier ends the wait at once.
  std::unique_lock<std::mutex> closed(m_mutexClosed);
  return m_cvClosed.wait_for(closed, std::chrono::milliseconds(dwTimeoutMs),
                             [this] { return m_bClosedByCentre; });
}

std::string CRegisterClient::CenterTime() const {
  std::lock_guard<std::mutex> guard(m_mutexControl);
  return m_strCenterTime;
}

uint32_t CRegisterClient::RegisteredCount() const {
  std::lock_guard<std::mutex> guard(m_mutexControl);
  return m_dwRegisteredCount;
}

int CRegisterClient::SessionDisconnect(NWCommunicationEngine::ICommandSession*) {
  // The session stays until Stop: a stop here, on its own receive thread, would wait for itself.
  {
    std::lock_guard<std::mutex> closed(m_mutexClosed);
    m_bClosedByCentre = true;
  }
  m_cvClosed.notify_all();
  return 0;
}

// Cuts the text at fixed places: "2027 3 7 9 5 3" gives 2027, 3, 7, 9, 5 and 3. tMoment is written
// only on success.
bool CRegisterClient::ParseCenterTime(const std::string& strText, std::time_t& tMoment) {
  if (strText.size() != 14) return false;
  // Year in four characters, then five fields of two.
  static constexpr std::size_t kFieldStart[] = {0, 4, 6, 8, 10, 12, 14};
  int aiField[6] = {};
  for (std::size_t i = 0; i < 6; ++i) {
    if (!ParseField(strText.data() + kFieldStart[i], strText.data() + kFieldStart[i + 1],
                    aiField[i])) {
      return false;
    }
  }
  std::tm stUtc{};
  // tm counts years from 1900 and months from 0, so 2027 and 3 become 127 and 2.
  stUtc.tm_year = aiField[0] - 1900;
  stUtc.tm_mon = aiField[1] - 1;
  stUtc.tm_mday = aiField[2];
  stUtc.tm_hour = aiField[3];
  stUtc.tm_min = aiField[4];
  stUtc.tm_sec = aiField[5];
  if (stUtc.tm_mon < 0 || stUtc.tm_mon > 11 || stUtc.tm_mday < 1 || stUtc.tm_mday > 31 ||
      stUtc.tm_hour > 23 || stUtc.tm_min > 59 || stUtc.tm_sec > 60) {
    return false;
  }
  // timegm takes the fields as UTC, so the machine's time zone does not shift the result.
  tMoment = timegm(&stUtc);
  return true;
}

}  // namespace DeviceSim
