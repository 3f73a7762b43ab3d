/*
 * Builds the pages that show a camera's identity, channel status, event log, disks and partitions,
 * and sends the disk commands that the user starts there. The pages draw from the tab model and
 * its mirror of the device's settings; the two disk pages list from a storage copy that the disk
 * group page also works on. ShareStorage fills that copy from the mirror and TakeStorageBack goes
 * the other way, so their order decides which side wins. Questions, the file chooser and the modal
 * operation runner are reached through replaceable callbacks. Page constructors call Refresh only
 * once the widgets it writes to exist.
 */
#include "CStorageInfoWidgets.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

#include "CDiskDialogs.h"
#include "CDiskGroupPage.h"
#include "CDiskView.h"
#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"
#include "DiskGroupPage.h"
#include "DiskListPage.h"

namespace CameraConfig {

namespace {

// The English texts of the keys these pages show, where the dialog's table has none.
QString Text(const std::string& strKey) {
  // Built once, on the first call, and kept for the life of the program. These entries are only a
  // second choice, so changing one has no effect where ConfigText already knows the key.
  static const std::map<std::string, const char*> s_mapTexts = {
      {"IDS_INFO_BASE_FIELD_7431", "Device name"},
      {"IDS_INFO_BASE_FIELD_7432", "Model"},
      {"IDS_INFO_BASE_FIELD_7433", "Serial number"},
      {"IDS_INFO_BASE_FIELD_7434", "Hardware version"},
      {"IDS_INFO_BASE_FIELD_7435", "Main version"},
      {"IDS_INFO_BASE_FIELD_7436", "Encoder version"},
      {"IDS_INFO_BASE_FIELD_7437", "Video inputs"},
      {"IDS_INFO_BASE_FIELD_7438", "Audio inputs"},
      {"IDS_INFO_BASE_FIELD_7439", "Alarm inputs"},
      {"IDS_INFO_BASE_FIELD_7440", "Alarm outputs"},
      {"IDS_INFO_BASE_FIELD_7441", "Dual display"},
      {"IDS_INFO_BASE_FIELD_7442", "SPOT outputs"},
      {"IDS_INFO_BASE_FIELD_7443", "Voice talk"},
      {"IDS_INFO_BASE_VOICESUPPORT_01", "Supported"}, {"IDS_INFO_BASE_VOICESUPPORT_02", "Not supported"},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_TD", "Channel"},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_ZML1", "Main (kbit/s)"},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_ZML2", "Main (MB/h)"},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_VGA_CHILDML1", "VGA sub (kbit/s)"},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_VGA_CHILDML2", "VGA sub (MB/h)"},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_CHILDML1", "Sub (kbit/s)"},
      {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_CHILDML2", "Sub (MB/h)"},
      {"IDS_INFO_LOG_QUERYTYPE_08", "All"}, {"IDS_INFO_LOG_QUERYTYPE_01", "System"},
      {"IDS_INFO_LOG_QUERYTYPE_02", "Configuration"}, {"IDS_INFO_LOG_QUERYTYPE_03", "Recording"},
      {"IDS_INFO_LOG_QUERYTYPE_04", "User management"}, {"IDS_INFO_LOG_QUERYTYPE_05", "Alarms"},
      {"IDS_INFO_LOG_QUERYTYPE_06", "Exceptions"}, {"IDS_INFO_LOG_QUERYTYPE_07", "Storage"},
      {"IDS_INFO_LOG_LISTCOLUMN_XH", "No."}, {"IDS_INFO_LOG_LISTCOLUMN_JLSJ", "Time"},
      {"IDS_INFO_LOG_LISTCOLUMN_SJ", "Event"}, {"IDS_IDNO", "No."}, {"IDS_TIME", "Time"}, {"IDS_DETAIL", "Detail"},
      {"IDS_INVALIDTIMERANGE", "The end time must be later than the start time."},
      {"IDS_FAILEDQUERYLOG", "Log query failed"},
      {"IDS_INFO_LOG_EXPORT_FAILED", "The log file could not be written."},
      {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_BH", "No."}, {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_JX", "Name"},
      {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_RL", "Capacity"}, {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_SYKJ", "Free"},
      {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_ZT", "State"},
      {"IDS_DISK_STATE_0", "Normal"}, {"IDS_DISK_STATE_1", "Unformatted"}, {"IDS_DISK_STATE_2", "Error"},
      {"IDS_DISK_STATE_3", "Sleeping"}, {"IDS_DISK_STATE_UNKNOWN", "Unknown"},
      {"IDS_DISK_HD", "HDD %s"}, {"IDS_DISK_USB", "USB %s"}, {"IDS_DISK_CDROM", "CD-ROM %s"}, {"IDS_DISK_SD", "SD %s"},
      {"IDS_DISK_IPSAN", "IP SAN %s"}, {"IDS_DISK_NAS", "NAS %s"}, {"IDS_DISK_UNKNOWN", "Disk %s"},
      {"IDS_DISK_PARTITION_TYPE_1", "Partition"}, {"IDS_DISK_PARTITION_TYPE_2", "Free"},
      {"IDS_DISK_UNIT_MB", "MB"}, {"IDS_DISK_UNIT_GB", "GB"},
      {"IDS_DEVICE_DISK_INITIALIZE", "Initialise"},
      {"IDS_DEVICE_DISK_INITIALIZE_TIP", "Initialising erases every partition of the disk. Go on?"},
      {"IDS_DEVICE_DISK_INITIALIZE_FAILED", "The device refused to initialise the disk."},
      {"IDS_DEVICE_DISK_DELETE_TIP", "Deleting the partition erases its recordings. Go on?"},
      {"IDS_DISK_DELETE_PARTITION", "Delete partition"},
      {"IDS_DEVICE_DISK_FORMAT_TIP", "Formatting erases every recording of the partition. Go on?"},
      {"IDS_DEVICE_DISK_FORMAT_CAPTION", "Format partition"},
      {"IDS_OPERFAILED", "The operation failed."},
      {"IDS_CHANNEL", "Channel "},
      {"IDS_INFO_LOG_DISKGROUP_NAME", "Disk group "},
      {"IDS_INFO_LOG_QUERY", "Query"}, {"IDS_INFO_LOG_EXPORT", "Export"}, {"IDS_STORAGE_REFRESH", "Refresh"},
      {"IDS_INFO_LOG_EXPORT_HTML_FILES", "HTML Files"}, {"IDS_INFO_LOG_EXPORT_ALL_FILES", "All Files"},
      {"IDS_DISK_UNMOUNT_DISK", "Unmount disk"}, {"IDS_DISK_FORMAT_PARTITION", "Format partition"},
      {"IDS_DISK_DATA_RETENTION", "Data retention"},
  };
  auto it = s_mapTexts.find(strKey);
  if (it != s_mapTexts.end()) {
    // ConfigText hands back the key itself when it has no text for it, so a result equal to the
    // key means the entry is missing and the English text steps in. A key absent from both tables
    // therefore comes out as the key, which LogText relies on.
    const QString strTable = ConfigText(strKey);
    return strTable != QString::fromStdString(strKey) ? strTable : QString::fromUtf8(it->second);
  }
  return ConfigText(strKey);
}

// The pointer must not be null, because it becomes a std::string on the way into Text.
std::string TextUtf8(const char* pszKey) { return Text(pszKey).toStdString(); }
// The units of the sizes that the disk pages show, in the session's language.
tagSizeUnits SizeUnits() { return {TextUtf8("IDS_DISK_UNIT_MB"), TextUtf8("IDS_DISK_UNIT_GB")}; }
// The log's texts: an event key the dialog's table lacks shows the event table's own text.
std::string LogText(const char* pszKey) {
  // Getting the key back means that neither table knew it. The event table is then searched from
  // the start, and the first entry with an equal key gives its default text; a key found nowhere
  // gives an empty string, so the raw key is not shown in the log.
  const std::string strText = TextUtf8(pszKey);
  if (strText != pszKey) return strText;
  for (const NvrConfig::tagLogEvent& stEvent : NvrConfig::LogEventTable())
    if (std::strcmp(stEvent.pszKey, pszKey) == 0) return stEvent.pszDefault;
  return {};
}

// The caption is looked up as a key. The paging captions such as "|<" have no entry in the local
// table, so they take the path through ConfigText, which returns an unknown key unchanged. The
// parent widget owns the button; the layout only places it.
QPushButton* Button(QWidget* pParent, QBoxLayout* pLayout, const char* pszText) {
  auto* pButton = new QPushButton(Text(pszText), pParent);
  pLayout->addWidget(pButton);
  return pButton;
}

// Starts without rows or columns; the pages add both. Selecting single whole rows lets the current
// row stand for one record, which SelectedDiskRow depends on, and with the edit triggers off the
// cells are for reading only.
QTableWidget* ReportList(QWidget* pParent) {
  auto* pList = new QTableWidget(0, 0, pParent);
  pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  pList->setSelectionMode(QAbstractItemView::SingleSelection);
  pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pList->setShowGrid(true);
  pList->verticalHeader()->hide();
  return pList;
}

// The column count has to be set first, since header items and widths for columns that don't exist
// yet would be lost. The widths passed in are starting values: the widening step comes last, when
// both the translated headers and these widths are in place.
void SetColumns(QTableWidget* pList, const std::vector<std::pair<std::string, int>>& vecColumns) {
  pList->setColumnCount(static_cast<int>(vecColumns.size()));
  for (int n = 0; n < static_cast<int>(vecColumns.size()); ++n) {
    pList->setHorizontalHeaderItem(n, new QTableWidgetItem(Text(vecColumns[n].first)));
    pList->setColumnWidth(n, vecColumns[n].second);
  }
  WidenColumnsToHeaders(*pList);
}

// The table takes ownership of the new item and deletes the one it replaces. The row and column
// must already exist, so callers set the counts before filling.
void SetCell(QTableWidget* pList, int nRow, int nColumn, const QString& strText) {
  pList->setItem(nRow, nColumn, new QTableWidgetItem(strText));
}

// A text of the language file used as a format with one "%s".
QString WithArgument(const QString& strFormat, const QString& strArgument) {
  // Replaces the first "%s" only and leaves a format without one as it is. With "HDD %s" and "500
  // GB", the marker is found at 4, its two characters go, and the result is "HDD 500 GB". The
  // argument is inserted as plain text, so a percent sign in it has no effect.
  QString strText = strFormat;
  const qsizetype at = strText.indexOf(QStringLiteral("%s"));
  return at < 0 ? strText : strText.replace(at, 2, strArgument);
}

// Returns the disk's slot number, which Fill stores in the first cell's user data, and not the
// position in the list. The two can differ, and the request builder works with slots. The result
// is -1 when no row is current or the first cell is empty.
int32_t SelectedDiskRow(QTableWidget* pList) {
  const int nRow = pList->currentRow();
  if (nRow < 0 || pList->item(nRow, 0) == nullptr) return -1;
  return pList->item(nRow, 0)->data(Qt::UserRole).toInt();
}

}  // namespace

