#pragma once

// The record plan page without widgets: the rows of config/RecordTimeInfo.xml (tick, name,
// active, the window the row belongs to, its week grid), and the page's commands on the ticked
// rows. Edit applies the editor's windows and grid (each chosen window's row is replaced in
// place or appended, and switched on); Delete is refused while a ticked row is active; Start and
// Stop switch ticked rows. Every command rewrites the whole file, raises the plan thread's reload
// flag and writes its operation-log rows (13 added, 14 replaced, 15 deleted, 16 started,
// 17 stopped; detail: the device name).
//
// Unlike the page this replaces, a file that cannot be written is reported and the command is
// undone (rows, preview), with no log row: the plan thread would otherwise keep recording by the
// old plans while the page shows the new ones.

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CLogStore.h"
#include "CPlanGrid.h"
#include "CRuntimeSettings.h"
#include "CWindowSlotTable.h"
#include "IClock.h"

namespace OrvaneSetup {

struct PlanRow {
  bool bChecked = false;
  bool bActive = false;
  int32_t nWindow = -1;  // the first window bound to the row's device channel, -1 none
  std::string strMAC;
  int32_t nDevChannel = 0;
  std::string strName;
  CPlanGrid::Grid grid{};
};

// What the editor opens with.
struct PlanEditStart {
  std::string strMessageId;  // not empty: the editor is not opened
  int32_t nWindow = -1;      // the preselected window
  bool bGrid = false;        // the grid of the ticked row (else the editor's all-record grid)
  CPlanGrid::Grid grid{};
};

class CRecordPlanController {
 public:
  CRecordPlanController(Orvane::CRuntimeSettings& settings, Orvane::CLogStore& operationLog,
                        Orvane::IClock& clock, const Orvane::CWindowSlotTable& slots,
                        std::string strPlanPath, std::atomic<bool>* pPlanChanged);

  // The rows from the file (none when it is missing or unreadable).
  void Load();
  const std::vector<PlanRow>& Rows() const { return m_vecRows; }
  void SetChecked(std::size_t nRow, bool bChecked);
  void SelectAll(bool bChecked);

  PlanEditStart BeginEdit() const;
  // The editor's OK. Each return is a message id to show, empty for none.
  std::string ApplyEdit(const std::vector<int32_t>& vecWindows, const CPlanGrid::Grid& grid);
  std::string Delete();
  std::string Start() { return Switch(true); }
  std::string Stop() { return Switch(false); }

  // The grid the preview shows: the selected row's, row 0's after an edit or delete, unchanged
  // when no row remains.
  const CPlanGrid::Grid& Preview() const { return m_preview; }
  void SelectRow(std::size_t nRow);

 private:
  struct Snapshot {
    std::vector<PlanRow> vecRows;
    CPlanGrid::Grid preview{};
  };
  std::string Switch(bool bActive);
  void PreviewFirstRow();
  Snapshot Take() const;
  // Writes the file; the command's log rows follow a write that succeeded, a failed one puts the
  // rows and the preview back.
  std::string Save(const Snapshot& stBefore);
  void Log(int32_t nCode, const std::string& strDetail);

  Orvane::CRuntimeSettings& m_settings;
  Orvane::CLogStore& m_operationLog;
  Orvane::IClock& m_clock;
  const Orvane::CWindowSlotTable& m_slots;
  const std::string m_strPlanPath;
  std::atomic<bool>* m_pPlanChanged;
  std::vector<PlanRow> m_vecRows;
  CPlanGrid::Grid m_preview{};
  std::vector<std::pair<int32_t, std::string>> m_vecPendingLog;
};

}  // namespace OrvaneSetup
