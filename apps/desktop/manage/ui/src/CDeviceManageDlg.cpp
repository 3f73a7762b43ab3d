/*
 * Runs the device manager's window: detected devices on the left, the window slots on the right,
 * and buttons that move devices between the two or act on them. Clicks, edits and selections go to
 * m_pController, which calls back into the dialog to refill a list, show a tip, arm a timer or run
 * a further dialog. SlotListChanged fills the slot list in full, while RefreshSlots renews its
 * state and record columns every second. One record button floats over the selected slot's row, so
 * code that scrolls, resizes or refills that list calls PlaceRecordButton again. A list's signals
 * are blocked during a refill, so that the controller does not take it for user input.
 */
#include "CDeviceManageDlg.h"

#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QShowEvent>

#include "CMessageTarget.h"
#include "CPromptDlg.h"
#include "DeviceStatusDialogs.h"
#include "ShellLanguage.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

// One list column: the resource name of its heading and its least width before the display scale.
struct Column {
  const char* pszHeading;
  int nWidth;
};
// The order is that of DetectedRow::Column, since DetectedListChanged writes cell c from
// Column(c). A column added there needs an entry here, or its cell has no place in the table.
constexpr Column kDetectedColumns[] = {
    {"IDS_DEVICE_TYPE", 80},        {"IDS_DEVICE_IP", 102},    {"IDS_DEVICE_MAC", 114},
    {"IDS_DEVICE_CLOUDID", 62},     {"IDS_DEVICE_SOFT_VERSION", 100}, {"IDS_COMMAND_PORT", 80},
    {"IDS_CHANNEL_NUM", 60},
};
// The twelve entries match the twelve strings of SlotColumns by index. Column 0 holds the window
// number and the check box and is never written from those strings. The entry without a name gets
// a heading joined from two texts in the constructor.
constexpr Column kSlotColumns[] = {
    {"IDS_DEVICE_CHANNEL", 60}, {"IDS_DEVICE_TYPE", 102},         {"IDS_DEVICE_IP", 114},
    {"IDS_DEVICE_CLOUDID", 62}, {"IDS_DEVICE_STATE", 80},         {"IDS_DEVICE_MAC", 114},
    {"IDS_DEVICE_SOFT_VERSION", 100}, {"IDS_DEVICE_NAME", 100},   {"IDS_RECORD_CONTROL", 65},
    {"IDS_COMMAND_PORT", 80},   {nullptr, 60},                    {"IDS_CHANNEL_NUM", 60},
};
// These three are indexes into kSlotColumns. Inserting or moving a column means changing them too,
// as well as the plain 1 (type) and 2 (address) that the methods below use.
constexpr int kStateColumn = 4;
constexpr int kMacColumn = 5;
constexpr int kRecordColumn = 8;

// The buttons and where OnShowWindow puts them (x, y, width, height before the scale). "Add by
// hand" is wider than the others: its caption is the longest of the row.
struct ButtonPlace {
  int32_t nId;
  const char* pszCaption;  // a resource name, or the caption itself for the arrows
  bool bResource;
  int x, y, w;
};
// The places are for a client area of about 952 by 507; LayOut scales them and gives every button
// the same height. An id that has a command in the constructor must stand here, because the
// buttons are looked up with at(), which throws on an unknown id.
constexpr ButtonPlace kButtons[] = {
    {1014, ">", false, 460, 105, 32},  {1015, ">>", false, 460, 145, 32},
    {1019, "<", false, 460, 355, 32},  {1006, "<<", false, 460, 395, 32},
    {1024, "IDS_CONFIG_DEVICE", true, 10, 469, 72},     {1013, "IDS_DETECT_DEVICE", true, 365, 469, 72},
    {1018, "IDS_MANUAL_ADD", true, 500, 469, 87},       {1020, "IDS_MODIFY_DEVICE_NAME", true, 602, 469, 72},
    {1021, "IDS_DEVICE_UPDATE", true, 689, 469, 72},    {1022, "IDS_DEVICE_CHECK_TIME", true, 776, 469, 72},
    {1009, "IDS_QUIT", true, 865, 469, 72},             {1023, "IDS_DIAGNOSE", true, 865, 43, 72},
};

