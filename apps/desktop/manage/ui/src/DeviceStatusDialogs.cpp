/*
 * Shows two status dialogs: a diagnosis list of the windows that have a device address, and a
 * firmware upgrade list. The diagnosis dialog takes its texts from the window slots once, when
 * built, and afterwards reads the slots again only to colour the rows. The upgrade dialog is the
 * view of a shared controller, which it tells about the chosen file, start and quit, and which
 * reports row changes, questions and its end back to it. It is not modal, is kept in a set of open
 * dialogs, and deletes itself once it is hidden and no upload is running.
 */
#include "DeviceStatusDialogs.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "CMessageTarget.h"
#include "CPromptDlg.h"
#include "ShellLanguage.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

QTableWidget* MakeReport(QWidget* pParent, int32_t nId, const std::vector<std::pair<QString, int>>& vecColumns) {
  auto* pList = new QTableWidget(0, static_cast<int>(vecColumns.size()), pParent);
  WindowKit::SetControlId(pList, nId);
  pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pList->verticalHeader()->hide();
  pList->verticalHeader()->setDefaultSectionSize(20);
  for (int c = 0; c < pList->columnCount(); ++c) {
    pList->setHorizontalHeaderItem(c, new QTableWidgetItem(vecColumns[static_cast<std::size_t>(c)].first));
    pList->setColumnWidth(c, vecColumns[static_cast<std::size_t>(c)].second);
  }
  return pList;
}

std::set<CDeviceUpdateDlg*>& OpenUpgrades() {
  // Holds the dialogs between constructor and destructor, which insert and erase themselves. It
  // does not own them.
  static std::set<CDeviceUpdateDlg*> setOpen;
  return setOpen;
}

}  // namespace

// ---- Diagnosis --------------------------------------------------------------------------------

CDeviceStateDlg::CDeviceStateDlg(Orvane::ManageServices& services, QWidget* pParent)
    : QDialog(pParent), m_services(services) {
  setWindowTitle(QString::fromStdString(services.TextOf("IDS_DEVICE_DIAGNOSE")));
  resize(650, 400);
  auto Heading = [&](const char* pszId) { return QString::fromStdString(services.TextOf(pszId)); };
  m_pList = MakeReport(this, 1104, {{Heading("IDS_DEVSTATE_NAME"), 200}, {Heading("IDS_DEVSTATE_STATE"), 100},
                                    {Heading("IDS_DEVSTATE_REASON"), 330}});
  m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 8);
  pLayout->addWidget(m_pList);
  // Escape leaves it open: its own Close button ends it, as the device manager's does.
  auto* pClose = MakeSkinButton(this, kCloseButton, QString::fromStdString(services.TextOf("IDS_QUIT")), 1.0);
  pClose->setFixedSize(72, 23);
  connect(pClose, &QAbstractButton::clicked, this, [this] { done(0); });
  auto* pButtons = new QHBoxLayout;
  pButtons->addStretch();
  pButtons->addWidget(pClose);
  pButtons->addSpacing(10);
  pLayout->addLayout(pButtons);
  for (int32_t w = 0; w < Orvane::kWindowCount; ++w) {
    const Orvane::ChannelRecord stSlot = services.slots.Get(w);
    // Windows without an address get no row, so row numbers and window numbers can differ: if only
    // windows 2 and 5 have one, they become rows 0 and 1.
    if (stSlot.m_strIp.empty()) continue;
    const Orvane::DiagnosisRow stRow = Orvane::DiagnosisRowOf(w, stSlot);
    const int r = m_pList->rowCount();
    m_pList->insertRow(r);
    // A row without a reason id shows an empty reason instead of looking up an empty id.
    const std::string astrTexts[] = {stRow.strName, services.TextOf(stRow.strStateId),
                                     stRow.strReasonId.empty() ? std::string() : services.TextOf(stRow.strReasonId)};
    for (int c = 0; c < 3; ++c) {
      auto* pItem = new QTableWidgetItem(QString::fromStdString(astrTexts[c]));
      pItem->setTextAlignment(Qt::AlignCenter);
      // Recolour() finds the window of a row through this value, as the row number does not tell
      // it.
      pItem->setData(Qt::UserRole, w);
      m_pList->setItem(r, c, pItem);
    }
  }
  Recolour();
}