// Gives the pages their standard dialogs as callbacks. A page calls the callback and never opens
// these dialogs itself, so another set can be put in place without touching the handlers.
tagStoragePrompts DefaultStoragePrompts() {
  tagStoragePrompts stPrompts;
  // Callers pass text keys, not finished texts; the translation happens here. The callback takes
  // the text before the caption, while the box wants the caption first.
  stPrompts.fnAsk = [](const std::string& strText, const std::string& strCaption) {
    return AskQuestionBox(nullptr, Text(strCaption), Text(strText), QMessageBox::Ok | QMessageBox::Cancel);
  };
  stPrompts.fnChooseExportFile = [](QWidget* pOwner, const std::string& strName) {
    // Uses the owner's top-level window as parent, so that the chooser belongs to the whole window
    // and not to a page inside it. A null owner is allowed and gives a chooser without a parent.
    QFileDialog dialog(pOwner ? pOwner->window() : nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the user types a name without an extension: "log" is returned as "log.htm".
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    // The language file names the file types; their patterns are the chooser's.
    dialog.setNameFilters({Text("IDS_INFO_LOG_EXPORT_HTML_FILES") + QStringLiteral(" (*.htm)"),
                           Text("IDS_INFO_LOG_EXPORT_ALL_FILES") + QStringLiteral(" (*)")});
    dialog.selectFile(QString::fromStdString(strName));
    // An empty path is the sign for a cancelled chooser, and OnExport stops on it without a
    // message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().front().toStdString();
  };
  stPrompts.fnRunOperation = NvrConfig::ModalDiskOperationRunner();
  // Cancelling is reported as an empty optional and not as a number, because zero or a negative
  // number could not be told apart from a chosen value.
  stPrompts.fnChooseKeepTime = [](QWidget* pOwner, int32_t nGroupType, int32_t nSeconds) -> std::optional<int32_t> {
    const auto pDialog = MakeGroupSetupDialog(nGroupType, nSeconds, pOwner);
    if (pDialog->exec() != QDialog::Accepted) return std::nullopt;
    return pDialog->KeepTime();
  };
  return stPrompts;
}

// The returned pointer owns the dialog even though it may also have a Qt parent. Let it go before
// the parent is destroyed, as both would otherwise delete the dialog.
std::unique_ptr<NvrConfig::CDiskGroupSetupDialog> MakeGroupSetupDialog(int32_t nGroupType, int32_t nSeconds,
                                                                       QWidget* pParent) {
  auto pDialog = std::make_unique<NvrConfig::CDiskGroupSetupDialog>(nGroupType, nSeconds, pParent);
  // The camera shows an unlisted value as one day, where the NVR edition shows "overwrite".
  pDialog->List()->setCurrentIndex(CameraKeepTimeIndex(nSeconds));
  return pDialog;
}

// ----- Information page -------------------------------------------------------------------------

CInfoBasePageWidget::CInfoBasePageWidget(CCameraTabModel& tabs, QWidget* pParent) : QWidget(pParent), m_tabs(tabs) {
  auto* pGrid = new QGridLayout(this);
  // The row index ties together the label's text key, the grid row and the control number that
  // Edit and Label accept. For n = 12 the label key ends in 7443, the row is 12 and the control
  // number is 670 + 12 = 682. Adding a field means extending this loop, the texts and the stretch
  // row below.
  for (int32_t n = 0; n < 13; ++n) {
    auto* pLabel = new QLabel(Text("IDS_INFO_BASE_FIELD_" + std::to_string(7431 + n)), this);
    auto* pEdit = new QLineEdit(this);
    pEdit->setReadOnly(true);
    pGrid->addWidget(pLabel, n, 0);
    pGrid->addWidget(pEdit, n, 1);
    m_vecLabels.push_back(pLabel);
    m_vecEdits.push_back(pEdit);
  }
  // Row 13 is the empty one after the fields 0 to 12. It takes the spare height, so the fields
  // stay together at the top.
  pGrid->setRowStretch(13, 1);
  Refresh();
}

QLineEdit* CInfoBasePageWidget::Edit(int32_t nEdit) const {
  // Control numbers start at 670, so 670 gives index 0 and 682 gives index 12. A number outside
  // that range gives a null pointer.
  const int32_t n = nEdit - 670;
  return n >= 0 && n < static_cast<int32_t>(m_vecEdits.size()) ? m_vecEdits[n] : nullptr;
}

QLabel* CInfoBasePageWidget::Label(int32_t nEdit) const {
  const int32_t n = nEdit - 670;
  return n >= 0 && n < static_cast<int32_t>(m_vecLabels.size()) ? m_vecLabels[n] : nullptr;
}

// Rewrites the fields in place from the device information and the mirror's device block. The
// control numbers that InfoBaseFields delivers must lie in 670 to 682, because the widgets found
// for them are used directly.
void CInfoBasePageWidget::Refresh() {
  for (const tagInfoField& stField : InfoBaseFields(m_tabs.Device().vecDeviceInfo, m_tabs.Mirror().Working(eBlock::eDevice))) {
    QLineEdit* pEdit = Edit(stField.nEdit);
    // A text key takes precedence over the plain text: it marks a value that has to be shown in
    // the session's language, such as "Supported".
    pEdit->setText(stField.pszTextKey != nullptr ? Text(stField.pszTextKey) : QString::fromStdString(stField.strText));
    // The label and its edit are switched together, so a hidden field leaves no lone caption.
    // Setting visibility both ways lets a field come back on a later refresh.
    pEdit->setVisible(!stField.bHidden);
    Label(stField.nEdit)->setVisible(!stField.bHidden);
  }
}

// ----- Device status page -------------------------------------------------------------------------

CDeviceStatusPageWidget::CDeviceStatusPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs) {
  auto* pLayout = new QVBoxLayout(this);
  m_pList = ReportList(this);
  std::vector<std::pair<std::string, int>> vecColumns;
  // The columns depend on the device type and are fixed here for the life of the page. Refresh
  // only replaces rows, so it must run after the columns are set.
  for (const tagStatusColumn& stColumn : StatusColumns(tabs.Device().nDeviceType))
    vecColumns.emplace_back(stColumn.pszKey, stColumn.nWidth);
  SetColumns(m_pList, vecColumns);
  pLayout->addWidget(m_pList);
  Refresh();
  m_pTimer = new QTimer(this);
  // The timer runs even while the page is hidden. Whether a tick does any work is decided in
  // OnTimer, which passes on the page's state.
  m_pTimer->setInterval(CStatusPoll::kPeriodMs);
  connect(m_pTimer, &QTimer::timeout, this, &CDeviceStatusPageWidget::OnTimer);
  m_pTimer->start();
}