// Each column is at least its base width times the display scale, its heading and its longest
// cell, so that no address, cloud id, name or state is cut; a column the user made wider stays so.
template <std::size_t N>
void FitColumns(QTableWidget* pTable, const Column (&aColumns)[N], double dScale) {
  // Both bounds are checked, so a table with fewer or more columns than the array has entries is
  // never read past either end.
  for (int c = 0; c < pTable->columnCount() && c < static_cast<int>(N); ++c) {
    int nWidth = static_cast<int>(aColumns[c].nWidth * dScale);
    nWidth = std::max(nWidth, pTable->horizontalHeader()->sectionSizeHint(c));
    // The item view's hint (public there) measures every row's text, check box included.
    nWidth = std::max(nWidth, static_cast<const QAbstractItemView*>(pTable)->sizeHintForColumn(c));
    // Widths only grow. RefreshSlots comes here every second, and setting the width outright would
    // undo a column the user has just widened.
    if (pTable->columnWidth(c) < nWidth) pTable->setColumnWidth(c, nWidth);
  }
}

// The table starts without columns; the caller sets their number and headings. With check boxes
// the marks carry the choice of several rows, so one selected row is enough, and the record button
// needs exactly one. Without them the selection itself must be able to span rows.
QTableWidget* MakeList(QWidget* pParent, int32_t nId, int nRows, bool bCheckBoxes) {
  auto* pTable = new QTableWidget(nRows, 0, pParent);
  WindowKit::SetControlId(pTable, nId);
  pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pTable->setShowGrid(true);
  pTable->verticalHeader()->hide();
  pTable->verticalHeader()->setDefaultSectionSize(20);
  pTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pTable->setSelectionMode(bCheckBoxes ? QAbstractItemView::SingleSelection
                                       : QAbstractItemView::ExtendedSelection);
  return pTable;
}

}  // namespace

