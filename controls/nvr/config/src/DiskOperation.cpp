/*
 * Runs a single disk operation on the device and turns its event, a failed call, a lost link or a
 * timeout into one final outcome. Start subscribes, then sends the request; the device's event
 * comes in through DiskEventCallback, which finds the subscription by token and hands it to
 * OnEvent. Every ending goes through Finish, where the first one wins. The state is guarded by
 * m_lock and the table of subscriptions by g_lockSubscriptions.
 */
#include "DiskOperation.h"

#include <map>

namespace NvrConfig {

namespace {

constexpr const char* kUnmountFailed = "IDS_DISK_UNMOUNT_FAILED";
constexpr const char* kFailed = "IDS_DISK_GROUP_PARTITION_RESULT_FAILED_TIP";
constexpr const char* kSucceeded = "IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP";

// The subscriptions that may still receive events, by token.
std::mutex g_lockSubscriptions;
// The user pointer given to the device interface is a token, not an address, so an event that
// arrives after a subscription is destroyed finds no entry and is dropped.
std::map<uintptr_t, const CDiskEventSubscription*> g_mapSubscriptions;
uintptr_t g_uNextToken = 1;

int32_t DiskEventCallback(int32_t, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3,
                          void* pUser) {
  // The lock is held while the handler runs, so a subscription cannot be destroyed in the middle
  // of a delivery. For the same reason a handler must not create or destroy a subscription on its
  // own thread: it would block on this lock.
  std::lock_guard<std::mutex> guard(g_lockSubscriptions);
  auto it = g_mapSubscriptions.find(reinterpret_cast<uintptr_t>(pUser));
  if (it != g_mapSubscriptions.end()) it->second->Deliver(dwEvent, dwParam1, dwParam2, dwParam3);
  return 0;
}

}  // namespace

const char* DiskOperationNameKey(eDiskOperation eOperation) {
  switch (eOperation) {
    case eDiskOperation::eUnmount: return "IDS_DISK_UNMOUNT_DISK";
    case eDiskOperation::eCreatePartition: return "IDS_DISK_CREATE_PARTITION";
    case eDiskOperation::eDeletePartition: return "IDS_DISK_DELETE_PARTITION";
    case eDiskOperation::eFormatPartition: return "IDS_DISK_FORMAT_PARTITION";
    case eDiskOperation::eInitialize: return "IDS_DISK_INITIALIZE";
    default: return nullptr;
  }
}

CDiskEventSubscription::CDiskEventSubscription(NCL::ICiu& ciu, int32_t hUser, Handler fnHandler)
    : m_ciu(ciu), m_hUser(hUser), m_fnHandler(std::move(fnHandler)) {
  std::lock_guard<std::mutex> guard(g_lockSubscriptions);
  m_uToken = g_uNextToken++;
  g_mapSubscriptions[m_uToken] = this;
}

// The entry goes first, so no new delivery can start. The lock is released before Unsubscribe so
// that a callback waiting for it can still get through.
CDiskEventSubscription::~CDiskEventSubscription() {
  {
    std::lock_guard<std::mutex> guard(g_lockSubscriptions);
    g_mapSubscriptions.erase(m_uToken);
  }
  Unsubscribe();
}

bool CDiskEventSubscription::Subscribe() {
  if (m_bSubscribed) return true;
  m_bSubscribed = m_ciu.SubscribeEvent(m_hUser, kDiskEventClass, &DiskEventCallback, reinterpret_cast<void*>(m_uToken)) == 0;
  return m_bSubscribed;
}

void CDiskEventSubscription::Unsubscribe() {
  if (!m_bSubscribed) return;
  m_ciu.UnSubscribeEvent(m_hUser, kDiskEventClass);
  m_bSubscribed = false;
}

void CDiskEventSubscription::Deliver(uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3) const {
  if (dwEvent == kDiskEventClass && m_fnHandler) m_fnHandler(dwParam1, dwParam2, dwParam3);
}

CDiskOperationRun::CDiskOperationRun(NCL::ICiu& ciu, int32_t hUser, eDiskOperation eOperation, uint32_t dwParam1,
                                     uint32_t dwParam2, uint32_t dwParam3)
    : m_ciu(ciu), m_hUser(hUser), m_eOperation(eOperation), m_dwParam1(dwParam1), m_dwParam2(dwParam2),
      m_dwParam3(dwParam3),
      m_subscription(ciu, hUser, [this](uint32_t dwP1, uint32_t dwP2, uint32_t dwP3) {
        OnEvent(kDiskEventClass, dwP1, dwP2, dwP3);
      }) {}

void CDiskOperationRun::SetNotifier(std::function<void()> fnNotify) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_fnNotify = std::move(fnNotify);
}