void CDeviceStateDlg::Recolour() {
  for (int r = 0; r < m_pList->rowCount(); ++r) {
    const int32_t nWindow = m_pList->item(r, 0)->data(Qt::UserRole).toInt();
    const bool bRed = Orvane::IsDiagnosisRed(m_services.slots.Get(nWindow).m_nLinkStatus);
    // Column 0, the name, is left out and keeps its normal colour.
    for (int c = 1; c < 3; ++c) {
      QTableWidgetItem* pItem = m_pList->item(r, c);
      const QBrush brush = bRed ? QBrush(QColor(255, 0, 0)) : QBrush();
      // Set only on a real change, because this runs from paintEvent() and changing an item makes
      // the table repaint. Setting it every time would cause needless repaints.
      if (pItem->foreground() != brush) pItem->setForeground(brush);
    }
  }
}

// The states are read again at every repaint; the texts stay those of the opening.
void CDeviceStateDlg::paintEvent(QPaintEvent* pEvent) {
  Recolour();
  QDialog::paintEvent(pEvent);
}

// Enter, Escape and Space do not close the dialog; its close button does.
void CDeviceStateDlg::keyPressEvent(QKeyEvent* pEvent) {
  const int nKey = pEvent->key();
  // QDialog would turn Escape into reject() and Enter into a click on the default button, so these
  // keys are accepted here and not passed on.
  if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape || nKey == Qt::Key_Space) {
    pEvent->accept();
    return;
  }
  QDialog::keyPressEvent(pEvent);
}

// ---- Firmware upgrade -------------------------------------------------------------------------

CDeviceUpdateDlg::CDeviceUpdateDlg(Orvane::ManageServices& services,
                                   std::shared_ptr<Orvane::CFirmwareUpgradeController> pUpgrade,
                                   const QString& strTitle, std::function<int(QDialog&)> fnRunModal,
                                   QWidget* pParent)
    : CTitleDlg(kTemplateId, strTitle, pParent),
      m_services(services),
      m_pUpgrade(std::move(pUpgrade)),
      m_fnRunModal(std::move(fnRunModal)),
      m_textSource(services) {
  // From here on CloseAll() can delete this dialog, so it has to be created with new.
  OpenUpgrades().insert(this);
  setModal(false);
  const int y0 = BandHeight() + 8;
  // Tall enough for the close button under the list, whatever the title band's height.
  resize(600, y0 + 350 + 23 + 10);
  auto* pFileFrame = new QGroupBox(QString::fromStdString(services.TextOf("IDS_UPGRADE_FILE")), this);
  WindowKit::SetControlId(pFileFrame, 1012);
  pFileFrame->setGeometry(10, y0, 580, 60);
  auto* pFileLabel = new QLabel(QString::fromStdString(services.TextOf("IDS_FILE_PATH")), this);
  WindowKit::SetControlId(pFileLabel, 1047);
  pFileLabel->setGeometry(20, y0 + 24, 70, 24);
  m_pPath = new QLineEdit(this);
  WindowKit::SetControlId(m_pPath, 1083);
  m_pPath->setReadOnly(true);
  m_pPath->setGeometry(90, y0 + 24, 320, 24);
  auto* pBrowse = MakeSkinButton(this, 1084, "...", Scale());
  pBrowse->setGeometry(416, y0 + 24, 40, 24);
  auto* pStart = MakeSkinButton(this, 1085, QString::fromStdString(services.TextOf("IDS_START_UPDATE")), Scale());
  pStart->setGeometry(470, y0 + 24, 100, 24);
  auto* pListFrame = new QGroupBox(QString::fromStdString(services.TextOf("IDS_DEVICE_LIST")), this);
  WindowKit::SetControlId(pListFrame, 1048);
  pListFrame->setGeometry(10, y0 + 70, 580, 270);
  auto Heading = [&](const char* pszId) { return QString::fromStdString(services.TextOf(pszId, "Tesmarin")); };
  m_pList = MakeReport(this, 1087, {{Heading("IDS_INFOEDITION"), 80}, {Heading("IDS_INFONOWIP"), 102},
                                    {Heading("IDS_INFOSOFTWAREVER"), 100}, {Heading("IDS_STATE"), 250}});
  m_pList->setGeometry(20, y0 + 92, 560, 240);
  auto* pQuit = MakeSkinButton(this, 1071, QString::fromStdString(services.TextOf("IDS_QUIT")), Scale());
  pQuit->setGeometry(264, y0 + 350, 72, 23);
  for (std::size_t r = 0; r < m_pUpgrade->RowCount(); ++r) {
    const Orvane::CFirmwareUpgradeController::Device& stDevice = m_pUpgrade->RowDevice(r);
    const int nRow = static_cast<int>(r);
    m_pList->insertRow(nRow);
    // The order follows the headings above. The state is column 3, the one RowChanged() updates
    // later.
    const std::string astrTexts[] = {stDevice.strType, stDevice.strAddress, stDevice.strVersion,
                                     m_pUpgrade->StateText(r)};
    for (int c = 0; c < 4; ++c) m_pList->setItem(nRow, c, new QTableWidgetItem(QString::fromStdString(astrTexts[c])));
  }
  connect(pBrowse, &QAbstractButton::clicked, this, [this] {
    const QString strPath = QFileDialog::getOpenFileName(this, {}, {}, "zipped files (*.gz)");
    // Cancelling the file dialog returns an empty path, and the file chosen earlier then stays in
    // place.
    if (!strPath.isEmpty()) ChooseFile(strPath);
  });
  connect(pStart, &QAbstractButton::clicked, this, [this] { OnStart(); });
  connect(pQuit, &QAbstractButton::clicked, this, [this] { OnQuit(); });
  ApplyDialogLanguage(this, Orvane::CLanguageRes(ProgramFolder()), "IDD_DEVICE_UPDATE_DLG");
  // Comes last because the controller may report to its view from now on, and RowChanged() needs
  // the filled list.
  m_pUpgrade->SetView(this);
}