// The widgets are built first, then the controller, then the connections that call it. The
// handlers use m_pController without a null test, so none of them may fire before it exists.
CDeviceManageDlg::CDeviceManageDlg(Orvane::ManageServices& services, Options stOptions, QWidget* pParent)
    : CTitleDlg(kTemplateId, {}, pParent),
      m_services(services),
      m_stOptions(std::move(stOptions)),
      m_textSource(services),
      m_stTexts{services.TextOf("IDS_DEVICE_ONLINE"),    services.TextOf("IDS_DEVICE_OFFLINE"),
                services.TextOf("IDS_RECORD_ON"),        services.TextOf("IDS_RECORD_OFF"),
                services.TextOf("IDS_RECORD_BUTTON_ON"), services.TextOf("IDS_RECORD_BUTTON_OFF"),
                services.TextOf("IDS_LOGIN_REFUSED")},
      m_timers(this, [this](uint32_t nTimerId) { OnTimer(nTimerId); }),
      m_recordButton(
          m_stTexts,
          [this](int32_t nWindow) {
            // Without a start function in the options the record button gets -1 as the result of
            // the start.
            return m_stOptions.fnStartManualRecord ? m_stOptions.fnStartManualRecord(nWindow) : -1;
          },
          [this](int32_t nWindow) { m_services.shell.StopWindowRecord(nWindow, Orvane::eRecordManual); }) {
  SetTitle(Text("IDS_DEVICE_MANAGE"));
  // Qt holds back the resize event of a widget that is not shown yet, so LayOut does not run here,
  // where the buttons it looks up are still missing.
  resize(952, 507);
  const int y0 = BandHeight();

  auto* pDetectedCaption = new QLabel(Text("IDS_DETECTED_DEVICE"), this);
  WindowKit::SetControlId(pDetectedCaption, 1012);
  pDetectedCaption->setGeometry(10, y0 + 28, 300, 20);
  auto* pSlotCaption = new QLabel(Text("IDS_ADDED_DEVICE"), this);
  WindowKit::SetControlId(pSlotCaption, 1016);
  pSlotCaption->setGeometry(500, y0 + 28, 300, 20);

  // The discovery boxes and the account of the discovery logins.
  auto* pKinds = new QLabel(Text("IDS_DETECT_TYPE"), this);
  WindowKit::SetControlId(pKinds, 1027);
  pKinds->setGeometry(10, y0 + 4, 90, 22);
  auto MakeBox = [this](int32_t nId, const QString& strText, int x) {
    auto* pBox = new QCheckBox(strText, this);
    WindowKit::SetControlId(pBox, nId);
    pBox->setGeometry(x, BandHeight() + 4, 70, 22);
    // Checked before the connection below is made: the toggled handler reads all three boxes and
    // the controller, and at this point neither the controller nor the other boxes need exist.
    pBox->setChecked(true);
    connect(pBox, &QCheckBox::toggled, this, [this] {
      m_pController->SetDiscoveryKinds(m_pOnvif->isChecked(), m_pPrivate->isChecked(), m_pP2P->isChecked());
    });
    return pBox;
  };
  m_pP2P = MakeBox(1100, "P2P", 100);
  m_pOnvif = MakeBox(1102, "ONVIF", 170);
  m_pPrivate = MakeBox(1103, Text("IDS_PROTOCOL_PRIVATE"), 250);
  auto* pUserLabel = new QLabel(Text("IDS_DIALOG_USER_NAME"), this);
  WindowKit::SetControlId(pUserLabel, 1057);
  pUserLabel->setGeometry(380, y0 + 4, 70, 22);
  m_pUser = new QLineEdit("admin", this);
  WindowKit::SetControlId(m_pUser, 1025);
  m_pUser->setGeometry(450, y0 + 4, 110, 22);
  auto* pPasswordLabel = new QLabel(Text("IDS_DIALOG_PASSWORD"), this);
  WindowKit::SetControlId(pPasswordLabel, 1058);
  pPasswordLabel->setGeometry(570, y0 + 4, 70, 22);
  m_pPassword = new QLineEdit(QString::fromStdString(services.settings.DefaultDevicePassword()), this);
  WindowKit::SetControlId(m_pPassword, 1026);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pPassword->setGeometry(640, y0 + 4, 110, 22);

  m_pDetected = MakeList(this, 1011, 0, false);
  m_pDetected->setColumnCount(static_cast<int>(std::size(kDetectedColumns)));
  for (int c = 0; c < m_pDetected->columnCount(); ++c) {
    m_pDetected->setHorizontalHeaderItem(c, new QTableWidgetItem(Text(kDetectedColumns[c].pszHeading)));
    m_pDetected->setColumnWidth(c, static_cast<int>(kDetectedColumns[c].nWidth * Scale()));
  }
  m_pSlots = MakeList(this, 1017, Orvane::kWindowCount, true);
  // Twelve columns, the same number SlotListChanged loops over.
  m_pSlots->setColumnCount(static_cast<int>(std::size(kSlotColumns)));
  for (int c = 0; c < m_pSlots->columnCount(); ++c) {
    const QString strHeading = kSlotColumns[c].pszHeading != nullptr
                                   ? Text(kSlotColumns[c].pszHeading)
                                   : Text("IDS_DEVICE_CHANNEL") + Text("IDS_DEVICE");
    m_pSlots->setHorizontalHeaderItem(c, new QTableWidgetItem(strHeading));
    m_pSlots->setColumnWidth(c, static_cast<int>(kSlotColumns[c].nWidth * Scale()));
  }
  for (int r = 0; r < Orvane::kWindowCount; ++r) {
    // Every cell gets its item now and the row count stays fixed, so the later code may use
    // item(r, c) of this list without a null test.
    for (int c = 0; c < m_pSlots->columnCount(); ++c) m_pSlots->setItem(r, c, new QTableWidgetItem());
    QTableWidgetItem* pFirst = m_pSlots->item(r, 0);
    // Rows count from 0 and the shown window numbers from 1: row 0 reads "1".
    pFirst->setText(QString::number(r + 1));
    pFirst->setFlags(pFirst->flags() | Qt::ItemIsUserCheckable);
    pFirst->setCheckState(Qt::Unchecked);
  }

  m_pSelectAll = new QCheckBox(Text("IDS_SELECT_ALL"), this);
  WindowKit::SetControlId(m_pSelectAll, 1097);
  m_pSelectAll->setGeometry(500, 440, 150, 22);
  m_pStatus = new QLabel(this);
  WindowKit::SetControlId(m_pStatus, kStatusLine);
  m_pStatus->setGeometry(10, 440, 440, 22);

  for (const ButtonPlace& stPlace : kButtons) {
    const QString strCaption = stPlace.bResource ? Text(stPlace.pszCaption) : QString(stPlace.pszCaption);
    m_mapButtons[stPlace.nId] = MakeSkinButton(this, stPlace.nId, strCaption, Scale());
  }

  // A child of the viewport, not of the table, because visualItemRect answers in viewport
  // coordinates. It is also clipped with the rows, so it cannot cover the headings.
  m_pRecordButton = new QPushButton(m_pSlots->viewport());
  WindowKit::SetControlId(m_pRecordButton, 1);
  m_pRecordButton->hide();

  m_pController = std::make_unique<Orvane::CDeviceManagerController>(services, *this);
  // The first account is handed over by hand, since textChanged fires only on later edits.
  m_pController->SetAccount(m_pUser->text().toStdString(), m_pPassword->text().toStdString());

  // The inputs go to the controller as they change (a round copies them when it starts).
  auto SetAccount = [this] {
    m_pController->SetAccount(m_pUser->text().toStdString(), m_pPassword->text().toStdString());
  };
  connect(m_pUser, &QLineEdit::textChanged, this, SetAccount);
  connect(m_pPassword, &QLineEdit::textChanged, this, SetAccount);
  // A row chosen answers a tip that asked for one: it goes from the main window, where it would
  // cover the lists.
  connect(m_pDetected, &QTableWidget::itemSelectionChanged, this, [this] {
    m_services.shell.TipDone();
    std::vector<std::size_t> vecRows;
    for (const QModelIndex& index : m_pDetected->selectionModel()->selectedRows()) {
      vecRows.push_back(static_cast<std::size_t>(index.row()));
    }
    // The selection model lists rows in the order of the selection, not of the table. After
    // sorting, rows clicked as 5, 2, 3 reach the controller as 2, 3, 5.
    std::sort(vecRows.begin(), vecRows.end());
    m_pController->SetSelectedDetected(vecRows);
  });
  connect(m_pDetected->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int nColumn) { m_pController->OnColumnClick(nColumn); });
  connect(m_pDetected, &QTableWidget::cellDoubleClicked, this, [this] { m_pController->OnConfigDevice(); });
  connect(m_pSlots, &QTableWidget::itemSelectionChanged, this, [this] {
    m_services.shell.TipDone();
    const QList<QModelIndex> listRows = m_pSlots->selectionModel()->selectedRows();
    // No selected row is passed on as -1.
    m_pController->SetSelectedSlot(listRows.isEmpty() ? -1 : listRows.front().row());
    PlaceRecordButton();
  });
  // The signal comes for any change to a cell, its text and colour included; only column 0 carries
  // a check box, so the other columns are dropped here.
  connect(m_pSlots, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* pItem) {
    if (pItem->column() == 0) m_pController->SetSlotChecked(pItem->row(), pItem->checkState() == Qt::Checked);
  });
  connect(m_pSlots->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRecordButton(); });
  connect(m_pSlots->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRecordButton(); });
  // Connected to clicked, which a change of the box made by code does not send. The signals of the
  // list stay on in this loop, because each changed mark reaches the controller through the
  // itemChanged handler above.
  connect(m_pSelectAll, &QCheckBox::clicked, this, [this](bool bChecked) {
    for (int r = 0; r < Orvane::kWindowCount; ++r) {
      // A row without a MAC has no device to act on, so its mark is left as it is.
      if (m_pSlots->item(r, kMacColumn)->text().isEmpty()) continue;
      m_pSlots->item(r, 0)->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
    }
  });
  connect(m_pRecordButton, &QPushButton::clicked, this, [this] {
    const int32_t nWindow = m_recordButton.Index();
    // A negative index means the button belongs to no row.
    if (nWindow < 0) return;
    m_recordButton.Click(m_services.slots.Get(nWindow));
    // The caption is read again after the click, since the click can turn it from start to stop or
    // back.
    m_pRecordButton->setText(QString::fromStdString(m_recordButton.Caption()));
  });
  const std::map<int32_t, std::function<void()>> mapCommands = {
      {1014, [this] { m_pController->OnAddOne(); }},      {1015, [this] { m_pController->OnAddSelected(); }},
      {1019, [this] { m_pController->OnRemoveOne(); }},   {1006, [this] { m_pController->OnRemoveAll(); }},
      {1013, [this] { m_pController->OnDetectDevice(); }}, {1018, [this] { m_pController->OnManualAdd(); }},
      {1020, [this] { m_pController->OnModifyName(); }},  {1021, [this] { m_pController->OnDeviceUpdate(); }},
      {1022, [this] { m_pController->OnCheckTime(); }},   {1023, [this] { m_pController->OnDiagnose(); }},
      {1024, [this] { m_pController->OnConfigDevice(); }},
      {1009, [this] {
         // The refresh stops before the dialog ends, so that no tick works on a list that is
         // closed.
         m_timers.KillTimer(kRefreshTimer);
         done(0);
       }},
  };
  // Each button gets two handlers, and Qt calls them in the order they were connected. The status
  // line is restored first and the command runs second; the other way round, a tip shown by the
  // command would be wiped at once.
  for (const auto& [nId, fnCommand] : mapCommands) {
    // A command's tip stands until the next command; the search line comes back then.
    connect(m_mapButtons.at(nId), &QAbstractButton::clicked, this, [this] { SearchStatusChanged(); });
    connect(m_mapButtons.at(nId), &QAbstractButton::clicked, this, fnCommand);
  }

  // The labels' texts from the dialog's rows of the language table (the lookups above are what
  // shows when the table lacks the dialog).
  ApplyDialogLanguage(this, Orvane::CLanguageRes(ProgramFolder()), "IDD_DEVICE_MANAGE_DLG");
  // The first fill comes from here, so the list is complete before the first tick. RefreshSlots
  // relies on it, as it takes the address from the list's own cells.
  SlotListChanged();
  m_timers.SetTimer(kRefreshTimer, 1000);
}

