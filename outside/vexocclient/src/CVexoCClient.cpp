/*
 * Keeps one background thread per client that watches the links of its channels and, with auto
 * update on, probes the added identifiers and reports their status. Other threads change the lists
 * under m_mutex, and the loop copies what it needs under that lock and then works on the copies,
 * so listener calls and connection attempts run without it. Start and Stop exclude each other
 * through m_threadMutex, while m_wakeMutex guards m_bStop and the sleep. An identifier's status is
 * reported only when it differs from the one last recorded.
 */
#include "CVexoCClient.h"

#include <algorithm>

#include "CProgramFolder.h"
#include "CVexoCChannel.h"
#include "VexoLog.h"
#include "VexoThread.h"
#include "VexoTransmitter.h"

namespace VexoC {

CClient::CClient(const VexoCClientListenerTable* pTable, void* pListener, std::shared_ptr<IClock> pClock)
    : m_pListener(pListener), m_pClock(pClock ? std::move(pClock) : SteadyClock()) {
  if (pTable != nullptr) m_table = *pTable;
}

CClient::~CClient() { Stop(); }

void CClient::SetLocalAddress(const std::string& strAddress) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_strLocalAddress = strAddress;
}

bool CClient::SetAuthorisation(std::vector<std::string> vecTexts, int32_t, int32_t) {
  for (const std::string& strText : vecTexts) {
    // All texts are measured before one is stored, so a refused call leaves the earlier ones in
    // place. 255 bytes pass, 256 do not.
    if (strText.size() > kMaxAuthorisationText) return false;
  }
  // Kept for a relay this library never reaches; never written anywhere.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_vecAuthorisation = std::move(vecTexts);
  return true;
}

void CClient::SetStatusListener(void* pListener) { m_pListener.store(pListener); }

bool CClient::Start() {
  std::lock_guard<std::mutex> lock(m_threadMutex);
  // The thread stays joinable until Stop has joined it, so a second start succeeds without a
  // second thread.
  if (m_thread.joinable()) return true;
  {
    std::lock_guard<std::mutex> wakeLock(m_wakeMutex);
    m_bStop = false;
  }
  m_bStatusPassWanted.store(true);
  m_thread = std::thread(&CClient::Loop, this);
  return true;
}

void CClient::Stop() {
  std::lock_guard<std::mutex> lock(m_threadMutex);
  if (!m_thread.joinable()) return;
  {
    // The flag changes under the mutex the loop waits with; otherwise the notification could fall
    // between the loop's test and its sleep and be lost until the next pass.
    std::lock_guard<std::mutex> wakeLock(m_wakeMutex);
    m_bStop = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void CClient::AddDeviceId(const std::string& strDeviceId) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::find(m_vecDeviceIds.begin(), m_vecDeviceIds.end(), strDeviceId) != m_vecDeviceIds.end()) {
      return;
    }
    m_vecDeviceIds.push_back(strDeviceId);
  }
  // A new identifier is reported at the thread's next pass.
  m_bStatusPassWanted.store(true);
  m_wake.notify_all();
}

std::string CClient::MapPath() {
  const std::string strPath = VexoDeviceDirectory::Path();
  if (!strPath.empty()) return strPath;
  return KestoPlatform::CProgramFolder::DataRoot() + "/config/VexoDevices.txt";
}

std::optional<VexoDeviceDirectory::Entry> CClient::LookUp(const std::string& strDeviceId) {
  return VexoDeviceDirectory::FindIn(MapPath(), strDeviceId);
}

void CClient::ReportRelayUnavailable(const std::string& strDeviceId) {
  VEXO_LOG("VexoCClient", "device %s is not in the device map; the relay service is unavailable",
           strDeviceId.c_str());
  ReportStatus(strDeviceId, 0);
}

void CClient::ReportStatus(const std::string& strDeviceId, int32_t nStatus) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapReported.find(strDeviceId);
    // The first status of an identifier has no entry and passes: 0, 0, 1 gives two reports. The
    // value is recorded even without a listener, so one set later hears only the next change.
    if (it != m_mapReported.end() && it->second == nStatus) return;
    m_mapReported[strDeviceId] = nStatus;
  }
  void* pListener = m_pListener.load();
  if (pListener != nullptr && m_table.pfnStatusChanged != nullptr) {
    m_table.pfnStatusChanged(pListener, strDeviceId.c_str(), nStatus);
  }
}

void CClient::AddChannel(const std::shared_ptr<CChannel>& pChannel) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::erase_if(m_vecChannels, [](const std::weak_ptr<CChannel>& p) { return p.expired(); });
  m_vecChannels.push_back(pChannel);
}

void CClient::StatusPass() {
  std::vector<std::string> vecIds;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    vecIds = m_vecDeviceIds;
  }
  for (const std::string& strId : vecIds) {
    const auto entry = LookUp(strId);
    if (!entry) {
      ReportStatus(strId, 0);
      continue;
    }
    // Online: its address accepts a connection (closed again at once).
    VexoTcpTransmitter probe;
    const bool bOnline = probe.connect(entry->strHost, entry->wPort, "", 0, 1000);
    probe.close();
    ReportStatus(strId, bOnline ? 1 : 0);
  }
}

void CClient::Loop() {
  IClock& clock = *m_pClock;
  uint64_t qwNextPassMs = clock.NowMs();
  uint64_t qwNextStatusMs = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m_wakeMutex);
      // Auto update is part of the condition because the wanted flag stays set while it is off;
      // the flag alone would end every wait at once and make the loop spin.
      clock.WaitUntil(lock, m_wake, qwNextPassMs,
                      [this] { return m_bStop || (m_bAutoUpdate.load() && m_bStatusPassWanted.load()); });
      if (m_bStop) return;
    }
    const uint64_t qwNowMs = clock.NowMs();
    std::vector<std::shared_ptr<CChannel>> vecChannels;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (const auto& pWeak : m_vecChannels) {
        if (auto pChannel = pWeak.lock()) vecChannels.push_back(std::move(pChannel));
      }
    }
    for (const auto& pChannel : vecChannels) pChannel->WatchLink(qwNowMs);
    // Drops the strong references before the probes, which may take long, so that a channel
    // released meanwhile is not kept alive by this list.
    vecChannels.clear();
    // The flag is cleared before the pass, so an identifier added during it raises the flag again
    // and gets a pass of its own.
    if (m_bAutoUpdate.load() && (m_bStatusPassWanted.exchange(false) || qwNowMs >= qwNextStatusMs)) {
      StatusPass();
      // Counted from the end of the pass: one that begins at 20000 and ends at 23000 makes the
      // next periodic check due at 33000.
      qwNextStatusMs = clock.NowMs() + kStatusPeriodMs;
    }
    // The next pass is due a period after this one began, on the clock: a clock that jumped past
    // it is answered by a pass at once.
    qwNextPassMs = qwNowMs + kKeepAlivePassMs;
  }
}

}  // namespace VexoC
