/*
 * Collects device events into a bounded queue of alarm texts and a connection-lost flag, which
 * RefreshAlarmLine hands out one line at a time. The unit's callback finds its controller through
 * a global pointer under g_lockCurrent; the queue and the connection flags have their own lock,
 * m_lock, because events and refreshes may run on different threads. SetDevice starts the
 * subscription and UnSubscribeEvent, which the destructor also calls, ends it. Reboot and
 * ClearAlarms go straight to the device once the user's right has been checked.
 */
#include "CStatusBarController.h"

#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "ICiu.h"
#include "UserRights.h"

namespace NvrShell {

namespace {

constexpr uint32_t kEventAlarm = 1;
constexpr uint32_t kEventNetLost = 2;
constexpr uint32_t kEventNetRecover = 4;
constexpr uint32_t kEventMask = kEventAlarm | kEventNetLost | kEventNetRecover;

// The one controller the unit's events go to, under its lock.
std::mutex g_lockCurrent;
CStatusBarController* g_pCurrent = nullptr;

int32_t OnUnitEvent(int32_t /*hUser*/, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                    uint32_t /*dwParam3*/, void* /*pUser*/) {
  // The lock is held for the whole call, so UnSubscribeEvent waits for a running event before the
  // controller can go away. It also means that the recovery sink, which runs inside this call,
  // must not call SetDevice or UnSubscribeEvent: std::mutex is not recursive.
  std::lock_guard<std::mutex> guard(g_lockCurrent);
  if (g_pCurrent != nullptr) g_pCurrent->OnUserEvent(dwEvent, dwParam1, dwParam2);
  return 0;
}

struct tagAlarmKind {
  uint32_t dwKind;
  const char* pszKindKey;
  const char* pszSourceKey;
};
constexpr tagAlarmKind kAlarmKinds[] = {{0, "IDS_IOALARM", "IDS_IOIN"},
                                        {1, "IDS_VIDEOMOTIONALARM", "IDS_CHANNEL"},
                                        {8, "IDS_VIDEOLOSTALARM", "IDS_CHANNEL"},
                                        {9, "IDS_VIDEOEXCEPTION", "IDS_CHANNEL"}};

}  // namespace

CStatusBarController::CStatusBarController(TextLookup fnText) : m_fnText(std::move(fnText)) {}

CStatusBarController::~CStatusBarController() { UnSubscribeEvent(); }

void CStatusBarController::SetDevice(NCL::DVSADevice* pDevice, RecoveredSink fnRecovered) {
  if (pDevice == nullptr) return;
  m_pDevice = pDevice;
  m_fnRecovered = std::move(fnRecovered);
  {
    // Registered before SubscribeEvent, so that an event arriving during that call already finds
    // its controller.
    std::lock_guard<std::mutex> guard(g_lockCurrent);
    g_pCurrent = this;
  }
  const int32_t nResult = NCL::Ciu().SubscribeEvent(pDevice->GetHandle(), kEventMask, &OnUnitEvent, nullptr);
  if (nResult != 0) {
    NVR_DEBUG_LOG << "KestoCIU_SubscribeEvent failed with " << nResult;
  }
  m_bSubscribed = true;
}

void CStatusBarController::UnSubscribeEvent() {
  {
    std::lock_guard<std::mutex> guard(g_lockCurrent);
    // Clears the pointer only if it is still this controller; another one may have registered
    // since. This comes before the unsubscription, so late events are dropped.
    if (g_pCurrent == this) g_pCurrent = nullptr;
  }
  if (!m_bSubscribed) return;
  m_bSubscribed = false;
  // The handle is read from the device here, so the device must still exist when this runs, also
  // from the destructor.
  if (m_pDevice != nullptr) NCL::Ciu().UnSubscribeEvent(m_pDevice->GetHandle(), kEventMask);
}

std::string CStatusBarController::UserText() const {
  if (m_pDevice == nullptr) return {};
  return m_fnText("IDS_USER") + ": " + m_pDevice->GetUserName();
}

// Takes m_lock itself, so it must not be called with that lock held.
void CStatusBarController::Queue(std::string strText) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_deqPending.size() >= kMaxPendingAlarms) m_deqPending.pop_front();  // the oldest goes
  m_deqPending.push_back(std::move(strText));
}