// Qt deletes the children along with their parent, so upgrade dialogs still attached when this
// body ends would be destroyed with the manager.
CDeviceManageDlg::~CDeviceManageDlg() {
  m_timers.KillTimer(kRefreshTimer);
  // Upgrades under way outlive the manager: their dialogs become windows of their own.
  for (CDeviceUpdateDlg* pUpgrade : findChildren<CDeviceUpdateDlg*>(Qt::FindDirectChildrenOnly)) {
    // Visibility and position are read before setParent, which hides the widget and makes its old
    // coordinates meaningless. The window flags are passed along because setParent without them
    // resets them. A dialog that was hidden stays hidden.
    const bool bShown = pUpgrade->isVisible();
    const QPoint point = pUpgrade->mapToGlobal(QPoint(0, 0));
    pUpgrade->setParent(nullptr, pUpgrade->windowFlags());
    pUpgrade->move(point);
    if (bShown) pUpgrade->show();
  }
  // The controller goes first: it leaves the discovery hub and stops a running round.
  m_pController.reset();
}

QString CDeviceManageDlg::Text(const std::string& strId) const {
  return QString::fromStdString(m_services.TextOf(strId));
}

// Null for an id that has no button, unlike the at() lookups elsewhere.
QWidget* CDeviceManageDlg::Button(int32_t nId) const {
  auto it = m_mapButtons.find(nId);
  return it == m_mapButtons.end() ? nullptr : it->second;
}

