/*
 * Lists the devices found by discovery and lets the user add one, while a controller takes the
 * decisions and treats this dialog as its view. Clicks, selection changes and timer ticks go to
 * the controller, which answers through the view calls that rewrite the list, the status line and
 * the detect button. Queued calls and timer starts are posted instead of being run at once. The
 * controller works with the widgets, so it is created after them and destroyed before them.
 */
#include "CQuickAddDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>

#include "CMessageTarget.h"
#include "ShellLanguage.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

// Text id and pixel width of each heading. The order must match kRowColumns, because ListChanged()
// fills column c from kRowColumns[c].
constexpr std::pair<const char*, int> kColumns[] = {
    {"IDS_DEVICE_TYPE", 80},    {"IDS_DEVICE_IP", 102},           {"IDS_DEVICE_MAC", 114},
    {"IDS_DEVICE_CLOUDID", 62}, {"IDS_DEVICE_SOFT_VERSION", 100}, {"IDS_COMMAND_PORT", 80},
};
// The detected row's column shown in each list column (the quick add has no channel column).
constexpr int kRowColumns[] = {Orvane::DetectedRow::eType,     Orvane::DetectedRow::eAddress,
                               Orvane::DetectedRow::eMac,      Orvane::DetectedRow::eDeviceId,
                               Orvane::DetectedRow::eVersion,  Orvane::DetectedRow::ePort};

}  // namespace

CQuickAddDlg::CQuickAddDlg(Orvane::ManageServices& services, int32_t nWindow, std::function<int(QDialog&)> fnRunModal,
                           QWidget* pParent)
    : CTitleDlg(kTemplateId, QString::fromStdString(services.TextOf("IDS_QUICK_ADD")), pParent),
      m_services(services),
      m_fnRunModal(std::move(fnRunModal)),
      m_timers(this, [this](uint32_t nTimerId) { m_pController->OnTimer(nTimerId); }) {
  resize(580, 620);
  m_pList = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
  WindowKit::SetControlId(m_pList, 1011);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  m_pList->verticalHeader()->setDefaultSectionSize(20);
  m_pList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = 0; c < m_pList->columnCount(); ++c) {
    m_pList->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromStdString(services.TextOf(kColumns[c].first))));
    m_pList->setColumnWidth(c, kColumns[c].second);
  }
  m_pList->setGeometry(10, BandHeight() + 10, width() - 20, height() - BandHeight() - 96);
  m_pStatus = new QLabel(this);
  WindowKit::SetControlId(m_pStatus, kStatusLine);
  m_pStatus->setGeometry(10, m_pList->geometry().bottom() + 3, width() - 20, 22);

  // Button places are given in units of a 483 by 515.125 area and scaled to the dialog. At a width
  // of 580, sx is about 1.2008, so the add button's x of 205 becomes 246 pixels.
  const double sx = width() / 483.0;
  const double sy = height() / 515.125;
  const std::tuple<int32_t, const char*, int> aButtons[] = {
      {1013, "IDS_DETECT_DEVICE", 10}, {1067, "IDS_ADD_DEVICE", 205}, {1009, "IDS_QUIT", 400}};
  for (const auto& [nId, pszCaption, x] : aButtons) {
    auto* pButton = MakeSkinButton(this, nId, QString::fromStdString(services.TextOf(pszCaption)), Scale());
    pButton->setGeometry(static_cast<int>(x * sx), static_cast<int>(477 * sy), static_cast<int>(72 * sx),
                         static_cast<int>(23 * sy));
    m_mapButtons[nId] = pButton;
  }

  // Must come after the widgets and before the connections below, whose handlers use m_pController
  // without a null check.
  m_pController = std::make_unique<Orvane::CQuickAddController>(services, *this, nWindow);
  connect(m_mapButtons.at(1013), &QAbstractButton::clicked, this, [this] {
    // The old tip is cleared before the controller acts. In the other order a tip raised by
    // OnDetect() would be wiped at once.
    SearchStatusChanged();
    m_pController->OnDetect();
  });
  connect(m_mapButtons.at(1067), &QAbstractButton::clicked, this, [this] {
    SearchStatusChanged();
    m_pController->OnAdd();
  });
  connect(m_mapButtons.at(1009), &QAbstractButton::clicked, this, [this] {
    m_pController->OnQuit();
    done(0);
  });
  connect(m_pList, &QTableWidget::itemSelectionChanged, this, [this] {
    // Single selection gives at most one row here; -1 tells the controller that nothing is
    // selected.
    const QList<QModelIndex> listRows = m_pList->selectionModel()->selectedRows();
    m_pController->SetSelectedRow(listRows.isEmpty() ? -1 : listRows.front().row());
  });
  connect(m_pList->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int nColumn) { m_pController->OnColumnClick(nColumn); });
  ApplyDialogLanguage(this, Orvane::CLanguageRes(ProgramFolder()), "IDD_QUICK_ADD_DLG");
}

