#include "CCoreManageShell.h"

#include "IP2PPath.h"

namespace Orvane {

void CCoreManageShell::StartReconnect(int32_t nWindow) { m_core.Engine().StartReconnect(nWindow); }

void CCoreManageShell::CloseWindowStream(int32_t nWindow) {
  m_core.Engine().CloseWindowStream(nWindow);
}

void CCoreManageShell::CloseP2PWindow(int32_t nWindow) {
  // The engine closes a P2P window's player port and channel (its slot still says P2P here).
  if (m_core.Slots().Get(nWindow).IsP2P()) m_core.Engine().CloseWindow(nWindow);
}

void CCoreManageShell::StopWindowRecord(int32_t nWindow, int32_t nType) {
  m_core.Recording().StopWindowRecord(nWindow, nType);
}

void CCoreManageShell::DeleteRecordPlan(int32_t nWindow) {
  if (m_core.Recording().DeleteRecordPlan(nWindow, m_core.Plans().PlanFile())) {
    m_core.Plans().PlanChanged().store(true);
  }
}

bool CCoreManageShell::StartP2PLanSearch() {
  IP2PPath* pPath = m_core.P2PPath();
  return pPath != nullptr && pPath->StartLanSearch();
}

void CCoreManageShell::StopP2PLanSearch() {
  if (IP2PPath* pPath = m_core.P2PPath()) pPath->StopLanSearch();
}

}  // namespace Orvane
