#pragma once

// One connection of the simulated device: a reader thread that takes packets apart and hands each
// request record to the handler registered for its type, a send lock, and worker threads (the
// preview's streamer, delayed replies) that end with the connection.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <typeindex>
#include <vector>

#include "P2PSim.h"
#include "VexoTLVCmd.h"
#include "VexoTLVWalker.h"

namespace P2PSim {

class CP2PSimConnection;

// Handles one request record; `packet` holds every record of its packet.
using RecordHandler = std::function<void(CP2PSimConnection& connection, const VexoRawRecord& record,
                                         const std::vector<VexoRawRecord>& packet)>;

class CP2PSimHandlerTable {
 public:
  void Add(uint16_t wType, RecordHandler handler) { m_handlers[wType] = std::move(handler); }
  const RecordHandler* Find(uint16_t wType) const {
    auto it = m_handlers.find(wType);
    return it == m_handlers.end() ? nullptr : &it->second;
  }

 private:
  std::map<uint16_t, RecordHandler> m_handlers;
};

// A service of the device: the request types it answers.
class IP2PSimService {
 public:
  virtual ~IP2PSimService() = default;
  virtual void Register(CP2PSimHandlerTable& table) = 0;
};

class CP2PSimConnection {
 public:
  CP2PSimConnection(CP2PSimDevice& device, int fd, const CP2PSimHandlerTable& table);
  ~CP2PSimConnection();
  CP2PSimConnection(const CP2PSimConnection&) = delete;
  CP2PSimConnection& operator=(const CP2PSimConnection&) = delete;

  // Starts the reader thread.
  void Start();
  // Shuts the socket down (the peer sees the close) and ends the threads.
  void Close();
  bool IsClosed() const { return m_bClosed.load(); }

  // One packet of the records; false when the connection is gone.
  bool Send(const std::vector<const VexoTLVCmd*>& vecRecords);
  // A reply: sent at once, later, or never, as the fault script says for its first record's type.
  bool Reply(const std::vector<const VexoTLVCmd*>& vecRecords);
  bool SendRaw(const std::vector<uint8_t>& vecBytes);
  // Runs the function on a thread that the connection joins when it closes.
  void StartWorker(std::function<void()> fnWork);
  // Sleeps up to the time; false when the connection closes meanwhile.
  bool SleepFor(uint32_t dwMilliseconds);

  CP2PSimDevice& Device() { return m_device; }
  int LoginKind() const { return m_iLoginKind.load(); }
  void SetLoginKind(int iKind) { m_iLoginKind.store(iKind); }
  // The channel this connection streams (from 1).
  std::atomic<uint8_t> m_byChannel{1};

  // A service's state for this connection (one object per type), made on first use and kept until
  // the connection goes.
  template <class T> std::shared_ptr<T> ServiceState() {
    std::lock_guard<std::mutex> lock(m_stateMutex);
    std::shared_ptr<void>& pState = m_mapStates[std::type_index(typeid(T))];
    if (!pState) pState = std::make_shared<T>();
    return std::static_pointer_cast<T>(pState);
  }

 private:
  void ReadLoop();
  bool ReadExact(uint8_t* pBuffer, std::size_t count);
  bool SendBytes(const uint8_t* pBytes, std::size_t count);

  CP2PSimDevice& m_device;
  int m_fd;
  const CP2PSimHandlerTable& m_table;
  std::atomic<int> m_iLoginKind{-1};
  std::atomic<bool> m_bClosed{false};
  std::mutex m_sendMutex;
  std::atomic<uint32_t> m_dwSequence{1};
  std::thread m_reader;
  std::mutex m_workerMutex;
  std::vector<std::thread> m_workers;
  std::mutex m_sleepMutex;
  std::condition_variable m_sleepCondition;
  std::mutex m_stateMutex;
  std::map<std::type_index, std::shared_ptr<void>> m_mapStates;
};

// Steady-clock microseconds.
uint64_t NowMicroseconds();

}  // namespace P2PSim