// A run function from the options takes the place of exec(). Its result is read the same way: the
// callers below that need an answer take 1 as accepted.
int CDeviceManageDlg::RunModal(QDialog& dialog) {
  return m_stOptions.fnRunModal ? m_stOptions.fnRunModal(dialog) : dialog.exec();
}

// The controls get their places before the controller hears of the show, so whatever it reports
// back lands in a finished layout.
void CDeviceManageDlg::showEvent(QShowEvent* pEvent) {
  CTitleDlg::showEvent(pEvent);
  LayOut();
  m_pController->OnShow();
}

void CDeviceManageDlg::resizeEvent(QResizeEvent* pEvent) {
  CTitleDlg::resizeEvent(pEvent);
  LayOut();
}

// The buttons in proportion to the client size; the lists fill the space beside the arrows.
void CDeviceManageDlg::LayOut() {
  // The factors are the current size over the built one: 635 * 1.5 = 952.5 and 312 * 1.625 = 507.
  // At 952 by 507 sx is about 0.9995 and sy is 1, so the button at x 865 lands on 864 after
  // truncation. At double the height, y 469 becomes 938.
  const double sx = width() / 635.0 / 1.5;
  const double sy = height() / 312.0 / 1.625;
  for (const ButtonPlace& stPlace : kButtons) {
    m_mapButtons.at(stPlace.nId)->setGeometry(static_cast<int>(stPlace.x * sx), static_cast<int>(stPlace.y * sy),
                                              static_cast<int>(stPlace.w * sx), static_cast<int>(23 * sy));
  }
  const int nTop = BandHeight() + 50;
  // Both lists end here, and the select-all box and the status line stand 4 pixels below, so the
  // three move together with the height.
  const int nBottom = static_cast<int>(435 * sy);
  m_pDetected->setGeometry(10, nTop, static_cast<int>(440 * sx), nBottom - nTop);
  m_pSlots->setGeometry(static_cast<int>(500 * sx), nTop, width() - static_cast<int>(510 * sx), nBottom - nTop);
  m_pSelectAll->move(static_cast<int>(500 * sx), nBottom + 4);
  m_pStatus->setGeometry(10, nBottom + 4, static_cast<int>(440 * sx), m_pSelectAll->height());
  // The cell under the record button may have moved with the list.
  PlaceRecordButton();
}