// The controller was given this dialog as its view, so it goes first, while the widgets and timers
// it may call still exist.
CQuickAddDlg::~CQuickAddDlg() { m_pController.reset(); }

void CQuickAddDlg::showEvent(QShowEvent* pEvent) {
  CTitleDlg::showEvent(pEvent);
  // A dialog can receive several show events, for instance after being hidden; only the first one
  // may open the controller.
  if (m_bOpened) return;
  m_bOpened = true;
  m_pController->OnOpen();
}

// Escape quits as the quit button does: discovery stops and the checks under way end first.
void CQuickAddDlg::reject() {
  m_pController->OnQuit();
  done(0);
}

void CQuickAddDlg::SetTimer(uint32_t nTimerId, uint32_t dwMs) {
  // The timer starts when the posted call runs, so its interval counts from then and not from this
  // call.
  WindowKit::CMessageTarget::PostCall(this, [this, nTimerId, dwMs] {
    m_timers.SetTimer(nTimerId, static_cast<int32_t>(dwMs));
  });
}

void CQuickAddDlg::QueueCall(std::function<void()> fnCall) {
  WindowKit::CMessageTarget::PostCall(this, std::move(fnCall));
}

void CQuickAddDlg::KillTimer(uint32_t nTimerId) { m_timers.KillTimer(nTimerId); }

void CQuickAddDlg::SearchStatusChanged() {
  // The tip goes from the main window when it goes from this line.
  m_services.shell.TipDone();
  // Removes the red colour that ShowTip() set, since tips and the search status share this one
  // line.
  m_pStatus->setStyleSheet({});
  m_pStatus->setText(QString::fromStdString(m_pController->SearchStatusText()));
}

void CQuickAddDlg::ShowTip(const std::string& strTextId) {
  // The tip replaces the search status in red and stays until SearchStatusChanged() writes the
  // line again.
  m_pStatus->setStyleSheet(QStringLiteral("color: #c00000"));
  m_pStatus->setText(QString::fromStdString(m_services.TextOf(strTextId)));
}

void CQuickAddDlg::EnableDetect(bool bEnable) { m_mapButtons.at(1013)->setEnabled(bEnable); }

void CQuickAddDlg::ListChanged() {
  const std::vector<Orvane::DetectedRow>& vecRows = m_pController->Rows();
  // Clearing and refilling the table would otherwise report selection changes to the controller in
  // the middle of the rebuild. Because the handler is silenced, the selection has to be reset by
  // hand after the loop.
  const QSignalBlocker blocker(m_pList);
  m_pList->clearSelection();
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (std::size_t r = 0; r < vecRows.size(); ++r) {
    for (int c = 0; c < m_pList->columnCount(); ++c) {
      m_pList->setItem(static_cast<int>(r), c,
                       new QTableWidgetItem(QString::fromStdString(vecRows[r].Column(kRowColumns[c]))));
    }
  }
  m_pController->SetSelectedRow(-1);
}

bool CQuickAddDlg::RunModifyAddress(const std::string& strTitleId, const std::string& strAddress,
                                    const std::string& strPromptId, std::string& strNewAddress) {
  CModifyDeviceIpDlg dialog(QString::fromStdString(m_services.TextOf(strPromptId)), strAddress,
                            QString::fromStdString(m_services.TextOf(strTitleId)),
                            [this](const std::string& strId) { return m_services.TextOf(strId); }, this);
  // Only a result of 1, which the confirm button gives, counts as a new address; otherwise
  // strNewAddress is left untouched. When m_fnRunModal is set it runs the dialog in place of
  // exec().
  if ((m_fnRunModal ? m_fnRunModal(dialog) : dialog.exec()) != 1) return false;
  strNewAddress = dialog.GetAddress();
  return true;
}

void CQuickAddDlg::EndDialog() { done(0); }

}  // namespace OrvaneUi
