/*
 * Keeps the linkage rows in memory, the linkage file and the motion alarm subscriptions in step.
 * Fill builds the rows from the file, and the ticks set on them choose what an edit, a delete or a
 * switch works on. A change goes into the rows first, then into the file, and the alarms follow
 * what the file call reports. When the write to an existing file fails, a copy taken beforehand
 * puts the rows back.
 */
#include "CLinkageController.h"

#include <unistd.h>

namespace OrvaneSetup {

CLinkageController::CLinkageController(Orvane::CRuntimeSettings& settings,
                                       Orvane::CLogStore& operationLog, Orvane::IClock& clock,
                                       const Orvane::CWindowSlotTable& slots,
                                       std::string strLinkagePath, IMotionAlarms& alarms)
    : m_settings(settings),
      m_operationLog(operationLog),
      m_clock(clock),
      m_slots(slots),
      m_strLinkagePath(std::move(strLinkagePath)),
      m_alarms(alarms) {}

// A file that cannot be loaded leaves the list empty and subscribes nothing.
void CLinkageController::Fill() {
  m_vecRows.clear();
  std::vector<Orvane::MotionLinkage> vecLinkages;
  if (!Orvane::CMotionLinkageFile::Load(m_strLinkagePath, vecLinkages)) return;
  for (const Orvane::MotionLinkage& linkage : vecLinkages) {
    LinkRow row;
    row.source = linkage.Source();
    const int32_t nWindow = m_slots.FirstWindowOf(linkage.strSrcMAC, linkage.nSrcDevChannel);
    // A source that no window shows keeps its row without a name from the slots, so it can still
    // be ticked and deleted.
    if (nWindow >= 0) row.strName = m_slots.Get(nWindow).m_strName;
    row.strSeconds = linkage.strEndTime;
    row.bEnabled = linkage.bEnabled;
    m_vecRows.push_back(std::move(row));
  }
  for (const LinkRow& row : m_vecRows) {
    if (row.bEnabled) m_alarms.SubscribeMotionAlarm(row.source.strSrcMAC, row.source.nSrcDevChannel);
  }
}

void CLinkageController::SetChecked(std::size_t nRow, bool bChecked) {
  if (nRow < m_vecRows.size()) m_vecRows[nRow].bChecked = bChecked;
}

void CLinkageController::SelectAll(bool bChecked) {
  for (LinkRow& row : m_vecRows) row.bChecked = bChecked;
}

// Gives a row only when exactly one is ticked. A second tick replaces the answer with the message
// and an empty row; with no tick the default LinkEditStart goes back.
LinkEditStart CLinkageController::BeginEdit() const {
  LinkEditStart stStart;
  for (const LinkRow& row : m_vecRows) {
    if (!row.bChecked) continue;
    if (stStart.bRow) {
      stStart = LinkEditStart{"IDS_TIP_MOTION_CHANNEL_EDIT", false, {}};
      return stStart;
    }
    stStart.bRow = true;
    stStart.row = row;
  }
  return stStart;
}

// The source is the key: a linkage for a device channel already listed overwrites that row,
// otherwise a new one is added at the end.
std::string CLinkageController::SaveLinkage(const PendingLinkage& stPending) {
  const std::vector<LinkRow> vecBefore = m_vecRows;
  LinkRow* pRow = nullptr;
  for (LinkRow& row : m_vecRows) {
    if (row.source == stPending.source) {
      pRow = &row;
      break;
    }
  }
  if (pRow == nullptr) pRow = &m_vecRows.emplace_back();
  pRow->source = stPending.source;
  pRow->strName = stPending.strName;
  pRow->strSeconds = std::to_string(stPending.nSeconds);
  pRow->bEnabled = stPending.bEnabled;

  const Orvane::LinkageSaveResult stResult = Orvane::CMotionLinkageFile::SaveLinkage(
      m_strLinkagePath, stPending.source, stPending.nSeconds, stPending.bEnabled);
  if (!stResult.bSaved) {
    m_vecRows = vecBefore;
    return "IDS_TIP_SAVE_FAILED";
  }
  // An entry that was already enabled is not subscribed a second time; only a new row or a change
  // from "0" counts.
  if (stPending.bEnabled && (stResult.bNewRow || stResult.strPreviousEnable == "0")) {
    m_alarms.SubscribeMotionAlarm(stPending.source.strSrcMAC, stPending.source.nSrcDevChannel);
  }
  return "";
}

// Writes one log row per ticked row, in list order, and returns their sources for the file call.
std::vector<Orvane::LinkageSource> CLinkageController::TickedSources(int32_t nCode) {
  std::vector<Orvane::LinkageSource> vecSources;
  for (const LinkRow& row : m_vecRows) {
    if (!row.bChecked) continue;
    m_operationLog.Write(m_settings.CurrentUser(), m_clock.Now(), nCode, row.strName);
    vecSources.push_back(row.source);
  }
  return vecSources;
}

// vecBefore must be copied before the rows are touched. With no file, the changed rows stay as
// they are and no message is given.
std::string CLinkageController::FailureUnlessMissing(bool bDone,
                                                     const std::vector<LinkRow>& vecBefore) {
  // No file yet: there is nothing to change (the first save creates it).
  if (bDone || access(m_strLinkagePath.c_str(), F_OK) != 0) return "";
  // The list goes back to what the file holds (the log rows stay, as written before the change).
  m_vecRows = vecBefore;
  return "IDS_TIP_SAVE_FAILED";
}

std::string CLinkageController::Delete() {
  const std::vector<LinkRow> vecBefore = m_vecRows;
  // The log rows go from the last row to the first, as the rows are taken out.
  std::vector<Orvane::LinkageSource> vecSources;
  // The test comes before the decrement, so three rows are visited as 2, 1, 0 and the body never
  // sees a wrapped index. Erasing shifts only rows already visited.
  for (std::size_t nRow = m_vecRows.size(); nRow-- > 0;) {
    if (!m_vecRows[nRow].bChecked) continue;
    m_operationLog.Write(m_settings.CurrentUser(), m_clock.Now(), Orvane::eLogLinkageDeleted,
                         m_vecRows[nRow].strName);
    vecSources.push_back(m_vecRows[nRow].source);
    m_vecRows.erase(m_vecRows.begin() + static_cast<std::ptrdiff_t>(nRow));
  }
  std::vector<Orvane::LinkageSource> vecRemoved;
  const bool bDone = Orvane::CMotionLinkageFile::Remove(m_strLinkagePath, vecSources, vecRemoved);
  // Alarms are dropped for the sources the file call returned, not simply for each ticked one.
  for (const Orvane::LinkageSource& source : vecRemoved) {
    m_alarms.UnsubscribeMotionAlarm(source.strSrcMAC, source.nSrcDevChannel);
  }
  return FailureUnlessMissing(bDone, vecBefore);
}

// The ticks stay on, so the same rows can be switched back at once.
std::string CLinkageController::Switch(bool bEnabled) {
  const std::vector<LinkRow> vecBefore = m_vecRows;
  const std::vector<Orvane::LinkageSource> vecSources =
      TickedSources(bEnabled ? Orvane::eLogLinkageStarted : Orvane::eLogLinkageStopped);
  for (LinkRow& row : m_vecRows) {
    if (row.bChecked) row.bEnabled = bEnabled;
  }
  std::vector<Orvane::LinkageSource> vecChanged;
  const bool bDone =
      Orvane::CMotionLinkageFile::SetEnabled(m_strLinkagePath, vecSources, bEnabled, vecChanged);
  for (const Orvane::LinkageSource& source : vecChanged) {
    if (bEnabled) {
      m_alarms.SubscribeMotionAlarm(source.strSrcMAC, source.nSrcDevChannel);
    } else {
      m_alarms.UnsubscribeMotionAlarm(source.strSrcMAC, source.nSrcDevChannel);
    }
  }
  return FailureUnlessMissing(bDone, vecBefore);
}

}  // namespace OrvaneSetup
