#include "VexoNelConn.h"

#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "VexoLog.h"
#include "VexoTLVRecords.h"

bool WaitResultSet::accept(std::unique_ptr<VexoTLVCmd>& pRecord) {
  for (auto it = m_vecExpected.begin(); it != m_vecExpected.end(); ++it) {
    if (*it == pRecord->type()) {
      m_vecExpected.erase(it);
      m_received.push_back(std::move(pRecord));
      return true;
    }
  }
  return false;
}

VexoTLVCmd* WaitResultSet::find(uint16_t wType) const {
  for (const auto& pRecord : m_received) {
    if (pRecord->type() == wType) return pRecord.get();
  }
  return nullptr;
}

bool WaitResultSet::isComplete() {
  if (m_vecAlternatives.empty()) return m_vecExpected.empty();
  if (m_bDone) return true;
  for (const auto& vecTypes : m_vecAlternatives) {
    std::vector<bool> vecUsed(m_received.size(), false);
    bool bAll = true;
    for (uint16_t wType : vecTypes) {
      bool bFound = false;
      for (std::size_t i = 0; i < m_received.size(); ++i) {
        if (!vecUsed[i] && m_received[i]->type() == wType) {
          vecUsed[i] = true;
          bFound = true;
          break;
        }
      }
      if (!bFound) {
        bAll = false;
        break;
      }
    }
    if (bAll) {
      m_bDone = true;
      return true;
    }
  }
  return false;
}

int PrepareTypesInvoker::invoke(WaitResultSet* pSet) {
  for (uint16_t wType : m_vecTypes) pSet->expect(wType);
  for (const auto& vecTypes : m_vecAlternatives) pSet->addAlternative(vecTypes);
  return 1;
}

VexoNelConn::VexoNelConn(VexoNelConnCB* pOwner)
    : m_pOwner(pOwner != nullptr ? pOwner : &m_nullOwner) {}

VexoNelConn::~VexoNelConn() {
  // The derived class closes first (its own records may be in use by the receive thread).
  close();
}

bool VexoNelConn::run(VexoThread* pThread, int) {
  if (m_pStream.load() == nullptr || m_bBroken.load() || m_bClosing.load()) {
    // Nothing to read until the owner reopens the connection; the loop idles.
    pThread->sleepFor(20);
    return false;
  }
  receiveStep();
  return true;
}

int VexoNelConn::open(const _VexoConnInfo& info, uint8_t byMode, const VexoTimeout* pTimeout) {
  LazyGuard guard(m_connLock);
  if (m_pStream.load() != nullptr && !m_bBroken.load()) return 1;
  char acPeer[sizeof info.peerAddress + 1] = {};
  std::memcpy(acPeer, info.peerAddress, sizeof info.peerAddress);
  PeerAddress address;
  if (!address.resolve(acPeer, SOCK_STREAM)) {
    VEXO_LOG("VexoNelConn::open", "parse peer addr[%s] failed", acPeer);
    return -1;
  }
  address.setPort(info.port);
  std::string strDeviceId;
  if (info.useDeviceId != 0) {
    strDeviceId.assign(info.deviceId, strnlen(info.deviceId, sizeof info.deviceId));
  }
  auto pStream = std::make_unique<VexoTLVCmdSockStream>();
  const int result = pStream->open(address, strDeviceId, byMode, pTimeout);
  if (result != 0) return result;
  m_info = info;
  m_timeout = pTimeout != nullptr ? pTimeout->normalised() : VexoTimeout{5, 0};
  m_pStreamOwned = std::move(pStream);
  m_pStream.store(m_pStreamOwned.get());
  m_bBroken.store(false);
  return 1;
}

bool VexoNelConn::close() {
  LazyGuard guard(m_connLock);
  VexoTLVCmdSockStream* pStream = m_pStream.load();
  if (pStream == nullptr) return true;
  if (m_receiveThread.isCurrentThread()) {
    VEXO_LOG("VexoNelConn::close", "a connection cannot be closed from its own event");
    return false;
  }
  m_bClosing.store(true);
  {
    LazyGuard sendGuard(m_sendLock);
    if (!pStream->close()) {
      m_bClosing.store(false);
      return false;
    }
  }
  // The stream is shut down, so a receive under way returns and the thread ends its step.
  m_queueCondition.notify_all();
  m_receiveThread.stop();
  clearQueue();
  m_pStream.store(nullptr);
  m_pStreamOwned.reset();
  m_bBroken.store(true);
  m_bClosing.store(false);
  return true;
}

int VexoNelConn::login(const VexoTimeout* pTimeout) {
  LazyGuard guard(m_connLock);
  VexoTLVCmdSockStream* pStream = m_pStream.load();
  if (pStream == nullptr) return -1;
  // User name and password must fit their fields with a terminator; they are never cut.
  const std::size_t userLength = strnlen(m_info.userName, sizeof m_info.userName);
  const std::size_t passwordLength = strnlen(m_info.password, sizeof m_info.password);
  if (userLength >= sizeof m_info.userName || passwordLength >= sizeof m_info.password) {
    VEXO_LOG("VexoNelConn::login", "user name or password too long for the login record");
    return -1;
  }
  VexoTLVVersionInfo version;
  version.m_payload.versionMajor = 5;
  version.m_payload.versionMinor = 0;
  VexoTLVLoginREQ loginRecord;
  std::memcpy(loginRecord.m_payload.userName, m_info.userName, userLength);
  std::memcpy(loginRecord.m_payload.password, m_info.password, passwordLength);
  loginRecord.m_payload.channelMask = m_info.channelMask;
  loginRecord.m_payload.streamMode = loginKind();
  loginRecord.m_payload.dataType = static_cast<uint8_t>(m_info.dataType);
  loginRecord.dump("");
  int sent;
  {
    LazyGuard sendGuard(m_sendLock);
    {
      std::lock_guard<std::mutex> queueGuard(m_queueMutex);
      m_qwRequestMark.store(m_qwArrivals);
    }
    sent = pStream->sendCommands({&version, &loginRecord}, &m_timeout);
  }
  std::memset(loginRecord.m_payload.password, 0, sizeof loginRecord.m_payload.password);
  if (sent != 0) return -1;
  if (!m_receiveThread.start(this)) return -1;
  setLoginInvokers();
  return waitReply(*m_pPrepare, *m_pHandle, pTimeout);
}

