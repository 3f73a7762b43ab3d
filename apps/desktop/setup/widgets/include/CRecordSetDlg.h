#pragma once

// The record plan editor (template 156): the window tree (1091 in the group 1012; a click on
// the root's box checks or clears every window) and the week grid painted with the mouse (in
// the group 1016, with its day captions and the two legends 1093 / 1094 that choose the pen).
// OK (1090) ends with 1 and the checked windows in tree order; Cancel (1039) with 0. It writes
// nothing: the record plan page acts on OK.

#include <vector>

#include "CTitleDlg.h"
#include "CWeekGridPanel.h"
#include "CWindowChoice.h"
#include "SetupServices.h"

namespace OrvaneSetup {

class CRecordSetDlg : public OrvaneUi::CTitleDlg {
 public:
  static constexpr int32_t kTemplateId = 156;
  CRecordSetDlg(const SetupServices& services, const QString& strTitle, QWidget* pParent = nullptr);

  // Before showing: the window checked at the start (-1 none) and the grid (else all record).
  void SetPlan(int32_t nWindow, const CPlanGrid::Grid* pGrid);
  // After OK.
  const std::vector<int32_t>& ChosenWindows() const { return m_vecChosen; }
  const CPlanGrid::Grid& Grid() const { return m_pPanel->GridWidget()->Grid().Cells(); }
  CWeekGridPanel* Panel() const { return m_pPanel; }
  CWindowTree* Tree() const { return m_pTree; }

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  const SetupServices& m_services;
  CWindowChoice m_choice{CWindowChoice::eManyWindows};
  QWidget* m_pTreeGroup;
  QWidget* m_pGridGroup;
  CWindowTree* m_pTree;
  CWeekGridPanel* m_pPanel;
  QWidget* m_pOk;
  QWidget* m_pCancel;
  std::vector<int32_t> m_vecChosen;
};

}  // namespace OrvaneSetup
