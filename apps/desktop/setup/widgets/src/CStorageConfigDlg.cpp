/*
 * Lists the disks with their capacity and free space and lets the user tick them for recording.
 * The rows come from CStorageConfigController in its own order, so a list index addresses the
 * controller's row as well. A tick is passed to the controller at once, and the Save button calls
 * the controller's Save and shows the message it returns. Fill runs at construction and on each
 * show event.
 */
#include "CStorageConfigDlg.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "CImageButton.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneSetup {

CStorageConfigDlg::CStorageConfigDlg(const SetupServices& services, QWidget* pParent)
    : QWidget(pParent), m_services(services) {
  WindowKit::SetControlId(this, kTemplateId);
  // Settings, log, clock and free-space reader are dereferenced without a check and have to be set
  // by then.
  m_pController = std::make_unique<CStorageConfigController>(
      *services.pSettings, *services.pOperationLog, *services.pClock, *services.pFreeSpace,
      services.fnMounts, services.strConfigFolder + "/RecordDiskMapInfo.xml",
      services.pDiskListChanged);

  m_pList = new QTreeWidget(this);
  WindowKit::SetControlId(m_pList, 1104);
  m_pList->setGeometry(20, 20, 620, 330);
  m_pList->setRootIsDecorated(false);
  m_pList->setAllColumnsShowFocus(true);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setHeaderLabels({services.Text("IDS_WHETHER_RECORD"), services.Text("IDS_DISK_ID"),
                            services.Text("IDS_CAPACITY"), services.Text("IDS_REMAIN_SPACE")});
  m_pList->setStyleSheet("QTreeWidget::item { border-right: 1px solid #d0d0d0; "
                         "border-bottom: 1px solid #d0d0d0; }");
  // Four columns of 150 use 600 of the list's 620 pixels.
  for (int nColumn = 0; nColumn < 4; ++nColumn) m_pList->setColumnWidth(nColumn, 150);
  connect(m_pList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* pItem, int nColumn) {
    // itemChanged also reports text changes in the other columns; only column 0 carries the check
    // box.
    if (nColumn != 0) return;
    m_pController->SetTicked(static_cast<std::size_t>(m_pList->indexOfTopLevelItem(pItem)),
                             pItem->checkState(0) == Qt::Checked);
  });

  auto* pSave = new WindowKit::CImageButton(this, 1090);
  pSave->SetBitmaps(OrvaneUi::BmpPath("mouse_1.bmp"), OrvaneUi::BmpPath("mouse_2.bmp"),
                    OrvaneUi::BmpPath("mouse_3.bmp"));
  pSave->SetButtonText(services.Text("IDS_SAVE"));
  pSave->setGeometry(600, 370, 72, 23);
  connect(pSave, &WindowKit::CImageButton::clicked, this, [this] { Save(); });
  Fill();
}

void CStorageConfigDlg::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  // Repeated when the page is shown again, so the list follows the rows the controller has by
  // then.
  Fill();
}

void CStorageConfigDlg::Fill() {
  m_pController->Fill();
  // setCheckState would otherwise emit itemChanged and call SetTicked while the loop still walks
  // the controller's rows. The blocker is set after the controller's Fill and ends with this
  // method.
  const QSignalBlocker blocker(m_pList);
  m_pList->clear();
  for (const DiskRow& row : m_pController->Rows()) {
    auto* pItem = new QTreeWidgetItem(m_pList);
    pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
    pItem->setCheckState(0, row.bTicked ? Qt::Checked : Qt::Unchecked);
    pItem->setText(1, QString::fromStdString(row.strName));
    pItem->setText(2, QString::number(row.qwTotalMB));
    pItem->setText(3, QString::number(row.qwFreeMB));
  }
}

// Message rather than MessageIfAny: the returned id is shown after each save, not just after a
// failed one.
void CStorageConfigDlg::Save() { m_services.Message(this, m_pController->Save()); }

}  // namespace OrvaneSetup