void CDeviceManageDlg::OnTimer(uint32_t nTimerId) {
  // This id belongs to the dialog itself. Any other goes to the controller, which therefore must
  // not use kRefreshTimer for a timer of its own.
  if (nTimerId == kRefreshTimer) {
    RefreshSlots();
    return;
  }
  m_pController->OnTimer(nTimerId);
}

void CDeviceManageDlg::SetTimer(uint32_t nTimerId, uint32_t dwMs) {
  // The id and the delay are captured by value, because the call may run after this method has
  // returned.
  WindowKit::CMessageTarget::PostCall(this, [this, nTimerId, dwMs] {
    m_timers.SetTimer(nTimerId, static_cast<int32_t>(dwMs));
  });
}

void CDeviceManageDlg::QueueCall(std::function<void()> fnCall) {
  WindowKit::CMessageTarget::PostCall(this, std::move(fnCall));
}

void CDeviceManageDlg::KillTimer(uint32_t nTimerId) { m_timers.KillTimer(nTimerId); }

void CDeviceManageDlg::EnableDetect(bool bEnable) { m_mapButtons.at(1013)->setEnabled(bEnable); }

void CDeviceManageDlg::SearchStatusChanged() {
  // The tip goes from the main window when it goes from this line.
  m_services.shell.TipDone();
  // Clears the red that ShowTip leaves on the label, or the search text would show in the tip's
  // colour.
  m_pStatus->setStyleSheet({});
  m_pStatus->setText(QString::fromStdString(m_pController->SearchStatusText()));
}

void CDeviceManageDlg::ShowTip(const std::string& strTextId) {
  // The red text stays until SearchStatusChanged runs, either from the controller or from the next
  // command button.
  m_pStatus->setStyleSheet(QStringLiteral("color: #c00000"));
  m_pStatus->setText(Text(strTextId));
}

void CDeviceManageDlg::SetCell(QTableWidget* pTable, int nRow, int nColumn, const std::string& strText) {
  QTableWidgetItem* pItem = pTable->item(nRow, nColumn);
  // Rows added by setRowCount have no items yet, so the detected list gets them here on first use.
  if (pItem == nullptr) {
    pItem = new QTableWidgetItem();
    pTable->setItem(nRow, nColumn, pItem);
  }
  const QString strNew = QString::fromStdString(strText);
  // An equal text is not written again, which spares the table a change notice and a repaint for
  // each unchanged cell on every tick.
  if (pItem->text() != strNew) pItem->setText(strNew);
}