int VexoNelConn::sendCommand(const VexoTLVCmd& record) {
  LazyGuard sendGuard(m_sendLock);
  VexoTLVCmdSockStream* pStream = m_pStream.load();
  if (pStream == nullptr) return -1;
  {
    std::lock_guard<std::mutex> queueGuard(m_queueMutex);
    m_qwRequestMark.store(m_qwArrivals);
  }
  return pStream->sendCommands({&record}, &m_timeout);
}

int VexoNelConn::sendUnasked(const std::vector<const VexoTLVCmd*>& vecRecords) {
  LazyGuard sendGuard(m_sendLock);
  VexoTLVCmdSockStream* pStream = m_pStream.load();
  if (pStream == nullptr) return -1;
  return pStream->sendCommands(vecRecords, &m_timeout);
}

int VexoNelConn::request(const VexoTLVCmd& record, IWaitResultInvoker& prepare,
                         IWaitResultInvoker& handle) {
  LazyGuard guard(m_connLock);
  if (m_pStream.load() == nullptr) return -1;
  if (sendCommand(record) != 0) return -1;
  return waitReply(prepare, handle, &m_timeout);
}

int VexoNelConn::waitReply(IWaitResultInvoker& prepare, IWaitResultInvoker& handle,
                           const VexoTimeout* pTimeout) {
  setCurrentInvokers(&prepare, &handle);
  WaitResultSet set;
  if (prepare.invoke(&set) != 1) return -1;
  const int64_t qwWaitMs = pTimeout != nullptr ? pTimeout->milliseconds() : 5000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(qwWaitMs);
  {
    std::unique_lock<std::mutex> lock(m_queueMutex);
    for (;;) {
      offerQueued(set);
      if (set.isComplete() || m_bBroken.load() || m_bClosing.load()) break;
      if (m_queueCondition.wait_until(lock, deadline) == std::cv_status::timeout) {
        offerQueued(set);
        break;
      }
    }
  }
  return handle.invoke(&set);
}

void VexoNelConn::offerQueued(WaitResultSet& set) {
  const uint64_t qwNow = VexoTickMs();
  const uint64_t qwMark = m_qwRequestMark.load();
  for (auto it = m_queue.begin(); it != m_queue.end();) {
    if (it->qwArrival > qwMark && qwNow - it->qwReceivedMs < WaitResultSet::kWindowMs &&
        set.accept(it->pRecord)) {
      it = m_queue.erase(it);
    } else {
      ++it;
    }
  }
}

void VexoNelConn::receiveStep() {
  VexoTLVCmdSockStream* pStream = m_pStream.load();
  int iStatus = 0;
  VexoTLVCmdList* pList = pStream->receiveCommands(iStatus, &m_timeout);
  if (pList == nullptr) {
    if (!m_bClosing.load()) {
      VEXO_LOG("VexoNelConn::receiveStep", "receive failed (%d), the connection is broken",
               iStatus);
    }
    markLinkLost();
    return;
  }
  if (!filterCommands(*pList)) return;
  const uint64_t qwNow = VexoTickMs();
  {
    std::lock_guard<std::mutex> lock(m_queueMutex);
    while (!m_queue.empty() && qwNow - m_queue.front().qwReceivedMs >= kQueueKeepMs) {
      m_queue.pop_front();
    }
    for (auto& pRecord : *pList) {
      if (!pRecord) continue;
      pRecord->dump("");
      m_queue.push_back(QueuedRecord{qwNow, ++m_qwArrivals, std::move(pRecord)});
    }
  }
  pList->clear();
  m_queueCondition.notify_all();
}

void VexoNelConn::markLinkLost() {
  clearQueue();
  m_bBroken.store(true);
  m_queueCondition.notify_all();
  onLinkLost();
}

void VexoNelConn::dropLink() {
  if (VexoTLVCmdSockStream* pStream = m_pStream.load()) {
    LazyGuard sendGuard(m_sendLock);
    pStream->close();
  }
  markLinkLost();
}

void VexoNelConn::clearQueue() {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  m_queue.clear();
}

std::size_t VexoNelConn::queuedCount() const {
  std::lock_guard<std::mutex> lock(m_queueMutex);
  return m_queue.size();
}

void VexoNelConn::storeResult(int iKey, std::vector<uint8_t> vecBytes) {
  std::lock_guard<std::mutex> lock(m_resultMutex);
  m_results[iKey] = std::move(vecBytes);
}

std::optional<std::vector<uint8_t>> VexoNelConn::getResult(int iKey) const {
  std::lock_guard<std::mutex> lock(m_resultMutex);
  auto it = m_results.find(iKey);
  if (it == m_results.end()) return std::nullopt;
  return it->second;
}
