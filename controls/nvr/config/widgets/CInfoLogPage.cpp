/*
 * Shows the device's log as a paged table and exports it as HTML. OnQuery turns the type list and
 * the two pickers into a LogQueryPara and runs it through m_query, which holds the result from
 * then on. ShowPage draws the page m_query stands on; the paging buttons move that position first
 * and redraw when the move returns true. OnExport writes m_query.Records(), so it depends on the
 * last query and not on the rows in the table. The constructor and each load go through
 * ResetQuery, which drops the result.
 */
#include "CInfoLogPage.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "CWidgetTextTarget.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "PageSupport.h"

namespace NvrConfig {

namespace {

// QDate counts months and days from 1, so the fields pass over without an offset: 2024-03-05
// 07:08:09 gives {2024, 3, 5, 7, 8, 9}. Milliseconds are dropped.
tagLogTime LogTimeOf(const QDateTime& dateTime) {
  const QDate date = dateTime.date();
  const QTime time = dateTime.time();
  return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

// A plain function, so that its address can go to both PageRows and WriteLogHtml; the table and
// the exported file thus get their texts from the same lookup.
std::string LookUp(const char* pszKey) { return RawText(pszKey); }

QDateTimeEdit* MakePicker(QWidget* pParent, int32_t nControlId) {
  auto* pPicker = new QDateTimeEdit(pParent);
  NvrCommon::SetControlId(pPicker, nControlId);
  pPicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // The picker holds entries within these limits. Both ends fit a signed 32-bit count of seconds
  // from 1970, which runs out on 2038-01-19.
  pPicker->setDateTimeRange(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0)), QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59)));
  pPicker->setCalendarPopup(true);
  // Sets the day; the time of day comes from ResetQuery at the end of the page's constructor.
  pPicker->setDate(QDate::currentDate());
  return pPicker;
}

}  // namespace

CInfoLogPage::CInfoLogPage(QWidget* pParent) : CConfigPage(pParent) {
  auto* pGrid = new QGridLayout(this);
  m_pType = new QComboBox(this);
  NvrCommon::SetControlId(m_pType, 684);
  // OnQuery hands the list position to BuildLogCondition as a number, so the entries have to stay
  // in the order of LogQueryTypes().
  for (const tagLogQueryType& stType : LogQueryTypes()) m_pType->addItem(PageText(stType.pszKey, stType.pszDefault));
  m_pStart = MakePicker(this, 685);
  m_pStop = MakePicker(this, 686);
  m_pQuery = new QPushButton(QStringLiteral("查询"), this);
  NvrCommon::SetControlId(m_pQuery, 687);
  m_pExport = new QPushButton(QStringLiteral("导出"), this);
  NvrCommon::SetControlId(m_pExport, 688);
  pGrid->addWidget(m_pType, 0, 0);
  pGrid->addWidget(m_pStart, 0, 1);
  pGrid->addWidget(m_pStop, 0, 2);
  pGrid->addWidget(m_pQuery, 0, 3);
  pGrid->addWidget(m_pExport, 0, 4);

  m_pList = new QTableWidget(0, 3, this);
  NvrCommon::SetControlId(m_pList, 689);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  const char* apszColumns[3][2] = {{"IDS_INFO_LOG_LISTCOLUMN_XH", "序号"},
                                   {"IDS_INFO_LOG_LISTCOLUMN_JLSJ", "记录时间"},
                                   {"IDS_INFO_LOG_LISTCOLUMN_SJ", "事件"}};
  const int anWidths[3] = {60, 160, 300};
  for (int n = 0; n < 3; ++n) {
    m_pList->setHorizontalHeaderItem(n, new QTableWidgetItem(PageText(apszColumns[n][0], apszColumns[n][1])));
    m_pList->setColumnWidth(n, anWidths[n]);
  }
  // The last column takes whatever width is left, so its 300 above does not hold as a fixed width.
  m_pList->horizontalHeader()->setStretchLastSection(true);
  pGrid->addWidget(m_pList, 1, 0, 1, 5);

  auto* pPaging = new QHBoxLayout;
  const char* apszPaging[4] = {"<<", "<", ">", ">>"};
  // 692 is left out because it belongs to the counter, which sits between the second and the third
  // button.
  const int32_t anPagingIds[4] = {690, 691, 693, 694};
  m_pCounter = new QLineEdit(this);
  NvrCommon::SetControlId(m_pCounter, 692);
  m_pCounter->setReadOnly(true);
  m_pCounter->setAlignment(Qt::AlignCenter);
  m_pCounter->setMaximumWidth(80);
  pPaging->addStretch();
  for (int n = 0; n < 4; ++n) {
    m_apPaging[n] = new QPushButton(QString::fromUtf8(apszPaging[n]), this);
    NvrCommon::SetControlId(m_apPaging[n], anPagingIds[n]);
    pPaging->addWidget(m_apPaging[n]);
    if (n == 1) pPaging->addWidget(m_pCounter);
  }
  pGrid->addLayout(pPaging, 2, 0, 1, 5);
  // Runs after the controls have been created and given their ids.
  ApplyPageTexts(this, "IDD_INFO_LOG_PAGE");

  connect(m_pQuery, &QPushButton::clicked, this, &CInfoLogPage::OnQuery);
  connect(m_pExport, &QPushButton::clicked, this, &CInfoLogPage::OnExport);
  // Same order as m_apPaging, so that one handler serves the four buttons: index 2 is both ">" and
  // NextPage.
  bool (CLogQuery::*apfnMoves[4])() = {&CLogQuery::FirstPage, &CLogQuery::PreviousPage, &CLogQuery::NextPage,
                                       &CLogQuery::LastPage};
  for (int n = 0; n < 4; ++n) {
    // A copy for each pass of the loop; the handler keeps this pointer after apfnMoves is gone.
    auto pfnMove = apfnMoves[n];
    connect(m_apPaging[n], &QPushButton::clicked, this, [this, pfnMove] {
      if ((m_query.*pfnMove)()) ShowPage();
    });
  }
  ResetQuery();
}