void CDeviceStatusPageWidget::Refresh() {
  const auto vecRows = StatusCells(m_tabs.Device().vecDeviceInfo, m_tabs.Mirror().Working(eBlock::eDeviceState));
  // Going through zero rows deletes the old items. Without this, a new row with fewer cells than
  // the old one would keep stale text in the remaining columns.
  m_pList->setRowCount(0);
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (int nRow = 0; nRow < static_cast<int>(vecRows.size()); ++nRow)
    for (int nColumn = 0; nColumn < static_cast<int>(vecRows[nRow].size()); ++nColumn)
      SetCell(m_pList, nRow, nColumn, QString::fromStdString(vecRows[nRow][nColumn]));
}

void CDeviceStatusPageWidget::OnTimer() {
  // The tick is told whether the page is both enabled and visible, and the table is rebuilt only
  // when it returns true. A rebuild also drops the user's row selection.
  if (CStatusPoll::Tick(m_tabs.Link(), m_tabs.Mirror(), m_tabs.Device().hUser, isEnabled() && isVisible())) Refresh();
}

// ----- Log page -----------------------------------------------------------------------------------

CLogPageWidget::CLogPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_prompts(DefaultStoragePrompts()), m_tabs(tabs) {
  auto* pLayout = new QVBoxLayout(this);
  auto* pQueryRow = new QHBoxLayout;
  m_pType = new QComboBox(this);
  // The combo box index is passed to the query as the log type, so the entries must keep the order
  // of LogQueryTypes and none may be left out or sorted.
  for (const auto& stType : NvrConfig::LogQueryTypes()) m_pType->addItem(Text(stType.pszKey));
  const auto picker = [this] {
    auto* pPicker = new QDateTimeEdit(this);
    pPicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Both limits fit a signed 32-bit count of seconds since 1970 in any time zone: the lower one
    // starts a day late, so a local time ahead of UTC does not go below zero, and the upper one
    // ends before the count overflows in January 2038.
    pPicker->setDateTimeRange(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0)), QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59)));
    return pPicker;
  };
  m_pStart = picker();
  m_pEnd = picker();
  pQueryRow->addWidget(m_pType);
  pQueryRow->addWidget(m_pStart);
  pQueryRow->addWidget(m_pEnd);
  m_pQuery = Button(this, pQueryRow, "IDS_INFO_LOG_QUERY");
  m_pExport = Button(this, pQueryRow, "IDS_INFO_LOG_EXPORT");
  pLayout->addLayout(pQueryRow);
  m_pList = ReportList(this);
  SetColumns(m_pList, {{"IDS_INFO_LOG_LISTCOLUMN_XH", 60}, {"IDS_INFO_LOG_LISTCOLUMN_JLSJ", 160}, {"IDS_INFO_LOG_LISTCOLUMN_SJ", 300}});
  m_pList->horizontalHeader()->setStretchLastSection(true);
  pLayout->addWidget(m_pList, 1);
  auto* pPaging = new QHBoxLayout;
  pPaging->addStretch(1);
  m_pFirst = Button(this, pPaging, "|<");
  m_pPrevious = Button(this, pPaging, "<");
  m_pCounter = new QLineEdit(this);
  m_pCounter->setReadOnly(true);
  m_pCounter->setMaximumWidth(80);
  m_pCounter->setAlignment(Qt::AlignCenter);
  pPaging->addWidget(m_pCounter);
  m_pNext = Button(this, pPaging, ">");
  m_pLast = Button(this, pPaging, ">|");
  pLayout->addLayout(pPaging);

  connect(m_pQuery, &QPushButton::clicked, this, &CLogPageWidget::OnQuery);
  connect(m_pExport, &QPushButton::clicked, this, &CLogPageWidget::OnExport);
  // Connects a button to one of the page model's four moves. The member pointer is captured by
  // value, because the inner lambda outlives this call. The list is redrawn only when the move
  // returns true, so a refused move leaves the rows and the selection alone.
  const auto paging = [this](QPushButton* pButton, bool (CCameraLogPage::*pfnMove)()) {
    connect(pButton, &QPushButton::clicked, this, [this, pfnMove] {
      if ((m_page.*pfnMove)()) ShowRows();
    });
  };
  paging(m_pFirst, &CCameraLogPage::FirstPage);
  paging(m_pPrevious, &CCameraLogPage::PreviousPage);
  paging(m_pNext, &CCameraLogPage::NextPage);
  paging(m_pLast, &CCameraLogPage::LastPage);
  // Paging starts disabled, as there is nothing to page through before a query; OnQuery then sets
  // the four buttons from PagingEnabled.
  for (QPushButton* pButton : {m_pFirst, m_pPrevious, m_pNext, m_pLast}) pButton->setEnabled(false);
  Refresh();
}

