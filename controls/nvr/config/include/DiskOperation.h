#pragma once

// One disk or partition operation of the disk pages and its wait for the device's result: the
// operation is sent with DiskGroupManage after subscribing to the disk events (class 32); the
// result event arrives on the client library's event thread and is matched by operation code and
// third parameter. The wait ends on the event, on a time-out or when the device link is lost.
// The event thread only records the outcome and calls the notifier; everything the user sees
// is read on the UI thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "ICiu.h"

namespace NvrConfig {

enum class eDiskOperation : uint32_t {
  eUnmount = 1,
  eCreatePartition = 2,
  eDeletePartition = 3,
  eFormatPartition = 4,
  eSetKeepTime = 5,
  eSetGroupChannels = 6,
  eAddToGroup = 7,
  eRemoveFromGroup = 8,
  eInitialize = 9,
};
constexpr uint32_t kDiskEventClass = 32;

// The operation's name key (caption of the progress dialog); null for the codes it does not run.
const char* DiskOperationNameKey(eDiskOperation eOperation);

// The subscription of one disk dialog to the disk events (class 32) of the device. The handler
// runs on the library's event thread. The callback's context is a token, looked up under a lock
// that the subscription also takes when it ends, so an event that arrives after (or while) the
// owner goes reaches nothing.
class CDiskEventSubscription {
 public:
  using Handler = std::function<void(uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3)>;
  CDiskEventSubscription(NCL::ICiu& ciu, int32_t hUser, Handler fnHandler);
  ~CDiskEventSubscription();  // ends the subscription when held
  CDiskEventSubscription(const CDiskEventSubscription&) = delete;
  CDiskEventSubscription& operator=(const CDiskEventSubscription&) = delete;
  bool Subscribe();
  void Unsubscribe();
  bool Subscribed() const { return m_bSubscribed; }
  // The event thread's entry (the registry calls it).
  void Deliver(uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3) const;

 private:
  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
  Handler m_fnHandler;
  uintptr_t m_uToken = 0;
  bool m_bSubscribed = false;
};

class CDiskOperationRun {
 public:
  enum class eState { ePending, eWaiting, eSucceeded, eFailed };
  // How long the wait lasts at most (formatting a large disk takes minutes).
  static constexpr std::chrono::seconds kDefaultTimeout{600};

  CDiskOperationRun(NCL::ICiu& ciu, int32_t hUser, eDiskOperation eOperation, uint32_t dwParam1, uint32_t dwParam2,
                    uint32_t dwParam3);
  // Drops the subscription when it is still held; a late event then reaches nothing.
  ~CDiskOperationRun() = default;
  CDiskOperationRun(const CDiskOperationRun&) = delete;
  CDiskOperationRun& operator=(const CDiskOperationRun&) = delete;

  // Called on the event thread after the outcome changed (the dialog posts itself a message).
  void SetNotifier(std::function<void()> fnNotify);
  void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

  // Subscribes and sends. False when either failed (the state is then failed, no subscription).
  bool Start();
  // The event thread's entry: acts only on the dialog's operation and third parameter.
  void OnEvent(uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3);
  // The UI thread's periodic look: ends a wait past its time-out or after the link was lost.
  void Check(std::chrono::steady_clock::time_point now, bool bDeviceOnline);
  // Blocks until the outcome is known or the bound passed (tests; the dialog uses Check).
  bool WaitForOutcome(std::chrono::milliseconds bound);

  eState State() const;
  bool MayClose() const;  // OK and Cancel close the dialog only then
  bool Succeeded() const { return State() == eState::eSucceeded; }
  // The key of the text the dialog shows now (the tip while it waits).
  const char* MessageKey() const;

 private:
  void Finish(bool bSucceeded, const char* pszKey);

  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
  const eDiskOperation m_eOperation;
  const uint32_t m_dwParam1, m_dwParam2, m_dwParam3;
  std::chrono::milliseconds m_timeout = kDefaultTimeout;
  std::chrono::steady_clock::time_point m_started;

  mutable std::mutex m_lock;
  std::condition_variable m_cvOutcome;
  eState m_eState = eState::ePending;
  const char* m_pszKey = "IDS_DISK_PARTITION_OPERATION_TIP_FORMAT";
  std::function<void()> m_fnNotify;
  // Last, so that it ends (and no event reaches this run) before anything else goes.
  CDiskEventSubscription m_subscription;
};

}  // namespace NvrConfig