// Both pickers get the day the start picker shows, with the times set to the whole of that day. A
// stop day chosen by the user is overwritten.
void CInfoLogPage::ResetQuery() {
  m_query.Reset();
  m_pList->setRowCount(0);
  m_pCounter->setText(QStringLiteral("0/0"));
  // There is nothing to page through until OnQuery has asked PagingEnabled().
  for (QPushButton* pButton : m_apPaging) pButton->setEnabled(false);
  m_pType->setCurrentIndex(0);
  const QDate date = m_pStart->date();
  m_pStart->setDateTime(QDateTime(date, QTime(0, 0, 0)));
  m_pStop->setDateTime(QDateTime(date, QTime(23, 59, 59)));
}

void CInfoLogPage::OnQuery() {
  const LogQueryPara stCondition =
      BuildLogCondition(m_pType->currentIndex(), LogTimeOf(m_pStart->dateTime()), LogTimeOf(m_pStop->dateTime()));
  m_pList->setRowCount(0);
  m_query.Query(PageCiu(), PageUser(), stCondition);
  ShowPage();
  for (QPushButton* pButton : m_apPaging) pButton->setEnabled(m_query.PagingEnabled());
}

void CInfoLogPage::ShowPage() {
  const std::vector<tagLogRow> vecRows = m_query.PageRows(&LookUp);
  // Going through zero rows deletes the old items, so no cell of a longer page stays behind;
  // setItem then gives the new items to the table.
  m_pList->setRowCount(0);
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (int nRow = 0; nRow < static_cast<int>(vecRows.size()); ++nRow) {
    m_pList->setItem(nRow, 0, new QTableWidgetItem(QString::fromStdString(vecRows[nRow].strNumber)));
    m_pList->setItem(nRow, 1, new QTableWidgetItem(QString::fromStdString(vecRows[nRow].strTime)));
    m_pList->setItem(nRow, 2, new QTableWidgetItem(QString::fromStdString(vecRows[nRow].strDetail)));
  }
  m_pCounter->setText(QString::fromStdString(m_query.CounterText()));
}

void CInfoLogPage::OnExport() {
  const NetCfgStruct& stNet = CConfigStore::Instance().Network().stWorking;
  const std::string strAddress = NvrCommon::BoundedText(stNet.NetEth.IPAddress, sizeof stNet.NetEth.IPAddress);
  // The kinds' names from the language file; their patterns are the chooser's, never translated.
  const QString strFilter = PageText("IDS_INFO_LOG_FILTER_HTML", "HTML 文件") + QStringLiteral(" (*.htm);;") +
                            PageText("IDS_INFO_LOG_FILTER_ALL", "所有文件") + QStringLiteral(" (*)");
  // The address from the working network settings serves twice: for the proposed file name here
  // and for the content of the file below.
  const QString strPath =
      PagePrompts().fnSavePath(window(), QString::fromStdString(DefaultLogFileName(strAddress)), strFilter);
  // An empty path ends the export before anything is written, and without a message.
  if (strPath.isEmpty()) return;
  // A file that cannot be written is told, not dropped in silence.
  if (!WriteLogHtml(strPath.toStdString(), strAddress, m_query.Records(), &LookUp))
    PagePrompts().fnTell(this, "IDS_OPERFAILED");
}

}  // namespace NvrConfig