// Puts the page back to its starting view: the model is reset before the rows are drawn, the first
// log type is chosen and the range covers today from 00:00:00 to 23:59:59. No query is sent.
void CLogPageWidget::Refresh() {
  m_page.ResetView();
  ShowRows();
  m_pType->setCurrentIndex(0);
  // Read once, so that both ends of the range fall on the same day even if midnight passes between
  // the two calls. It is the computer's date, not the camera's.
  const QDate today = QDate::currentDate();
  m_pStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
  m_pEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
}

void CLogPageWidget::ShowRows() {
  // Draws the rows of the model's current page and its counter without asking the device for
  // anything. LogText goes in as a callback, so the model can stay free of the text tables.
  const auto vecRows = m_page.Rows(&LogText);
  m_pList->setRowCount(0);
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (int n = 0; n < static_cast<int>(vecRows.size()); ++n) {
    SetCell(m_pList, n, 0, QString::fromStdString(vecRows[n].strNumber));
    SetCell(m_pList, n, 1, QString::fromStdString(vecRows[n].strTime));
    SetCell(m_pList, n, 2, QString::fromStdString(vecRows[n].strDetail));
  }
  m_pCounter->setText(QString::fromStdString(m_page.CounterText()));
}

void CLogPageWidget::OnQuery() {
  const auto time = [](const QDateTime& when) {
    return NvrConfig::tagLogTime{when.date().year(), when.date().month(),  when.date().day(),
                                 when.time().hour(), when.time().minute(), when.time().second()};
  };
  // A refused time range is the one result handled apart: the message appears and the earlier
  // rows, counter and paging buttons stay as they were. After any other result the list is redrawn
  // from whatever the model now holds, and the paging buttons follow it.
  if (m_page.Query(NCL::Ciu(), m_tabs.Device().hUser, m_pType->currentIndex(), time(m_pStart->dateTime()),
                   time(m_pEnd->dateTime())) == CCameraLogPage::eQuery::eRefusedRange) {
    m_tabs.View().ShowMessage("IDS_INVALIDTIMERANGE", "IDS_FAILEDQUERYLOG", eIcon::eError);
    return;
  }
  ShowRows();
  for (QPushButton* pButton : {m_pFirst, m_pPrevious, m_pNext, m_pLast}) pButton->setEnabled(m_page.PagingEnabled());
}

