#pragma once

// The 108 window slots: each slot's ChannelRecord behind a lock of its own (fields are read and
// written as copies, so no thread sees a text being replaced), the parallel per-window handle
// tables (adapter login, main stream, sub stream; -1 none), the frame queues, the shared login
// table and the streaming window list. The device list file fills and saves the records.
// Two fields every stream frame and every shown picture look at, whether the window records and
// its player port, are also kept as atomics beside the record (written under the slot's lock at
// every change), so that those hot paths copy no record.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "CDeviceListFile.h"
#include "CFrameQueue.h"
#include "CSecretBox.h"
#include "CSharedLoginTable.h"
#include "CStreamingWindowList.h"
#include "ChannelRecord.h"

namespace Orvane {

class CWindowSlotTable {
 public:
  CWindowSlotTable();

  static bool IsWindow(int32_t nWindow) { return nWindow >= 0 && nWindow < kWindowCount; }

  // A copy of a slot (a default record for an index outside 0..107).
  ChannelRecord Get(int32_t nWindow) const;
  // The first window, in window order, bound to that device channel (MAC as exact text), or -1.
  int32_t FirstWindowOf(const std::string& strMAC, int32_t nDevChannel) const;
  // Changes a slot under its lock; the function must not call back into the table.
  void Update(int32_t nWindow, const std::function<void(ChannelRecord&)>& fnChange);
  // Replaces a slot's record whole (device management binds a device).
  void Set(int32_t nWindow, const ChannelRecord& stRecord);

  // LoadDeviceInfo: the rows read (CDeviceListFile); the slots keep their records
  // when the file is missing or gives no list (pstLoad says which).
  int LoadDeviceInfo(const std::string& strPath, KestoPlatform::CSecretBox& secrets,
                     DeviceListLoad* pstLoad = nullptr);
  bool SaveDeviceInfo(const std::string& strPath, KestoPlatform::CSecretBox& secrets) const;

  // The record's IsRecording() and m_nPlayerKey as of its last change (false and -1 outside
  // 0..107), without copying it.
  bool IsRecording(int32_t nWindow) const {
    return IsWindow(nWindow) && m_abRecording[Index(nWindow)].load(std::memory_order_acquire);
  }
  int32_t PlayerKey(int32_t nWindow) const {
    return IsWindow(nWindow) ? m_anPlayerKey[Index(nWindow)].load(std::memory_order_acquire) : -1;
  }

  std::atomic<int32_t>& LoginHandle(int32_t nWindow) { return m_anLogin[Index(nWindow)]; }
  std::atomic<int32_t>& MainStream(int32_t nWindow) { return m_anMain[Index(nWindow)]; }
  std::atomic<int32_t>& SubStream(int32_t nWindow) { return m_anSub[Index(nWindow)]; }
  CFrameQueue& Queue(int32_t nWindow) { return m_aQueues[Index(nWindow)]; }
  CSharedLoginTable& SharedLogins() { return m_cSharedLogins; }
  CStreamingWindowList& StreamingWindows() { return m_cStreaming; }

 private:
  static std::size_t Index(int32_t nWindow) { return static_cast<std::size_t>(nWindow); }

  mutable std::array<std::mutex, kWindowCount> m_aLocks;
  ChannelRecordTable m_aRecords;
  std::array<std::atomic<bool>, kWindowCount> m_abRecording;
  std::array<std::atomic<int32_t>, kWindowCount> m_anPlayerKey;
  std::array<std::atomic<int32_t>, kWindowCount> m_anLogin;
  std::array<std::atomic<int32_t>, kWindowCount> m_anMain;
  std::array<std::atomic<int32_t>, kWindowCount> m_anSub;
  std::array<CFrameQueue, kWindowCount> m_aQueues;
  CSharedLoginTable m_cSharedLogins;
  CStreamingWindowList m_cStreaming;
};

}  // namespace Orvane
