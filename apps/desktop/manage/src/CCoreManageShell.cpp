/*
 * Passes the management dialogs' requests on to the channel engine, the recording service and the
 * P2P path, all reached through the core object. Calls that change the record plan file also raise
 * the plan-changed flag.
 */
#include "CCoreManageShell.h"

#include "CMotionLinkageFile.h"
#include "CRecordPlanFile.h"
#include "IP2PPath.h"
#include "OrvaneLog.h"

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
  // The flag is raised only on a true result; a false one leaves it as it stands.
  if (m_core.Recording().DeleteRecordPlan(nWindow, m_core.Plans().PlanFile())) {
    m_core.Plans().PlanChanged().store(true);
  }
}

bool CCoreManageShell::DeviceKeyChanged(const std::string& strOldKey, const std::string& strNewKey) {
  std::size_t nPlans = 0;
  std::size_t nLinkages = 0;
  const bool bPlans = CRecordPlanFile::RenameDevice(m_core.Plans().PlanFile(), strOldKey, strNewKey, nPlans);
  // Both renames run before either result is tested, so a failure in the plan file does not keep
  // the linkages from moving.
  const bool bLinkages = CMotionLinkageFile::RenameDevice(m_core.ConfigPath("MotionRecordInfo.xml"), strOldKey,
                                                          strNewKey, nLinkages);
  // Tests the count, not the success flag: renamed plans are announced even when the linkages
  // failed.
  if (nPlans > 0) m_core.Plans().PlanChanged().store(true);
  if (!bPlans || !bLinkages) {
    ORVANE_LOG("the record plans or motion linkages of %s could not be carried over to %s", strOldKey.c_str(),
               strNewKey.c_str());
  }
  return bPlans && bLinkages;
}

bool CCoreManageShell::StartP2PLanSearch() {
  IP2PPath* pPath = m_core.P2PPath();
  // Without a P2P path the search counts as not started.
  return pPath != nullptr && pPath->StartLanSearch();
}

void CCoreManageShell::StopP2PLanSearch() {
  if (IP2PPath* pPath = m_core.P2PPath()) pPath->StopLanSearch();
}

}  // namespace Orvane