void CStatusBarController::OnUserEvent(uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2) {
  // One call may carry several event bits, so each is tested on its own. Kinds 3 and 4 are not in
  // the table because they name no channel or input and depend on m_bDiskAlarms.
  if ((dwEvent & kEventAlarm) != 0) {
    const tagAlarmKind* pKind = nullptr;
    for (const tagAlarmKind& stKind : kAlarmKinds) {
      if (stKind.dwKind == dwParam1) pKind = &stKind;
    }
    if (pKind == nullptr && m_bDiskAlarms && (dwParam1 == 3 || dwParam1 == 4)) {
      Queue(m_fnText("IDS_DEVICEALARM") + ": " + m_fnText(dwParam1 == 3 ? "IDS_DISKERRORALARM" : "IDS_DISKFULLALARM"));
    } else if (pKind == nullptr) {
      NVR_DEBUG_LOG << "Not supported alarm type " << dwParam1;
    } else {
      // The source number arrives counted from zero and is shown from one: kind 1 with dwParam2 0
      // reads as channel 1. Widening to 64 bits keeps 4294967295 from wrapping round to 0.
      Queue(m_fnText("IDS_DEVICEALARM") + ": " + m_fnText(pKind->pszKindKey) + ", " +
            m_fnText(pKind->pszSourceKey) + " " + std::to_string(static_cast<uint64_t>(dwParam2) + 1));
    }
  }
  if ((dwEvent & kEventNetLost) != 0) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bConnectionLost = true;
  }
  if ((dwEvent & kEventNetRecover) != 0) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_bConnectionLost = false;
      // Lets the next loss be reported as a new one.
      m_bLossReported = false;
    }
    // Called after m_lock is released, so the sink may ask IsConnectionLost or PendingAlarms
    // without a deadlock.
    if (m_fnRecovered) m_fnRecovered();
  }
}

void CStatusBarController::ShowLocalAlarm(int32_t nKind) {
  Queue(m_fnText("IDS_LOCALALARM") + ": " + (nKind == 0 ? m_fnText("IDS_NOTENOUGHDISKSPACE") : std::string()));
}

// A lost connection overrides the phases and leaves the queue untouched, so waiting alarms appear
// after recovery. bConnectionLost is true only in the first line after a loss, which lets the
// caller react once. Otherwise phase 0 blanks the line, phase 1 shows the oldest alarm or a blank,
// and other phases change nothing.
CStatusBarController::tagLine CStatusBarController::RefreshAlarmLine(int32_t nPhase) {
  tagLine stLine;
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_bConnectionLost) {
    stLine.strText = m_fnText("IDS_NOHEARTBEAT");
    stLine.bChanged = true;
    stLine.bConnectionLost = !m_bLossReported;
    m_bLossReported = true;
    return stLine;
  }
  if (nPhase == 0) {
    stLine.bChanged = true;
  } else if (nPhase == 1) {
    stLine.bChanged = true;
    if (!m_deqPending.empty()) {
      stLine.strText = std::move(m_deqPending.front());
      m_deqPending.pop_front();
    }
  }
  return stLine;
}

bool CStatusBarController::IsConnectionLost() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bConnectionLost;
}

std::size_t CStatusBarController::PendingAlarms() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_deqPending.size();
}

bool CStatusBarController::MayReboot() { return NvrCommon::UserRights::Instance().HasRight(5, 0, false); }
bool CStatusBarController::MayClearAlarms() { return NvrCommon::UserRights::Instance().HasRight(3, 0, false); }

// True means that the right was there and the request was sent; the device's answer is not part of
// the result.
bool CStatusBarController::Reboot() {
  if (m_pDevice == nullptr || !MayReboot()) return false;
  NCL::Ciu().DeviceControl(m_pDevice->GetHandle(), 1);
  return true;
}

bool CStatusBarController::ClearAlarms() {
  if (m_pDevice == nullptr || !MayClearAlarms()) return false;
  const int32_t nResult = NCL::Ciu().AlarmClear(m_pDevice->GetHandle(), 0, 0);
  NVR_DEBUG_LOG << "KestoCIU_AlarmClear " << nResult;
  return true;
}

}  // namespace NvrShell
