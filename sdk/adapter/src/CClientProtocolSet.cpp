#include "CClientProtocolSet.h"

#include "AdapterLog.h"
#include "CProtocolSetOnvif.h"
#include "CProtocolSetPrivate.h"
#include "CProtocolSetRTSP.h"

namespace Adapter_ProtocolSet {

namespace {

constexpr int32_t kPrivate = PROTOCOL_INDEX_PRIVATE;
constexpr int32_t kOnvif = PROTOCOL_INDEX_ONVIF;
constexpr int32_t kRtsp = PROTOCOL_INDEX_RTSP;

// The ONVIF library first: it ends its RTSP streams through this interface while the RTSP set is
// still there, and the RTSP library last.
constexpr int32_t kStartStopOrder[] = {kOnvif, kPrivate, kRtsp};

bool IsProtocolIndex(int32_t nProtocol) { return nProtocol >= 0 && nProtocol <= 2; }

}  // namespace

CClientProtocolSet& CClientProtocolSet::Instance() {
  static CClientProtocolSet* s_pRegistry = new CClientProtocolSet();
  return *s_pRegistry;
}

int CClientProtocolSet::InsertProtocol(int32_t nIndex, const char* pszLibraryName) {
  if (pszLibraryName == nullptr) {
    ADAPTER_LOG_FAILED();
    return CLIENT_RESULT_BAD_ARGUMENT;
  }
  {
    std::lock_guard<std::mutex> guard(m_setsLock);
    if (m_anState[nIndex] == kStateCreated) {
      ADAPTER_LOG_FAILED();
      return CLIENT_RESULT_ALREADY_STARTED;
    }
    m_anState[nIndex] = kStateCreated;
  }
  std::shared_ptr<CClientProtocolBase> pSet;
  if (nIndex == kPrivate) {
    AdapterLog("Create CProtocolPrivate\n");
    auto pPrivate = std::make_shared<CProtocolSetPrivate>();
    pPrivate->Intialize(pszLibraryName);
    pSet = pPrivate;
  } else if (nIndex == kOnvif) {
    AdapterLog("Create CProtocolOnvif\n");
    auto pOnvif = std::make_shared<CProtocolSetOnvif>();
    pOnvif->Intialize(pszLibraryName);
    pSet = pOnvif;
  } else {
    AdapterLog("Create CProtocolRTSP\n");
    auto pRtsp = std::make_shared<CProtocolSetRTSP>();
    pRtsp->Intialize(pszLibraryName);
    pSet = pRtsp;
  }
  // A library that is not in the program folder leaves its set absent: calls routed to it answer
  // 1 rather than reaching a set with no functions.
  if (!pSet->IsLibraryLoaded()) return 0;
  std::lock_guard<std::mutex> guard(m_setsLock);
  m_apSet[nIndex] = std::move(pSet);
  return 0;
}

void CClientProtocolSet::RemoveSet(int32_t nIndex) {
  std::shared_ptr<CClientProtocolBase> pSet;
  {
    std::lock_guard<std::mutex> guard(m_setsLock);
    pSet = std::move(m_apSet[nIndex]);
  }
  // pSet goes here, outside the lock, or with the last call still holding it.
}

int32_t CClientProtocolSet::Start() {
  std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
  bool abCreatedNow[kProtocolCount] = {};
  abCreatedNow[kPrivate] = InsertProtocol(kPrivate, "KestoClientUnit") == 0;
  abCreatedNow[kOnvif] = InsertProtocol(kOnvif, "QWOnvifClient") == 0;
  abCreatedNow[kRtsp] = InsertProtocol(kRtsp, "Tessarin") == 0;
  {
    std::lock_guard<std::mutex> guard(m_setsLock);
    m_bStarted = true;
  }
  for (int32_t nIndex : kStartStopOrder) {
    std::shared_ptr<CClientProtocolBase> pSet;
    if (Acquire(nIndex, pSet) != 0) continue;
    int32_t nResult = pSet->Start();
    if (nResult == 0) {
      pSet->SetProtocolInterface(this);
    } else if (abCreatedNow[nIndex]) {
      // A library that did not start gets no interface and no calls: its set stays absent until
      // the next start after a stop. A second start of a running library is only repeated.
      AdapterLog("[Sarvik] %s %s %d Start of protocol %d answered %d.\n",
                 AdapterLogging::BaseName(__FILE__), __func__, __LINE__, nIndex, nResult);
      RemoveSet(nIndex);
    }
  }
  return 0;
}

int32_t CClientProtocolSet::Stop() {
  std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
  for (int32_t nIndex : kStartStopOrder) {
    std::shared_ptr<CClientProtocolBase> pSet;
    if (Acquire(nIndex, pSet) != 0) continue;
    pSet->Stop();
  }
  std::shared_ptr<CClientProtocolBase> apFreed[kProtocolCount];
  {
    std::lock_guard<std::mutex> guard(m_setsLock);
    for (int32_t nIndex = 0; nIndex < kProtocolCount; ++nIndex) {
      if (m_anState[nIndex] != kStateCreated) continue;
      m_anState[nIndex] = kStateNotCreated;
      apFreed[nIndex] = std::move(m_apSet[nIndex]);
    }
    m_bStarted = false;
  }
  return 0;
}

int32_t CClientProtocolSet::Acquire(int32_t nProtocol,
                                    std::shared_ptr<CClientProtocolBase>& pSet) const {
  if (!IsProtocolIndex(nProtocol)) return CLIENT_RESULT_BAD_ARGUMENT;
  std::lock_guard<std::mutex> guard(m_setsLock);
  if (!m_bStarted) return CLIENT_RESULT_NOT_STARTED;
  if (!m_apSet[nProtocol]) return kResultNotAvailable;
  pSet = m_apSet[nProtocol];
  return 0;
}

int32_t CClientProtocolSet::Start(int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  int32_t nResult = pSet->Start();
  if (nResult == 0) pSet->SetProtocolInterface(this);
  return nResult;
}

int32_t CClientProtocolSet::Stop(int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->Stop();
}

int32_t CClientProtocolSet::UserLogin(int32_t* phUser, const UserLoginPara* pPara,
                                      int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->UserLogin(phUser, pPara);
}

int32_t CClientProtocolSet::UserLogout(int32_t hUser, int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->UserLogout(hUser);
}

int32_t CClientProtocolSet::RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                              const StreamConnectPara* pPara, int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->RealStreamConnect(phStream, hUser, pPara);
}

int32_t CClientProtocolSet::RealStreamDisconnect(uint32_t hStream, int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->RealStreamDisconnect(hStream);
}

int32_t CClientProtocolSet::StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                          void* pUser, int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->StreamMediaCB(hStream, pfnCallBack, pUser);
}

int32_t CClientProtocolSet::StreamMediaControl(uint32_t hStream, uint32_t dwCommand,
                                               int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->StreamMediaControl(hStream, dwCommand);
}

int32_t CClientProtocolSet::SubscribeEvent(int32_t hUser, uint32_t dwEventMask,
                                           EventCallBack pfnCallBack, void* pUser,
                                           int32_t nProtocol) {
  std::shared_ptr<CClientProtocolBase> pSet;
  if (int32_t nResult = Acquire(nProtocol, pSet)) return nResult;
  return pSet->SubscribeEvent(hUser, dwEventMask, pfnCallBack, pUser);
}

}  // namespace Adapter_ProtocolSet