std::string CLogPageWidget::Address() const {
  // The address is a text field of limited size in the network block, so the reader gets its
  // length as well as its offset. It comes from the mirror's working data and not from the
  // connection.
  return GetText(m_tabs.Mirror().Working(eBlock::eNetwork), Network::kAddress, Network::kAddressBytes);
}

void CLogPageWidget::OnExport() {
  // Read once and used twice, for the suggested file name and for the export, so both name the
  // same address even if the mirror changes while the chooser is open.
  const std::string strAddress = Address();
  const std::string strPath = m_prompts.fnChooseExportFile(this, DefaultLogExportName(strAddress));
  if (strPath.empty()) return;
  // The original wrote nothing and said nothing when the file could not be created.
  if (!m_page.Export(strPath, strAddress, &LogText))
    m_tabs.View().ShowMessage("IDS_INFO_LOG_EXPORT_FAILED", "IDS_PROMPT", eIcon::eError);
}

// ----- Disk list page ------------------------------------------------------------------------------

CDiskListPageWidget::CDiskListPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_prompts(DefaultStoragePrompts()), m_tabs(tabs) {
  auto* pLayout = new QVBoxLayout(this);
  m_pList = ReportList(this);
  SetColumns(m_pList, {{"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_BH", 60}, {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_JX", 60},
                       {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_RL", 60}, {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_SYKJ", 60},
                       {"IDS_STORAGE_BROUWN_PAGE_LISTCOLUMN_ZT", 60}});
  pLayout->addWidget(m_pList, 1);
  auto* pButtons = new QHBoxLayout;
  pButtons->addStretch(1);
  m_pRefresh = Button(this, pButtons, "IDS_STORAGE_REFRESH");
  m_pUnmount = Button(this, pButtons, "IDS_DISK_UNMOUNT_DISK");
  m_pUnmount->hide();  // hidden in the camera's template; its handler stays
  pLayout->addLayout(pButtons);
  connect(m_pRefresh, &QPushButton::clicked, this, &CDiskListPageWidget::OnRefreshInfo);
  connect(m_pUnmount, &QPushButton::clicked, this, &CDiskListPageWidget::OnUnmountDisk);
  Refresh();
}

void CDiskListPageWidget::Refresh() {
  // Fill reads the shared copy and not the mirror, so the mirror's storage has to be put there
  // first. Nothing is read from the device here; that is left to OnRefreshInfo.
  ShareStorage(m_tabs.Mirror(), m_tabs.Device().hUser);
  Fill();
}

void CDiskListPageWidget::Fill() {
  // Rebuilds the list from the shared copy alone. Callers bring that copy up to date first, either
  // from the mirror or from the device.
  const auto vecRows = CameraDiskListRows(StorageCopy(), SizeUnits());
  m_pList->setRowCount(0);
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (int n = 0; n < static_cast<int>(vecRows.size()); ++n) {
    const tagCameraDiskRow& stRow = vecRows[n];
    SetCell(m_pList, n, 0, QString::fromStdString(stRow.strNumber));
    // Keeps the disk's slot with the row, hidden from the user. SetCell must have created the item
    // before the data can be attached, and SelectedDiskRow reads it back for the unmount request.
    m_pList->item(n, 0)->setData(Qt::UserRole, stRow.nSlot);
    SetCell(m_pList, n, 1, QString::fromStdString(stRow.strName));
    SetCell(m_pList, n, 2, QString::fromStdString(stRow.strCapacity));
    SetCell(m_pList, n, 3, QString::fromStdString(stRow.strFree));
    // An empty state key means that the state has no text of its own; it is shown as "Unknown"
    // instead of a blank cell.
    SetCell(m_pList, n, 4, Text(stRow.strStateKey.empty() ? std::string("IDS_DISK_STATE_UNKNOWN") : stRow.strStateKey));
  }
  m_pUnmount->setEnabled(!vecRows.empty());
}

void CDiskListPageWidget::OnRefreshInfo() {
  // The result of the re-read is not looked at: after a failure the list is filled again from the
  // copy as it stood.
  RereadStorage(m_tabs.Link(), m_tabs.Mirror(), m_tabs.Device().hUser);
  Fill();
}

void CDiskListPageWidget::OnUnmountDisk() {
  NvrConfig::tagDiskRequest stRequest;
  // Without a valid request nothing is run and nothing is shown. Once an operation has run, the
  // disks are read again whatever its outcome, so the list shows the device's state and not the
  // expected one.
  if (!CameraDiskRequest(StorageCopy(), NvrConfig::eDiskOperation::eUnmount, SelectedDiskRow(m_pList), 0, stRequest)) return;
  m_prompts.fnRunOperation(this, stRequest);
  OnRefreshInfo();
}

// ----- Partition page with the disk group page -------------------------------------------------------

CDiskPartitionPageWidget::CDiskPartitionPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs) {
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(10, 10, 0, 0);
  m_pView = new NvrConfig::CDiskView(this);
  m_pView->SetImages(NvrConfig::DiskPageImages("IDB_DISK_MANAGER"));
  pLayout->addWidget(m_pView, 1);
  auto* pButtons = new QHBoxLayout;
  pButtons->addStretch(1);
  m_pInitialise = Button(this, pButtons, "IDS_DEVICE_DISK_INITIALIZE");
  m_pDelete = Button(this, pButtons, "IDS_DISK_DELETE_PARTITION");
  m_pFormat = Button(this, pButtons, "IDS_DISK_FORMAT_PARTITION");
  m_pRetention = Button(this, pButtons, "IDS_DISK_DATA_RETENTION");
  pLayout->addLayout(pButtons);
  // The disk group page lives inside this one.
  m_pGroups = new NvrConfig::CDiskGroupPage(this);
  // These hooks adapt the shared disk group page to the camera's own rules. They must be in place
  // before Refresh at the end of the constructor, which loads that page.
  m_pGroups->m_nChannelsNothingSentResult = kChannelsNothingSent;
  m_pGroups->m_fnPartitionId = CameraPartitionId;
  m_pGroups->m_pView->SetImages(NvrConfig::DiskPageImages("IDB_DISK_MANAGER"));
  pLayout->addWidget(m_pGroups, 1);
  // The veto hook serves here as a notice that the selection is about to change. It passes the
  // newly chosen item to the buttons and returns false, so no change is ever blocked.
  m_pView->Model().SetVeto([this](const NvrConfig::tagDiskViewRow*, const NvrConfig::tagDiskViewItem*,
                                  const NvrConfig::tagDiskViewRow&, const NvrConfig::tagDiskViewItem& stItem) {
    UpdateButtons(&stItem);
    return false;
  });
  connect(m_pInitialise, &QPushButton::clicked, this, &CDiskPartitionPageWidget::OnInitialise);
  connect(m_pDelete, &QPushButton::clicked, this, &CDiskPartitionPageWidget::OnDeletePartition);
  connect(m_pFormat, &QPushButton::clicked, this, &CDiskPartitionPageWidget::OnFormatPartition);
  connect(m_pRetention, &QPushButton::clicked, this, &CDiskPartitionPageWidget::OnDataRetention);
  // Has to follow the creation of the group page, because SetPrompts writes one of the callbacks
  // into it.
  SetPrompts(DefaultStoragePrompts());
  Refresh();
}

