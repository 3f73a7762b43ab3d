#pragma once

// The base of every connection of a device: its packet stream, the login, the receive thread, the
// queue of records that the device sent unasked or late, and the wait of a request for its reply.
//
// Replies are matched on the waiting caller's thread: the receive thread queues every record that
// the connection does not handle itself and wakes the waiter, which takes, oldest first, only
// records that arrived after its request went out. So a reply that came late for an earlier
// request can never answer a later one; it is purged from the queue after 15 s.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "VexoFieldCodec.h"
#include "VexoSDK.h"
#include "VexoSockStream.h"
#include "VexoThread.h"

class VexoNelConn;

// The owner of a connection: event n of the device's callback table (0 to 8).
class VexoNelConnCB {
 public:
  virtual ~VexoNelConnCB() = default;
  virtual void onConnEvent(VexoNelConn* pConn, int iEvent, void* pData) = 0;
};

// An owner whose events go nowhere (the device information probe's temporary connection).
class NullNelConnCB : public VexoNelConnCB {
 public:
  void onConnEvent(VexoNelConn*, int, void*) override {}
};

// The pending reply of one request.
class WaitResultSet {
 public:
  // The window: queued records older than this are not offered.
  static constexpr uint64_t kWindowMs = 8000;

  void expect(uint16_t wType) { m_vecExpected.push_back(wType); }
  void addAlternative(std::vector<uint16_t> vecTypes) {
    m_vecAlternatives.push_back(std::move(vecTypes));
  }
  // Takes the record when its type is still expected.
  bool accept(std::unique_ptr<VexoTLVCmd>& pRecord);
  // The first received record of the type, or null.
  VexoTLVCmd* find(uint16_t wType) const;
  bool isComplete();

 private:
  std::vector<uint16_t> m_vecExpected;
  VexoTLVCmdList m_received;
  std::vector<std::vector<uint16_t>> m_vecAlternatives;
  bool m_bDone = false;
};

class IWaitResultInvoker {
 public:
  virtual ~IWaitResultInvoker() = default;
  virtual int invoke(WaitResultSet* pSet) = 0;
};

// Registers the reply types a request waits for (and the alternative sets that complete it).
class PrepareTypesInvoker : public IWaitResultInvoker {
 public:
  PrepareTypesInvoker(std::vector<uint16_t> vecTypes,
                      std::vector<std::vector<uint16_t>> vecAlternatives = {})
      : m_vecTypes(std::move(vecTypes)), m_vecAlternatives(std::move(vecAlternatives)) {}
  int invoke(WaitResultSet* pSet) override;

 private:
  std::vector<uint16_t> m_vecTypes;
  std::vector<std::vector<uint16_t>> m_vecAlternatives;
};

class VexoNelConn : public VexoThreadHandler {
 public:
  // The queue keeps records this long.
  static constexpr uint64_t kQueueKeepMs = 15000;

  // A null owner means events go nowhere.
  explicit VexoNelConn(VexoNelConnCB* pOwner);
  ~VexoNelConn() override;
  VexoNelConn(const VexoNelConn&) = delete;
  VexoNelConn& operator=(const VexoNelConn&) = delete;

  bool run(VexoThread* pThread, int iExtra) override;

  // Resolves the peer and connects the stream. 1, -1 (an unresolvable peer, logged), or the
  // stream's failure.
  virtual int open(const _VexoConnInfo& info, uint8_t byMode, const VexoTimeout* pTimeout);
  // True, or false when the transport refused to close (or when called on the connection's own
  // receive thread, which cannot wait for itself).
  virtual bool close();
  // Sends the version and login records and waits for the login reply. 1, or the reply's result,
  // or -1 (also for a user name of 32 bytes or more or a password of 16 or more: nothing is sent).
  virtual int login(const VexoTimeout* pTimeout);

