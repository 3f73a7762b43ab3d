/*
 * Shows the recording plans as a list of tickable rows with a read-only week preview below, and
 * connects the command row to them. The rows belong to CRecordPlanController; the list is a copy
 * of its Rows() in the same order, so a list index is also a controller index. Edit and delete go
 * to the controller first, then Refill rebuilds the list and ShowPreview the grid.
 */
#include "CRecordConfigDlg.h"

#include "CRecordSetDlg.h"
#include "SetupPageKit.h"
#include "WindowKit.h"

namespace OrvaneSetup {

CRecordConfigDlg::CRecordConfigDlg(const SetupServices& services, QWidget* pParent)
    : QWidget(pParent), m_services(services) {
  WindowKit::SetControlId(this, kTemplateId);
  // The service pointers are dereferenced without a check, so settings, log, clock and slots have
  // to be set before this page is built.
  m_pController = std::make_unique<CRecordPlanController>(
      *services.pSettings, *services.pOperationLog, *services.pClock, *services.pSlots,
      services.strConfigFolder + "/RecordTimeInfo.xml", services.pPlanChanged);

  m_pSelectAll = CommandRow(this, services,
                            {[this] { OnEdit(); }, [this] { OnDelete(); },
                             [this] { return m_pController->Start(); },
                             [this] { return m_pController->Stop(); },
                             [this](bool bChecked) { m_pController->SelectAll(bChecked); },
                             [this] { Refill(); }});
  m_pList = CheckList(this, 1092,
                      {services.Text("IDS_OPTIONS"), services.Text("IDS_PLAN_CHANNEL"),
                       services.Text("IDS_PLAN_STATE")},
                      {45, 310, 80});
  OnRowTicked(m_pList, this, [this](std::size_t nRow, bool bTicked) {
    m_pController->SetChecked(nRow, bTicked);
  });
  connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) {
    // The current item is null when the list loses its last one; there is no row to select then.
    if (pItem == nullptr) return;
    // The row is selected before ShowPreview because Preview() takes no index and depends on the
    // controller's selection.
    m_pController->SelectRow(static_cast<std::size_t>(m_pList->indexOfTopLevelItem(pItem)));
    ShowPreview();
  });
  m_pPreview = new CPlanDlg(this, services);
  services.ApplyTexts(this, "IDD_RECORD_CONFIG_DLG");

  m_pController->Load();
  Refill();
  ShowPreview();
}

void CRecordConfigDlg::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  m_pList->setGeometry(0, 27, width(), 195);
  // The preview takes what the list leaves, but at least 60 pixels: a height of 400 gives 178, and
  // below 282 it runs past the bottom edge.
  m_pPreview->setGeometry(0, 222, width(), std::max(60, height() - 222));
}

void CRecordConfigDlg::Refill() {
  // Without the blocker, clearing and filling would trigger the tick and selection handlers, which
  // write back to the controller while its rows are being read.
  const QSignalBlocker blocker(m_pList);
  // Read before clear(), which deletes the items. The row is made current again only if the new
  // list still reaches that far.
  const int nCurrent = m_pList->currentIndex().row();
  m_pList->clear();
  for (const PlanRow& row : m_pController->Rows()) {
    auto* pItem = new QTreeWidgetItem(m_pList);
    pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
    pItem->setCheckState(0, row.bChecked ? Qt::Checked : Qt::Unchecked);
    pItem->setText(1, QString::fromStdString(row.strName));
    pItem->setText(2, m_services.Text(row.bActive ? "IDS_ENABLE" : "IDS_DISABLE"));
  }
  if (nCurrent >= 0 && nCurrent < m_pList->topLevelItemCount()) {
    m_pList->setCurrentItem(m_pList->topLevelItem(nCurrent));
  }
}

void CRecordConfigDlg::ShowPreview() { m_pPreview->SetGrid(m_pController->Preview()); }

void CRecordConfigDlg::OnEdit() {
  const PlanEditStart stStart = m_pController->BeginEdit();
  // A message id here means that editing cannot begin, so no editor is opened.
  if (!stStart.strMessageId.empty()) {
    m_services.Message(this, stStart.strMessageId);
    return;
  }
  CRecordSetDlg editor(m_services, m_services.Text("IDS_RECORD_PLAN"), this);
  // The pointer refers to the local stStart; SetPlan uses it only during the call. Null selects
  // its default grid.
  editor.SetPlan(stStart.nWindow, stStart.bGrid ? &stStart.grid : nullptr);
  // 1 is the code of the editor's OK button; with another result the plans stay as they are.
  if (editor.exec() != 1) return;
  m_services.MessageIfAny(this, m_pController->ApplyEdit(editor.ChosenWindows(), editor.Grid()));
  Refill();
  ShowPreview();
}

void CRecordConfigDlg::OnDelete() {
  m_services.MessageIfAny(this, m_pController->Delete());
  Refill();
  ShowPreview();
}

}  // namespace OrvaneSetup