// Replace the callbacks through this method and not by setting the member: the group page holds
// its own copy of the keep-time chooser and would go on using the old one.
void CDiskPartitionPageWidget::SetPrompts(const tagStoragePrompts& stPrompts) {
  m_prompts = stPrompts;
  m_pGroups->m_fnChooseKeepTime = stPrompts.fnChooseKeepTime;
}

void CDiskPartitionPageWidget::Refresh() {
  // Must come before Reload, which starts by copying the shared storage back into the mirror. In
  // the other order an older shared copy would overwrite the mirror's newer data.
  ShareStorage(m_tabs.Mirror(), m_tabs.Device().hUser);
  Reload(0, 0);
  m_pGroups->LoadPage();
}

void CDiskPartitionPageWidget::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  // Reloads on each show event, so changes made to the shared copy while this page was hidden
  // appear when the user comes back, with the same row and item selected where possible.
  ReloadKeepingSelection();
}

void CDiskPartitionPageWidget::ReloadKeepingSelection() {
  int32_t nRow = 0, nItem = 0;
  // The selection has to be read before Reload, which deletes the rows it refers to.
  m_pView->Model().Selection(&nRow, &nItem);
  Reload(nRow, nItem);
}

void CDiskPartitionPageWidget::Reload(int32_t nRow, int32_t nItem) {
  // The disk group page's commands re-read the shared copy: the mirror follows it.
  TakeStorageBack(m_tabs.Mirror());
  NvrConfig::CDiskViewModel& model = m_pView->Model();
  model.DeleteAllRows();
  // The rows are gone, so the buttons must stop reflecting an item that no longer exists. Passing
  // null applies the state for "nothing selected" until a selection is restored.
  UpdateButtons(nullptr);
  for (const tagCameraPartitionRow& stRow : CameraPartitionRows(StorageCopy(), SizeUnits())) {
    const QString strFirst = WithArgument(Text(stRow.pszTypeKey), QString::fromStdString(stRow.strCapacity));
    // The slot goes in as the row's data, and Selected returns it as the disk number for requests.
    // The view's row number can't serve for that, since it counts only listed disks. The item data
    // added below travels the same way and later names the partition.
    const int32_t n = model.AddRow(strFirst.toStdString(), stRow.strDeviceName, 0, 0, static_cast<uint32_t>(stRow.nSlot));
    for (const tagCameraPartitionItem& stItem : stRow.vecItems)
      model.AddItem(n, stItem.strFirst, TextUtf8(stItem.pszSecondKey), stItem.dwColour, 0, stItem.dwData);
  }
  m_pView->Refresh();
  // An empty list has no selection to restore, so the method ends here with all four buttons off.
  // Data retention is included explicitly because UpdateButtons does not handle it.
  if (model.RowCount() == 0) {
    for (QPushButton* pButton : {m_pInitialise, m_pDelete, m_pFormat, m_pRetention}) pButton->setEnabled(false);
    return;
  }
  m_pRetention->setEnabled(true);
  // Comes last, as the earlier row and item can be selected only after the new ones have been
  // added.
  NvrConfig::RestoreSelection(*m_pView, nRow, nItem);
}

