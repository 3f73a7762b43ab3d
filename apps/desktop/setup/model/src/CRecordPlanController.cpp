/*
 * Holds the recording plans as rows in memory and stores the whole list in the plan file on each
 * command. ApplyEdit, Delete and Switch follow one path: take a snapshot, change the rows, queue
 * log entries, then call Save. Save either commits everything or puts the snapshot back, so the
 * rows and the file do not drift apart when a write fails. Ticks and the preview live only in
 * memory, and ticking a row stores nothing by itself.
 */
#include "CRecordPlanController.h"

#include "CRecordPlanFile.h"

namespace OrvaneSetup {

CRecordPlanController::CRecordPlanController(Orvane::CRuntimeSettings& settings,
                                             Orvane::CLogStore& operationLog,
                                             Orvane::IClock& clock,
                                             const Orvane::CWindowSlotTable& slots,
                                             std::string strPlanPath,
                                             std::atomic<bool>* pPlanChanged)
    : m_settings(settings),
      m_operationLog(operationLog),
      m_clock(clock),
      m_slots(slots),
      m_strPlanPath(std::move(strPlanPath)),
      m_pPlanChanged(pPlanChanged) {}

void CRecordPlanController::Load() {
  m_vecRows.clear();
  for (const Orvane::RecordPlanEntry& entry : Orvane::CRecordPlanFile::Load(m_strPlanPath)) {
    PlanRow row;
    row.bActive = entry.IsEnabled();
    // The file knows a plan by device and channel, not by window, so the window is looked up
    // afresh on each load.
    row.nWindow = m_slots.FirstWindowOf(entry.strMAC, entry.nDevChannel);
    row.strMAC = entry.strMAC;
    row.nDevChannel = entry.nDevChannel;
    row.strName = entry.strName;
    row.grid = entry.abyGrid;
    m_vecRows.push_back(std::move(row));
  }
  // An empty list leaves the preview as it was.
  if (!m_vecRows.empty()) m_preview = m_vecRows[0].grid;
}

void CRecordPlanController::SetChecked(std::size_t nRow, bool bChecked) {
  if (nRow < m_vecRows.size()) m_vecRows[nRow].bChecked = bChecked;
}

void CRecordPlanController::SelectAll(bool bChecked) {
  for (PlanRow& row : m_vecRows) row.bChecked = bChecked;
}

void CRecordPlanController::SelectRow(std::size_t nRow) {
  if (nRow < m_vecRows.size()) m_preview = m_vecRows[nRow].grid;
}

// Gives the editor its starting point from the ticks: one ticked row supplies its window and grid,
// none leaves the start as constructed, and a second one ends the search with a message.
PlanEditStart CRecordPlanController::BeginEdit() const {
  PlanEditStart stStart;
  const PlanRow* pTicked = nullptr;
  for (const PlanRow& row : m_vecRows) {
    if (!row.bChecked) continue;
    if (pTicked != nullptr) {
      stStart.strMessageId = "IDS_TIP_RECORD_PLAN_EDIT";
      return stStart;
    }
    pTicked = &row;
  }
  if (pTicked != nullptr) {
    stStart.nWindow = pTicked->nWindow;
    stStart.bGrid = true;
    stStart.grid = pTicked->grid;
  }
  return stStart;
}

// Gives every listed window the same grid, with the window number as the key. With a row for
// window 2 only, windows {2, 5} replace that row in place and append a new one for 5.
std::string CRecordPlanController::ApplyEdit(const std::vector<int32_t>& vecWindows,
                                             const CPlanGrid::Grid& grid) {
  const Snapshot stBefore = Take();
  for (const int32_t nWindow : vecWindows) {
    const Orvane::ChannelRecord stSlot = m_slots.Get(nWindow);
    PlanRow* pRow = nullptr;
    for (PlanRow& row : m_vecRows) {
      if (row.nWindow == nWindow) {
        pRow = &row;
        break;
      }
    }
    const bool bAdded = pRow == nullptr;
    if (bAdded) pRow = &m_vecRows.emplace_back();
    // The tick is read before the whole row is overwritten, so an edited row stays ticked. The
    // plan becomes active even if it was stopped before.
    const bool bChecked = pRow->bChecked;
    *pRow = PlanRow{bChecked, true, nWindow, stSlot.DeviceKey(), stSlot.m_nDevChannel,
                    stSlot.m_strName, grid};
    Log(bAdded ? Orvane::eLogPlanAdded : Orvane::eLogPlanChanged, stSlot.m_strName);
  }
  PreviewFirstRow();
  return Save(stBefore);
}

std::string CRecordPlanController::Delete() {
  for (const PlanRow& row : m_vecRows) {
    // A plan that records is stopped first, so that no plan recording is cut off unseen.
    if (row.bChecked && row.bActive) return "IDS_LINK_DELETE_TIP";
  }
  const Snapshot stBefore = Take();
  // Going from the back keeps the indexes still to come valid after an erase. With rows 0 and 2 of
  // three ticked, 2 goes first and then 0, and the log has them in that order.
  for (std::size_t nRow = m_vecRows.size(); nRow-- > 0;) {
    if (!m_vecRows[nRow].bChecked) continue;
    Log(Orvane::eLogPlanDeleted, m_vecRows[nRow].strName);
    m_vecRows.erase(m_vecRows.begin() + static_cast<std::ptrdiff_t>(nRow));
  }
  PreviewFirstRow();
  return Save(stBefore);
}

std::string CRecordPlanController::Switch(bool bActive) {
  // Taken before the ticks are cleared, so a failed save brings them back as well.
  const Snapshot stBefore = Take();
  for (PlanRow& row : m_vecRows) {
    if (!row.bChecked) continue;
    row.bActive = bActive;
    row.bChecked = false;
    Log(bActive ? Orvane::eLogPlanStarted : Orvane::eLogPlanStopped, row.strName);
  }
  return Save(stBefore);
}

void CRecordPlanController::PreviewFirstRow() {
  if (!m_vecRows.empty()) m_preview = m_vecRows[0].grid;
}

CRecordPlanController::Snapshot CRecordPlanController::Take() const {
  return {m_vecRows, m_preview};
}

std::string CRecordPlanController::Save(const Snapshot& stBefore) {
  std::vector<Orvane::RecordPlanEntry> vecPlans;
  for (const PlanRow& row : m_vecRows) {
    Orvane::RecordPlanEntry entry;
    entry.strMAC = row.strMAC;
    entry.strName = row.strName;
    entry.nDevChannel = row.nDevChannel;
    entry.strEnable = row.bActive ? "1" : "0";
    entry.abyGrid = row.grid;
    vecPlans.push_back(std::move(entry));
  }
  if (!Orvane::CRecordPlanFile::Save(m_strPlanPath, vecPlans)) {
    // The page goes back to what the file holds: no row, log row or preview of the command.
    m_vecRows = stBefore.vecRows;
    m_preview = stBefore.preview;
    m_vecPendingLog.clear();
    return "IDS_TIP_SAVE_FAILED";
  }
  // Raised only after the file is written, so whoever watches the flag finds the new plans there.
  if (m_pPlanChanged != nullptr) m_pPlanChanged->store(true);
  for (const auto& [nCode, strDetail] : m_vecPendingLog) {
    m_operationLog.Write(m_settings.CurrentUser(), m_clock.Now(), nCode, strDetail);
  }
  // Emptied so that the next command does not log these entries again.
  m_vecPendingLog.clear();
  return "";
}

void CRecordPlanController::Log(int32_t nCode, const std::string& strDetail) {
  m_vecPendingLog.emplace_back(nCode, strDetail);
}

}  // namespace OrvaneSetup
