#pragma once

// The record plan page (template 166) over CRecordPlanController: Edit (1067) opens the plan
// editor, Delete (1095), Start (1096), Stop (1006), the select-all box (1097), the plan list
// (1092: tick, name, state) and the preview (CPlanDlg) of the selected row's week grid.

#include <QCheckBox>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

#include "CRecordPlanController.h"
#include "CWeekGridPanel.h"
#include "SetupServices.h"

namespace OrvaneSetup {

class CRecordConfigDlg : public QWidget {
 public:
  static constexpr int32_t kTemplateId = 166;
  CRecordConfigDlg(const SetupServices& services, QWidget* pParent = nullptr);

  CRecordPlanController& Controller() { return *m_pController; }
  QTreeWidget* List() const { return m_pList; }
  CPlanDlg* Preview() const { return m_pPreview; }
  void OnEdit();
  void OnDelete();

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  // The list afresh from the controller's rows.
  void Refill();
  void ShowPreview();

  const SetupServices& m_services;
  std::unique_ptr<CRecordPlanController> m_pController;
  QCheckBox* m_pSelectAll;
  QTreeWidget* m_pList;
  CPlanDlg* m_pPreview;
};

}  // namespace OrvaneSetup