  // 0 sent, 258 short send, -1 failure. Marks the request: only records that arrive after it can
  // answer it.
  int sendCommand(const VexoTLVCmd& record);
  // Sends records as one packet under the send lock without marking a request (talk audio).
  int sendUnasked(const std::vector<const VexoTLVCmd*>& vecRecords);
  // Makes the pair current and waits with the time-out; the handle invoker's result or -1.
  int waitReply(IWaitResultInvoker& prepare, IWaitResultInvoker& handle,
                const VexoTimeout* pTimeout);
  // sendCommand and waitReply with the connection's time-out, under the connection lock; -1 when
  // there is no stream or the send failed.
  int request(const VexoTLVCmd& record, IWaitResultInvoker& prepare, IWaitResultInvoker& handle);

  void storeResult(int iKey, std::vector<uint8_t> vecBytes);
  std::optional<std::vector<uint8_t>> getResult(int iKey) const;
  // Decodes the block kept under the key; false when none is kept or it is too short.
  template <class T> bool resultAs(int iKey, T& out) const {
    const auto bytes = getResult(iKey);
    if (!bytes || bytes->size() < VexoFieldCodec::WireSize<T>()) return false;
    VexoFieldCodec::Decode(out, bytes->data());
    return true;
  }

  bool hasStream() const { return m_pStream.load() != nullptr; }
  bool isBroken() const { return m_bBroken.load(); }
  const _VexoConnInfo& info() const { return m_info; }
  const VexoTimeout& timeout() const { return m_timeout; }
  VexoNelConnCB* owner() const { return m_pOwner; }
  // Records waiting in the reply queue (tests).
  std::size_t queuedCount() const;

 protected:
  // The login's stream mode byte.
  virtual uint8_t loginKind() const = 0;
  virtual void setLoginInvokers() = 0;
  // Takes the records the connection handles itself out of the list and reports them; true lets
  // the rest go to the reply queue.
  virtual bool filterCommands(VexoTLVCmdList& list) = 0;
  virtual void onLinkLost() = 0;

  void raise(int iEvent, void* pData) { m_pOwner->onConnEvent(this, iEvent, pData); }
  // Receive thread only: a packet that contradicts itself ends the link. The stream is shut down
  // (the device sees the close) and the connection is broken as after a failed receive, so the
  // owner hears of it through onLinkLost.
  void dropLink();
  void setCurrentInvokers(IWaitResultInvoker* pPrepare, IWaitResultInvoker* pHandle) {
    m_pPrepare = pPrepare;
    m_pHandle = pHandle;
  }

  LazyMutex m_connLock;
  LazyMutex m_sendLock;
  _VexoConnInfo m_info{};

 private:
  struct QueuedRecord {
    uint64_t qwReceivedMs;
    uint64_t qwArrival;  // counts every queued record of the connection
    std::unique_ptr<VexoTLVCmd> pRecord;
  };

  void receiveStep();
  void markLinkLost();
  void offerQueued(WaitResultSet& set);
  void clearQueue();

  NullNelConnCB m_nullOwner;
  VexoNelConnCB* m_pOwner;
  std::unique_ptr<VexoTLVCmdSockStream> m_pStreamOwned;
  std::atomic<VexoTLVCmdSockStream*> m_pStream{nullptr};
  VexoTimeout m_timeout{5, 0};
  IWaitResultInvoker* m_pPrepare = nullptr;
  IWaitResultInvoker* m_pHandle = nullptr;

  mutable std::mutex m_resultMutex;
  std::map<int, std::vector<uint8_t>> m_results;

  mutable std::mutex m_queueMutex;
  std::condition_variable m_queueCondition;
  std::deque<QueuedRecord> m_queue;
  uint64_t m_qwArrivals = 0;
  // Records of arrival number above this may answer the current request.
  std::atomic<uint64_t> m_qwRequestMark{0};

  VexoThread m_receiveThread{"VexoNelConn receive"};
  std::atomic<bool> m_bBroken{true};
  std::atomic<bool> m_bClosing{false};
};