void CDiskPartitionPageWidget::UpdateButtons(const NvrConfig::tagDiskViewItem* pItem) {
  // The item's fill colour decides what is allowed, so a change to the colours given to the
  // partition items also changes these buttons. An optional without a value leaves its button as
  // it was, which is different from false. Without an item, the colour is passed as 0.
  const tagPartitionPageButtons stButtons = PartitionPageButtons(pItem != nullptr, pItem != nullptr ? pItem->dwFillColour : 0);
  if (stButtons.oInitialise) m_pInitialise->setEnabled(*stButtons.oInitialise);
  if (stButtons.oDelete) m_pDelete->setEnabled(*stButtons.oDelete);
  if (stButtons.oFormat) m_pFormat->setEnabled(*stButtons.oFormat);
}

// Succeeds as soon as a row is selected, even if no item in it is. The item data is then 0, so a
// caller that needs a partition must check the item separately, as RunPartitionOperation does. On
// failure both outputs keep the caller's values.
bool CDiskPartitionPageWidget::Selected(int32_t& nDisk, uint32_t& dwItemData) const {
  int32_t nRow = -1, nItem = -1;
  m_pView->Model().Selection(&nRow, &nItem);
  if (nRow < 0) return false;
  nDisk = static_cast<int32_t>(m_pView->Model().RowData(nRow));
  dwItemData = nItem >= 0 ? m_pView->Model().ItemData(nRow, nItem) : 0;
  return true;
}

