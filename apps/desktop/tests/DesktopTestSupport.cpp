/*
 * Fakes and helpers that let desktop tests drive the engine and then look at what it did.
 * TestCoreOptions hands the clock, player and observer to a core; as the core calls them, the
 * player and observer file what they receive in maps keyed by port or window. A test typically
 * blocks in WaitUntil on such a record, then reads a copy through the getters. One mutex per fake
 * guards its maps, so reports and reads may come from different threads. The remaining helpers
 * deal with time, ports and XML output.
 */
#include "DesktopTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "CXmlFile.h"

namespace DesktopTest {

// Changes the whole process, and tzset makes the C library take up the new TZ value. Call it
// before other threads start, since setenv may not run alongside readers of the environment.
void PinTimeZoneToUtc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

// The tm fields count years from 1900 and months from 0, and timegm ignores the local zone. For
// 1970-1-2 at midnight the fields are 70, 0 and 2, giving 86400.
int64_t UtcTime(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
  std::tm stTime{};
  stTime.tm_year = nYear - 1900;
  stTime.tm_mon = nMonth - 1;
  stTime.tm_mday = nDay;
  stTime.tm_hour = nHour;
  stTime.tm_min = nMinute;
  stTime.tm_sec = nSecond;
  return static_cast<int64_t>(timegm(&stTime));
}

uint16_t FreeLoopbackPort(int nSocketType) {
  const int hSocket = socket(AF_INET, nSocketType | SOCK_CLOEXEC, 0);
  sockaddr_in stAddress{};
  stAddress.sin_family = AF_INET;
  stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, which asks the kernel to choose a free one; getsockname then
  // reads back the choice.
  bind(hSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress);
  socklen_t nLength = sizeof stAddress;
  getsockname(hSocket, reinterpret_cast<sockaddr*>(&stAddress), &nLength);
  close(hSocket);
  return ntohs(stAddress.sin_port);
}

// The options keep only the addresses of the four objects, so the caller still owns them and must
// keep them alive while a core uses them.
Orvane::CoreOptions TestCoreOptions(const std::string& strDataRoot, Orvane::IClock& clock,
                                    Orvane::IPlayerLibrary& player, Orvane::IEngineObserver& observer,
                                    KestoPlatform::CSecretBox& secrets) {
  Orvane::CoreOptions options;
  options.strDataRoot = strDataRoot;
  options.pClock = &clock;
  options.pPlayer = &player;
  options.pObserver = &observer;
  options.pSecrets = &secrets;
  options.bWakeUpListener = false;
  options.bWorkerThreads = false;
  options.bOnlineCheck = false;
  return options;
}

bool WaitUntil(const std::function<bool()>& fnCondition, uint32_t dwTimeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeoutMs);
  while (!fnCondition()) {
    // Checks once more after the deadline, so a condition that came true during the last sleep
    // still counts. Even a timeout of 0 tests the condition at least once.
    if (std::chrono::steady_clock::now() > deadline) return fnCondition();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int32_t CRecordingPlayer::SetStreamOpenMode(int32_t nPort, int32_t nMode) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapCalls[nPort].push_back("mode " + std::to_string(nMode));
  return 1;
}

int32_t CRecordingPlayer::OpenStream(int32_t nPort, const uint8_t* pbyFileHeader, uint32_t dwSize,
                                     uint32_t dwBufferBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  // The size test comes first, so byte 3 is read only from a 19-byte header. Such an open with a
  // 4096-byte buffer is logged as "open 19 4096 header".
  const bool bTemplate = dwSize == 19 && pbyFileHeader != nullptr && pbyFileHeader[3] == 0xC6;
  m_mapCalls[nPort].push_back("open " + std::to_string(dwSize) + " " +
                              std::to_string(dwBufferBytes) + (bTemplate ? " header" : ""));
  m_mapOpen[nPort] = true;
  return 1;
}

int32_t CRecordingPlayer::Play(int32_t nPort, uintptr_t) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapCalls[nPort].push_back("play");
  return 1;
}

int32_t CRecordingPlayer::InputData(int32_t nPort, const uint8_t* pbyData, uint32_t dwLength) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Copies the bytes, so the caller may reuse its buffer. Feeding is not written to the call log,
  // which stays short enough to compare whole.
  m_mapFrames[nPort].emplace_back(pbyData, pbyData + dwLength);
  return 1;
}

