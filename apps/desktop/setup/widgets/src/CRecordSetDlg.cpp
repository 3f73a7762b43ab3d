/*
 * A modal editor for a plan, with a tree of windows on the left and an editable week grid on the
 * right. SetPlan loads both; OK copies the choice from m_choice to m_vecChosen and makes exec
 * return 1, while Cancel makes it return 0. The caller reads the result from the dialog object
 * afterwards, so that object must still exist then.
 */
#include "CRecordSetDlg.h"

#include <QGroupBox>

#include "WindowKit.h"

namespace OrvaneSetup {

CRecordSetDlg::CRecordSetDlg(const SetupServices& services, const QString& strTitle,
                             QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent), m_services(services) {
  setModal(true);
  m_pTreeGroup = new QGroupBox(this);
  WindowKit::SetControlId(m_pTreeGroup, 1012);
  m_pGridGroup = new QGroupBox(this);
  WindowKit::SetControlId(m_pGridGroup, 1016);
  m_pTree = new CWindowTree(m_pTreeGroup, 1091, services.Text("IDS_ALL_DEVICE"), m_choice);
  m_pPanel = new CWeekGridPanel(m_pGridGroup, services, CWeekGridPanel::kEditorIds, true);
  // The template's rows: the group captions here, the day and legend captions in the panel.
  services.ApplyTexts(this, "IDD_RECORD_SET_DLG");
  services.ApplyTexts(m_pPanel, "IDD_RECORD_SET_DLG");

  auto* pOk = SkinButton(this, services, 1090, "IDS_OK", {});
  connect(pOk, &WindowKit::CImageButton::clicked, this, [this] {
    // Copied before done() ends exec, so the caller finds the choice ready.
    m_vecChosen = m_choice.Chosen();
    done(1);
  });
  auto* pCancel = SkinButton(this, services, 1039, "IDS_CANCEL", {});
  connect(pCancel, &WindowKit::CImageButton::clicked, this, [this] { done(0); });
  // resizeEvent places both buttons, so they are stored before the resize below.
  m_pOk = pOk;
  m_pCancel = pCancel;
  // Needs the tree and the panel, and gives both a defined state until the caller sets its own
  // plan.
  SetPlan(-1, nullptr);
  resize(900, 440);
}

void CRecordSetDlg::SetPlan(int32_t nWindow, const CPlanGrid::Grid* pGrid) {
  if (m_services.pSlots != nullptr) m_choice.Fill(*m_services.pSlots, nWindow);
  m_pTree->Rebuild();
  CPlanGrid::Grid grid;
  // Without a given grid each cell starts as 1, timed recording.
  grid.fill(1);
  m_pPanel->SetGrid(pGrid != nullptr ? *pGrid : grid);
}

void CRecordSetDlg::resizeEvent(QResizeEvent* pEvent) {
  CTitleDlg::resizeEvent(pEvent);
  const int nTop = BandHeight() + 8;
  const int nBottom = height() - 52;
  m_pTreeGroup->setGeometry(8, nTop, 200, nBottom - nTop);
  // Positions are relative to the group box: 188 is its width of 200 less 6 on either side.
  m_pTree->setGeometry(6, 22, 188, nBottom - nTop - 28);
  m_pGridGroup->setGeometry(216, nTop, width() - 224, nBottom - nTop);
  m_pPanel->setGeometry(6, 20, width() - 236, nBottom - nTop - 26);
  // OK and Cancel by the template's proportions (465 x 255 units, 1.5 x 1.625 pixels a unit).
  const double dX = width() / 465.0 / 1.5;
  const double dY = height() / 255.0 / 1.625;
  // At 900 x 440, dX is about 1.29 and dY about 1.06, which puts OK at 619, 392, inside the 52
  // pixels kept free at the bottom.
  m_pOk->setGeometry(static_cast<int>(480 * dX), static_cast<int>(370 * dY),
                     static_cast<int>(72 * dX), static_cast<int>(23 * dY));
  m_pCancel->setGeometry(static_cast<int>(580 * dX), static_cast<int>(370 * dY),
                         static_cast<int>(72 * dX), static_cast<int>(23 * dY));
}

}  // namespace OrvaneSetup