void CDiskPartitionPageWidget::OnInitialise() {
  int32_t nDisk = -1;
  uint32_t dwData = 0;
  NvrConfig::tagDiskRequest stRequest;
  // Initialising concerns the whole disk, so a selected row is enough and 0 is passed in place of
  // the item data. The request is built before the question, so the user is not asked to confirm
  // something that can't be sent.
  if (!Selected(nDisk, dwData) ||
      !CameraDiskRequest(StorageCopy(), NvrConfig::eDiskOperation::eInitialize, nDisk, 0, stRequest))
    return;
  if (!m_prompts.fnAsk("IDS_DEVICE_DISK_INITIALIZE_TIP", "IDS_DEVICE_DISK_INITIALIZE")) return;
  // The original neither checked nor showed the command's result.
  if (NCL::Ciu().DiskGroupManage(m_tabs.Device().hUser, static_cast<uint32_t>(stRequest.eOperation), stRequest.dwParam1,
                                 stRequest.dwParam2, stRequest.dwParam3) != 0)
    m_tabs.View().ShowMessage("IDS_DEVICE_DISK_INITIALIZE_FAILED", "IDS_ERROR", eIcon::eError);
  // A failed re-read lists the copy as it was.
  RereadStorage(m_tabs.Link(), m_tabs.Mirror(), m_tabs.Device().hUser);
  // Runs after success and failure alike, so the view is rebuilt from the shared copy in both
  // cases.
  ReloadKeepingSelection();
}

// Shared path for deleting and formatting: check the selection, build the request, ask, run, read
// again. The row and item are remembered up front because they are needed again for the reload
// after the modal operation.
void CDiskPartitionPageWidget::RunPartitionOperation(NvrConfig::eDiskOperation eOperation) {
  int32_t nDisk = -1;
  uint32_t dwData = 0;
  NvrConfig::tagDiskRequest stRequest;
  int32_t nRow = -1, nItem = -1;
  m_pView->Model().Selection(&nRow, &nItem);
  // The item check comes on top of Selected, which accepts a row without an item and would then
  // deliver 0 as the partition's data.
  if (nItem < 0 || !Selected(nDisk, dwData) || !CameraDiskRequest(StorageCopy(), eOperation, nDisk, dwData, stRequest))
    return;
  // Deleting asks first too (the original deleted a partition and its recordings at one click).
  const bool bFormat = eOperation == NvrConfig::eDiskOperation::eFormatPartition;
  if (!m_prompts.fnAsk(bFormat ? "IDS_DEVICE_DISK_FORMAT_TIP" : "IDS_DEVICE_DISK_DELETE_TIP",
                       bFormat ? "IDS_DEVICE_DISK_FORMAT_CAPTION" : "IDS_DISK_DELETE_PARTITION"))
    return;
  m_prompts.fnRunOperation(this, stRequest);
  // The view is rebuilt only if the re-read returns 0; otherwise it stays as it was. Reload gets
  // the remembered position, so after a deletion the selection is sought at the same place, where
  // another item may now stand.
  if (RereadStorage(m_tabs.Link(), m_tabs.Mirror(), m_tabs.Device().hUser) == 0) Reload(nRow, nItem);
}

void CDiskPartitionPageWidget::OnDeletePartition() { RunPartitionOperation(NvrConfig::eDiskOperation::eDeletePartition); }
void CDiskPartitionPageWidget::OnFormatPartition() { RunPartitionOperation(NvrConfig::eDiskOperation::eFormatPartition); }

void CDiskPartitionPageWidget::OnDataRetention() {
  int32_t nDisk = -1;
  uint32_t dwData = 0;
  // A row must be selected for the command to run, but the disk number is not used further: the
  // keep time belongs to group record 0 and not to the selected disk.
  if (!Selected(nDisk, dwData)) return;
  // Starting value for the chooser, taken from the shared copy. MakeGroupSetupDialog turns it into
  // a list position, so a value that the list lacks is shown as one day.
  const int32_t nStored = StorageCopy().DiskGroup[0].DataKeepTime;
  const std::optional<int32_t> oChosen = m_prompts.fnChooseKeepTime(this, 0, nStored);
  if (!oChosen) return;
  // Sent only when it changed; on success group record 0 takes it.
  if (!NvrConfig::SetKeepTime(NCL::Ciu(), m_tabs.Device().hUser, 0, 0, *oChosen))
    m_tabs.View().ShowMessage("IDS_OPERFAILED", "IDS_ERROR", eIcon::eError);
  // Done whether or not the command succeeded, so the mirror again matches the shared copy. A
  // cancelled chooser has already returned and leaves both untouched.
  TakeStorageBack(m_tabs.Mirror());
}

}  // namespace CameraConfig