int32_t CRecordingPlayer::CloseStream(int32_t nPort) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapCalls[nPort].push_back("close");
  m_mapOpen[nPort] = false;
  return 1;
}

int32_t CRecordingPlayer::SetRecordMarkCB(int32_t nPort, MP4PlayRecordMarkCallBack pfnCallBack) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Only the latest callback per port is kept. The recorder never invokes it; a test fetches it
  // and fires it itself.
  m_mapMark[nPort] = pfnCallBack;
  return 1;
}

std::vector<std::vector<uint8_t>> CRecordingPlayer::Frames(int32_t nPort) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapFrames.find(nPort);
  return it != m_mapFrames.end() ? it->second : std::vector<std::vector<uint8_t>>{};
}

std::size_t CRecordingPlayer::FrameCount(int32_t nPort) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapFrames.find(nPort);
  return it != m_mapFrames.end() ? it->second.size() : 0;
}

std::vector<std::string> CRecordingPlayer::Calls(int32_t nPort) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapCalls.find(nPort);
  return it != m_mapCalls.end() ? it->second : std::vector<std::string>{};
}

bool CRecordingPlayer::IsOpen(int32_t nPort) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapOpen.find(nPort);
  return it != m_mapOpen.end() && it->second;
}

MP4PlayRecordMarkCallBack CRecordingPlayer::RecordMarkCallBack(int32_t nPort) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapMark.find(nPort);
  return it != m_mapMark.end() ? it->second : nullptr;
}

// Drops only the frames; the call log, open flag and mark callback stay.
void CRecordingPlayer::Clear(int32_t nPort) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapFrames.erase(nPort);
}

void CEventObserver::OnLinkStatus(int32_t nWindow, int32_t nStatus) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapStatuses[nWindow].push_back(nStatus);
}

void CEventObserver::OnReconnectTip(int32_t nWindow, bool bShow) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (bShow) ++m_mapTips[nWindow];
}

void CEventObserver::OnRecordState(int32_t, bool, int32_t) {}

std::vector<int32_t> CEventObserver::Statuses(int32_t nWindow) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapStatuses.find(nWindow);
  return it != m_mapStatuses.end() ? it->second : std::vector<int32_t>{};
}

int32_t CEventObserver::LastStatus(int32_t nWindow) const {
  // Statuses takes m_lock itself, so locking here as well would deadlock on the non-recursive
  // mutex.
  const std::vector<int32_t> vecStatuses = Statuses(nWindow);
  return vecStatuses.empty() ? -1 : vecStatuses.back();
}

int32_t CEventObserver::TipsShown(int32_t nWindow) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapTips.find(nWindow);
  return it != m_mapTips.end() ? it->second : 0;
}

bool HaveXmlLint() { return access("/usr/bin/xmllint", X_OK) == 0; }

bool XmlLintAccepts(const std::string& strPath) {
  const std::string strCommand = "/usr/bin/xmllint --noout '" + strPath + "' 2>/dev/null";
  // A missing xmllint also gives a non-zero status, so ask HaveXmlLint first to tell that from a
  // malformed file.
  return std::system(strCommand.c_str()) == 0;
}

// An unreadable file and a root without children both give an empty result. Only direct children
// of the root become rows, and one without attributes still adds an empty row, so positions match
// the file.
std::vector<std::vector<std::pair<std::string, std::string>>> Rows(const std::string& strPath) {
  std::vector<std::vector<std::pair<std::string, std::string>>> vecRows;
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strPath, document) || document.RootElement() == nullptr) {
    return vecRows;
  }
  for (const TiXmlElement* pRow = document.RootElement()->FirstChildElement(); pRow != nullptr;
       pRow = pRow->NextSiblingElement()) {
    std::vector<std::pair<std::string, std::string>> vecRow;
    for (const TiXmlAttribute* pAttribute = pRow->FirstAttribute(); pAttribute != nullptr;
         pAttribute = pAttribute->Next()) {
      vecRow.emplace_back(pAttribute->Name(), pAttribute->Value());
    }
    vecRows.push_back(vecRow);
  }
  return vecRows;
}

}  // namespace DesktopTest