CDeviceUpdateDlg::~CDeviceUpdateDlg() {
  OpenUpgrades().erase(this);
  // Statuses still queued for the widgets are dropped; the controller closes the uploads.
  m_pUpgrade->SetView(nullptr);
}

const std::set<CDeviceUpdateDlg*>& CDeviceUpdateDlg::Open() { return OpenUpgrades(); }

void CDeviceUpdateDlg::CloseAll() {
  // Works on a copy, because each deleted dialog erases itself from the set and would invalidate
  // an iterator over the original.
  const std::set<CDeviceUpdateDlg*> setOpen = OpenUpgrades();
  for (CDeviceUpdateDlg* pDialog : setOpen) delete pDialog;
}

void CDeviceUpdateDlg::ChooseFile(const QString& strPath) {
  m_pUpgrade->ChooseFile(strPath.toStdString());
  // The path is read back from the controller, so the field shows the file it holds and not merely
  // the one picked.
  m_pPath->setText(QString::fromStdString(m_pUpgrade->FilePath()));
}

void CDeviceUpdateDlg::OnStart() { m_pUpgrade->Start(); }

void CDeviceUpdateDlg::OnQuit() { m_pUpgrade->Quit(); }

void CDeviceUpdateDlg::QueueCall(std::function<void()> fnCall) {
  WindowKit::CMessageTarget::PostCall(this, std::move(fnCall));
}

void CDeviceUpdateDlg::RowChanged(std::size_t nRow) {
  // A row the list does not have yields a null item and changes no text, but the check for the end
  // is still posted.
  if (QTableWidgetItem* pItem = m_pList->item(static_cast<int>(nRow), 3)) {
    pItem->setText(QString::fromStdString(m_pUpgrade->StateText(nRow)));
  }
  // A final status ends the row's upload after this call: look once the controller is done.
  WindowKit::CMessageTarget::PostCall(this, [this] { DeleteWhenDone(); });
}

void CDeviceUpdateDlg::MessageBox(const std::string& strTextId) {
  CPromptDlg dialog(QString::fromStdString(m_services.TextOf("IDS_PROMPT")),
                    QString::fromStdString(m_services.TextOf(strTextId)), 4, m_textSource, this);
  // The result is ignored, as a message leaves nothing to decide; Ask() below uses the same prompt
  // dialog for its answer.
  m_fnRunModal ? m_fnRunModal(dialog) : dialog.exec();
}

bool CDeviceUpdateDlg::Ask(const std::string& strTextId) {
  CPromptDlg dialog(QString::fromStdString(m_services.TextOf("IDS_PROMPT")),
                    QString::fromStdString(m_services.TextOf(strTextId)), 1, m_textSource, this);
  // Only the result 1 means yes. Closing the prompt with any other result counts as no.
  return (m_fnRunModal ? m_fnRunModal(dialog) : dialog.exec()) == 1;
}

void CDeviceUpdateDlg::EndDialog() {
  // Hiding has to come first, because DeleteWhenDone() leaves a visible dialog alone. With uploads
  // still running, the dialog lives on hidden until the last one ends.
  hide();
  DeleteWhenDone();
}

void CDeviceUpdateDlg::DeleteWhenDone() {
  // Both conditions are needed, and either can be met last. Quitting with two uploads running
  // finds a count of 2 and keeps the dialog; the check posted after the last final status finds 0
  // and deletes it. If the uploads end first, the visible dialog stays until it is hidden.
  // deleteLater() waits for the event loop, so a controller call still on the stack can return,
  // and asking for it twice does no harm.
  if (isHidden() && m_pUpgrade->RunningUploads() == 0) deleteLater();
}

}  // namespace OrvaneUi