// Works once per object, since a second call finds the state no longer pending. The state becomes
// eWaiting before anything is sent because OnEvent ignores events in any other state.
bool CDiskOperationRun::Start() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_eState != eState::ePending) return false;
    m_eState = eState::eWaiting;
  }
  m_started = std::chrono::steady_clock::now();
  const char* pszFailure = m_eOperation == eDiskOperation::eUnmount || m_eOperation == eDiskOperation::eInitialize
                               ? kUnmountFailed
                               : kFailed;
  // Subscribing comes before the request so that an event arriving before DiskGroupManage returns
  // is not lost.
  if (!m_subscription.Subscribe()) {
    Finish(false, pszFailure);
    return false;
  }
  if (m_ciu.DiskGroupManage(m_hUser, static_cast<uint32_t>(m_eOperation), m_dwParam1, m_dwParam2, m_dwParam3) != 0) {
    m_subscription.Unsubscribe();
    Finish(false, pszFailure);
    return false;
  }
  return true;
}

void CDiskOperationRun::OnEvent(uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3) {
  // The event belongs to this run only if it repeats the operation and the third parameter of the
  // request. Its second parameter is the result, with 0 for success.
  if (dwEvent != kDiskEventClass || dwParam1 != static_cast<uint32_t>(m_eOperation) || dwParam3 != m_dwParam3) return;
  {
    // The lock covers only the test, as Finish takes the same non-recursive mutex.
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_eState != eState::eWaiting) return;
  }
  if (dwParam2 == 0)
    Finish(true, kSucceeded);
  else
    Finish(false, m_eOperation == eDiskOperation::eUnmount ? kUnmountFailed : kFailed);
}

// Nothing here runs a timer, so the caller has to call this repeatedly for the timeout to take
// effect. An offline device fails the run at once.
void CDiskOperationRun::Check(std::chrono::steady_clock::time_point now, bool bDeviceOnline) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_eState != eState::eWaiting) return;
  }
  // A device that never reports, or a link that is gone, does not keep the dialog open for ever.
  if (!bDeviceOnline || now - m_started >= m_timeout)
    Finish(false, m_eOperation == eDiskOperation::eUnmount || m_eOperation == eDiskOperation::eInitialize ? kUnmountFailed
                                                                                                         : kFailed);
}

// Returns false if the bound passes first; the operation itself goes on and may still finish
// later.
bool CDiskOperationRun::WaitForOutcome(std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> guard(m_lock);
  return m_cvOutcome.wait_for(guard, bound, [this] {
    return m_eState == eState::eSucceeded || m_eState == eState::eFailed;
  });
}

// A late event after a timeout changes nothing, as the outcome is already set. The notifier is
// copied under the lock but called outside it, so it may call State or MessageKey without blocking
// itself.
void CDiskOperationRun::Finish(bool bSucceeded, const char* pszKey) {
  std::function<void()> fnNotify;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_eState == eState::eSucceeded || m_eState == eState::eFailed) return;
    m_eState = bSucceeded ? eState::eSucceeded : eState::eFailed;
    m_pszKey = pszKey;
    fnNotify = m_fnNotify;
  }
  m_cvOutcome.notify_all();
  if (fnNotify) fnNotify();
}

CDiskOperationRun::eState CDiskOperationRun::State() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_eState;
}

bool CDiskOperationRun::MayClose() const {
  const eState eNow = State();
  return eNow == eState::eSucceeded || eNow == eState::eFailed;
}

const char* CDiskOperationRun::MessageKey() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_pszKey;
}

}  // namespace NvrConfig
