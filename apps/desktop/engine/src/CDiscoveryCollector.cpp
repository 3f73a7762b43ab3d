#include "CDiscoveryCollector.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "MediaStreamFormat.h"

namespace Orvane {

namespace {

// Each check is a login and two reads; devices that do not answer hold a thread for the login's
// connect time-out, so a few threads check many devices within the round's bound.
constexpr std::size_t kDetailThreads = 8;
constexpr std::size_t kDetailQueue = CDiscoveryCollector::kChecksPerRound;
constexpr uint32_t kWaitSliceMs = 50;

std::string Lower(std::string strText) {
  std::transform(strText.begin(), strText.end(), strText.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return strText;
}

}  // namespace

CDiscoveryCollector::CDiscoveryCollector(IEngineObserver& observer)
    : m_observer(observer), m_worker(kDetailThreads, kDetailQueue) {}

CDiscoveryCollector::~CDiscoveryCollector() { Stop(); }

std::string CDiscoveryCollector::MacText(const Record& stRecord) {
  char acMac[32];
  std::snprintf(acMac, sizeof acMac, "%02X-%02X-%02X-%02X-%02X-%02X", stRecord[4], stRecord[5],
                stRecord[6], stRecord[7], stRecord[8], stRecord[9]);
  return acMac;
}

std::string CDiscoveryCollector::AddressText(const Record& stRecord) {
  const char* pszText = reinterpret_cast<const char*>(stRecord.data() + 10);
  return std::string(pszText, strnlen(pszText, 16));
}

bool CDiscoveryCollector::IsOnvifReply(const Record& stRecord) {
  const uint32_t dwOrigin = MediaStreamFormat::GetLE32(stRecord.data() + 84);
  return stRecord[0] == 0 && dwOrigin >= 1000 && dwOrigin <= 2000;
}

bool CDiscoveryCollector::IsListedKind(uint8_t byType) {
  return byType == 53 || byType == 86 || byType == 87 || byType == 88 || byType == 116 ||
         byType == 120 || byType == 121 || byType == 122 || (byType >= 167 && byType <= 172);
}

void CDiscoveryCollector::SetDetailCheck(DetailCheck fnCheck) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_fnCheck = std::move(fnCheck);
}

void CDiscoveryCollector::SetListener(std::function<void()> fnChanged) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_fnListener = std::move(fnChanged);
}

void CDiscoveryCollector::NotifyChanged() {
  m_observer.OnDiscoveryListChanged();
  std::function<void()> fnListener;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    fnListener = m_fnListener;
  }
  if (fnListener) fnListener();
}

int32_t CDiscoveryCollector::OnProbeReply(const uint8_t* pbyRecord, std::size_t nSize) {
  if (pbyRecord == nullptr) return 0;
  Record stRecord{};
  std::memcpy(stRecord.data(), pbyRecord, std::min(nSize, kRecordSize));
  const bool bOnvif = IsOnvifReply(stRecord);
  const std::string strKey = bOnvif ? Lower(AddressText(stRecord)) : MacText(stRecord);
  DetailCheck fnCheck;
  uint64_t qwRound = 0;
  std::shared_ptr<CTaskBatch> pBatch;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Record& stListed : m_vecList) {
      const bool bSame = bOnvif ? strcasecmp(AddressText(stListed).c_str(), strKey.c_str()) == 0
                                : MacText(stListed) == strKey;
      if (bSame) return 0;
    }
    if (bOnvif) {
      // A round checks at most kChecksPerRound replies; further ones get no check.
      if (!m_fnCheck || m_dwRoundChecks >= kChecksPerRound ||
          !m_setChecking.insert(strKey).second) {
        return 0;
      }
      ++m_dwRoundChecks;
      fnCheck = m_fnCheck;
      qwRound = m_qwRound;
      pBatch = m_pRoundBatch;
    } else if (stRecord[0] == 0 || IsListedKind(stRecord[0])) {
      m_vecList.push_back(stRecord);
    } else {
      return 0;
    }
  }
  if (!bOnvif) {
    NotifyChanged();
    return 0;
  }
  const bool bPosted = m_worker.Post(
      [this, fnCheck, stRecord, strKey, qwRound] {
        {
          std::lock_guard<std::mutex> guard(m_lock);
          if (qwRound != m_qwRound) return;
        }
        fnCheck(stRecord);
        std::lock_guard<std::mutex> guard(m_lock);
        if (qwRound == m_qwRound) m_setChecking.erase(strKey);
      },
      pBatch);
  if (!bPosted) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_setChecking.erase(strKey);
  }
  return 0;
}

std::vector<CDiscoveryCollector::Record> CDiscoveryCollector::List() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecList;
}

void CDiscoveryCollector::Append(const Record& stRecord) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecList.push_back(stRecord);
  }
  NotifyChanged();
}

void CDiscoveryCollector::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecList.clear();
  m_vecP2P.clear();
  m_setChecking.clear();
}

void CDiscoveryCollector::StartRound() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecList.clear();
  m_vecP2P.clear();
  m_setChecking.clear();
  ++m_qwRound;
  m_dwRoundChecks = 0;
  m_pRoundBatch = std::make_shared<CTaskBatch>();
}

bool CDiscoveryCollector::WaitRoundChecks(uint32_t dwTimeoutMs, const std::atomic<bool>* pbCancel) {
  std::shared_ptr<CTaskBatch> pBatch;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    pBatch = m_pRoundBatch;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeoutMs);
  for (;;) {
    if (pBatch->WaitFor(kWaitSliceMs)) return true;
    if ((pbCancel != nullptr && pbCancel->load()) || std::chrono::steady_clock::now() >= deadline) {
      return pBatch->Pending() == 0;
    }
  }
}

void CDiscoveryCollector::CancelChecks() {
  std::lock_guard<std::mutex> guard(m_lock);
  // The list stays; only checks that have not begun are dropped. The batch of the round ends as
  // the dropped tasks return at once.
  ++m_qwRound;
  m_setChecking.clear();
}

bool CDiscoveryCollector::AppendP2P(const std::string& strCloudId, const std::string& strVersion) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const P2PDevice& stDevice : m_vecP2P) {
      // A cloud id is one device whatever the letter case the search reports it in.
      if (strcasecmp(stDevice.strCloudId.c_str(), strCloudId.c_str()) == 0) return false;
    }
    m_vecP2P.push_back({strCloudId, strVersion});
  }
  NotifyChanged();
  return true;
}

std::vector<CDiscoveryCollector::P2PDevice> CDiscoveryCollector::P2PList() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecP2P;
}

void CDiscoveryCollector::Stop() { m_worker.Stop(); }

}  // namespace Orvane