void CDeviceManageDlg::DetectedListChanged() {
  const std::vector<Orvane::DetectedRow>& vecRows = m_pController->DetectedRows();
  // clearSelection and setRowCount would otherwise send itemSelectionChanged, which ends the main
  // window's tip and reports a selection from the middle of the refill. The empty selection is
  // reported once, at the end of this method.
  const QSignalBlocker blocker(m_pDetected);
  m_pDetected->clearSelection();
  m_pDetected->setRowCount(static_cast<int>(vecRows.size()));
  // The function passed in tells whether an address is already held by one of the window slots.
  const std::set<std::size_t> setRed = Orvane::TwinAddressRows(vecRows, [this](const std::string& strAddress) {
    for (int32_t w = 0; w < Orvane::kWindowCount; ++w) {
      if (m_services.slots.Get(w).m_strIp == strAddress) return true;
    }
    return false;
  });
  for (std::size_t r = 0; r < vecRows.size(); ++r) {
    for (int c = 0; c < Orvane::DetectedRow::eColumns; ++c) {
      SetCell(m_pDetected, static_cast<int>(r), c, vecRows[r].Column(c));
      // Black is set as well as red, because items are reused between fills: a row that was red
      // for the last list would otherwise stay so for a different device. Only the address cell
      // can turn red.
      m_pDetected->item(static_cast<int>(r), c)
          ->setForeground(c == Orvane::DetectedRow::eAddress && setRed.count(r) ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
  }
  FitColumns(m_pDetected, kDetectedColumns, Scale());
  m_pController->SetSelectedDetected({});
}

void CDeviceManageDlg::PaintSlotRow(int nRow) {
  const Orvane::ChannelRecord stSlot = m_services.slots.Get(nRow);
  const bool bRed = Orvane::IsSlotStateRed(stSlot);
  // Starts at 1, so the window number keeps its own colour. Only the state cell turns red, and the
  // rest go back to black.
  for (int c = 1; c < m_pSlots->columnCount(); ++c) {
    m_pSlots->item(nRow, c)->setForeground(bRed && c == kStateColumn ? QColor(255, 0, 0) : QColor(0, 0, 0));
  }
}

void CDeviceManageDlg::SlotListChanged() {
  // The check marks set below come from the controller; without the blocker itemChanged would send
  // them straight back to it.
  const QSignalBlocker blocker(m_pSlots);
  for (int32_t w = 0; w < Orvane::kWindowCount; ++w) {
    const std::array<std::string, 12> astrColumns = m_pController->SlotColumns(w);
    // Column 2 is the address, and an empty one marks a slot without a device.
    if (astrColumns[2].empty()) {
      // A slot without a device keeps its row as it is but loses a device shown before.
      for (int c = 1; c < 12; ++c) {
        if (c != kRecordColumn) SetCell(m_pSlots, w, c, {});
      }
    } else {
      for (int c = 1; c < 12; ++c) SetCell(m_pSlots, w, c, astrColumns[static_cast<std::size_t>(c)]);
      // A bound slot without a record state records nothing: it shows the off text.
      if (astrColumns[kRecordColumn].empty() && !astrColumns[kMacColumn].empty()) {
        // The record itself is changed, not just the cell, so that the next refresh reads the same
        // state. The cell is then written from the fixed text, because astrColumns was fetched
        // before the update.
        m_services.slots.Update(w, [](Orvane::ChannelRecord& stSlot) { stSlot.m_strRecordState = Orvane::kRecordOff; });
        SetCell(m_pSlots, w, kRecordColumn, m_stTexts.strRecordOff);
      }
    }
    m_pSlots->item(w, 0)->setCheckState(m_pController->IsSlotChecked(w) ? Qt::Checked : Qt::Unchecked);
    PaintSlotRow(w);
  }
  FitColumns(m_pSlots, kSlotColumns, Scale());
  PlaceRecordButton();
}

// Touches just the two columns that change by themselves, and the colours. Addresses, names and
// versions wait for SlotListChanged.
void CDeviceManageDlg::RefreshSlots() {
  const QSignalBlocker blocker(m_pSlots);
  for (int32_t w = 0; w < Orvane::kWindowCount; ++w) {
    const Orvane::ChannelRecord stSlot = m_services.slots.Get(w);
    // The address is taken from the shown cell rather than from the slot, so the state text goes
    // with the device the row displays.
    SetCell(m_pSlots, w, kStateColumn,
            Orvane::SlotStateText(stSlot, m_pSlots->item(w, 2)->text().toStdString(), m_stTexts));
    SetCell(m_pSlots, w, kRecordColumn, Orvane::SlotRecordText(stSlot, m_stTexts));
    PaintSlotRow(w);
  }
  FitColumns(m_pSlots, kSlotColumns, Scale());
  PlaceRecordButton();
}

// Takes the selected row, lets m_recordButton decide whether that slot gets a button, and then
// puts the real button over the row's record cell. It may be called at any time after
// construction, and repeating it without a change leaves the button where it is.
void CDeviceManageDlg::PlaceRecordButton() {
  const QList<QModelIndex> listRows = m_pSlots->selectionModel()->selectedRows();
  const int32_t nRow = listRows.isEmpty() ? -1 : listRows.front().row();
  const int32_t nBefore = m_recordButton.Index();
  Orvane::ChannelRecord stSlot;
  if (nRow >= 0) {
    stSlot = m_services.slots.Get(nRow);
    // The row's type column decides, as the list shows it.
    stSlot.m_strType = m_pSlots->item(nRow, 1)->text().toStdString();
  }
  // With nothing selected this passes -1 and an empty record.
  m_recordButton.Place(nRow, stSlot);
  if (!m_recordButton.IsShown()) {
    m_pRecordButton->hide();
    return;
  }
  // When the button changes rows it is hidden first, so it does not show the new row's caption
  // while still standing on the old row.
  if (m_recordButton.Index() != nBefore) m_pRecordButton->hide();
  m_pRecordButton->setText(QString::fromStdString(m_recordButton.Caption()));
  // The rectangle depends on the scroll position and the column widths, which is why both scroll
  // bars and every fit of the columns lead back here.
  m_pRecordButton->setGeometry(m_pSlots->visualItemRect(m_pSlots->item(nRow, kRecordColumn)));
  m_pRecordButton->show();
}

void CDeviceManageDlg::MessageBox(const std::string& strTextId) {
  CPromptDlg dialog(Text("IDS_PROMPT"), Text(strTextId), 4, m_textSource, this);
  RunModal(dialog);
}

bool CDeviceManageDlg::Prompt(const std::string& strTextId, const std::string& strTitleId) {
  CPromptDlg dialog(Text(strTitleId), Text(strTextId), 1, m_textSource, this);
  // Any result other than 1, closing the dialog included, counts as no.
  return RunModal(dialog) == 1;
}

bool CDeviceManageDlg::RunModifyAddress(const std::string& strTitleId, const std::string& strAddress,
                                        const std::string& strPromptId, std::string& strNewAddress) {
  CModifyDeviceIpDlg dialog(Text(strPromptId), strAddress, Text(strTitleId),
                            [this](const std::string& strId) { return m_services.TextOf(strId); }, this);
  // On cancel strNewAddress is left untouched, so the caller must look at the result before using
  // it. RunModifyName follows the same rule.
  if (RunModal(dialog) != 1) return false;
  strNewAddress = dialog.GetAddress();
  return true;
}

bool CDeviceManageDlg::RunModifyName(const std::string& strTitleId, const std::string& strName,
                                     std::string& strNewName) {
  CModifyDeviceNameDlg dialog(strName, Text(strTitleId),
                              [this](const std::string& strId) { return m_services.TextOf(strId); }, this);
  if (RunModal(dialog) != 1) return false;
  strNewName = dialog.GetName();
  return true;
}

int32_t CDeviceManageDlg::RunAddNvrChannels(const std::string& strTitleId, int32_t nChannelCount) {
  // Channels are added through the callback while the dialog is still running. The captured this
  // stays valid, because RunModal returns before the dialog goes out of scope.
  CAddNVRChannelDlg dialog(Text(strTitleId), nChannelCount,
                           [this](const std::string& strId) { return m_services.TextOf(strId); },
                           [this](int32_t nChannel) { m_pController->AddDiscoveredChannel(nChannel); }, this);
  return RunModal(dialog);
}

void CDeviceManageDlg::RunAddDevice(const std::string& strTitleId) {
  CAddDeviceDlg dialog(
      Text(strTitleId), "admin", m_services.settings.DefaultDevicePassword(),
      [this](const std::string& strId) { return m_services.TextOf(strId); },
      [this](const Orvane::CAddDeviceForm::Device& stDevice) {
        m_pController->AddManualDevice(stDevice.strAddress, stDevice.strPort, stDevice.strUser,
                                       stDevice.strPassword, stDevice.nProtocol);
      },
      [this](const std::string& strTextId) { MessageBox(strTextId); }, this);
  // The result is not needed: a device goes to the controller through the callback, with its
  // address, port, account and protocol, before the dialog returns.
  RunModal(dialog);
}

int32_t CDeviceManageDlg::RunNetworkSettings(Orvane::CNetworkSettingsController& settings) {
  CConfigDlg dialog(
      settings, [this](const std::string& strId) { return m_services.TextOf(strId); },
      [this](const std::string& strTextId) { MessageBox(strTextId); }, this);
  return RunModal(dialog);
}

void CDeviceManageDlg::RunDiagnosis() {
  CDeviceStateDlg dialog(m_services, this);
  RunModal(dialog);
}

// The upgrade dialog is a window of its own: it stays while its uploads run after the device
// manager has closed.
void CDeviceManageDlg::ShowUpgrade(std::shared_ptr<Orvane::CFirmwareUpgradeController> pUpgrade,
                                   const std::string& strTitle) {
  // The controller gives the title's text.
  auto* pDialog = new CDeviceUpdateDlg(m_services, std::move(pUpgrade), QString::fromStdString(strTitle),
                                       m_stOptions.fnRunModal, this);
  m_pLastUpgrade = pDialog;
  // Shown, not run, so this returns at once and the manager stays usable. The dialog must be a
  // direct child of the manager, since that is how the destructor finds the upgrades it has to
  // hand over.
  pDialog->show();
}

}  // namespace OrvaneUi
