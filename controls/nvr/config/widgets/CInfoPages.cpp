/*
 * Fills two read-only pages: thirteen text fields about the device, and a table of bit rates by
 * channel. The table's data goes round in a loop: the timer asks m_refresh whether a read may
 * begin, a separate thread reads the state block, and a queued call brings it back to the UI
 * thread, where Finish takes it and LoadPage redraws. Begin, Finish and the widgets are used on
 * the UI thread, so they need no lock; the reader thread must not touch them.
 */
#include "CInfoPages.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "CWidgetTextTarget.h"
#include "PageSupport.h"

namespace NvrConfig {

namespace {

// Field n has the id 670 + n, which lets Field() get the array index back by subtraction.
constexpr int32_t kFirstField = 670;
// The labels carry 7431 .. 7443 in the same order as their fields.
constexpr int32_t kFirstLabel = 7431;
// Index 10 of the fields, since 680 - 670 = 10; its label is 7441.
constexpr int32_t kDualDisplayField = 680;
// The order is tied to LoadPage: 0 to 5 are the identity texts, 6 to 11 the counts, 12 the voice
// text. Moving a label means moving its value too.
constexpr const char* kLabels[13] = {"设备名称:", "设备型号:", "设备序列号:", "硬件版本:", "主控版本:",
                                     "编码版本:", "视频输入数:", "音频输入数:", "报警输入数:", "报警输出数:",
                                     "双显功能:", "SPOT个数:", "语音对讲:"};

struct tagColumn {
  const char* pszKey;
  const char* pszDefault;
  int nWidth;
};
// LoadPage copies the values of a StatusRow by column index, so this order has to match the order
// of the values there.
constexpr tagColumn kStatusColumns[5] = {
    {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_TD", "通道", 60},
    {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_ZML1", "主码流(kbps)", 100},
    {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_ZML2", "主码流(MB/h)", 100},
    {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_CHILDML1", "子码流(kbps)", 100},
    {"IDS_INFO_DEVICESTATUS_LISTCOLUMN_CHILDML2", "子码流(MB/h)", 100},
};

}  // namespace

CInfoBasePage::CInfoBasePage(QWidget* pParent) : CConfigPage(pParent) {
  auto* pForm = new QFormLayout(this);
  for (int32_t n = 0; n < 13; ++n) {
    m_apFields[n] = new QLineEdit(this);
    m_apFields[n]->setReadOnly(true);
    NvrCommon::SetControlId(m_apFields[n], kFirstField + n);
    auto* pLabel = new QLabel(QString::fromUtf8(kLabels[n]), this);
    NvrCommon::SetControlId(pLabel, kFirstLabel + n);
    pForm->addRow(pLabel, m_apFields[n]);
    // The dual-display field is filled but not shown.
    if (kFirstField + n == kDualDisplayField) {
      pLabel->hide();
      m_apFields[n]->hide();
    }
  }
  ApplyPageTexts(this, "IDD_INFO_BASE_PAGE");
}

// Ids outside the range give null: 669 leads to index -1 and 683 to index 13.
QLineEdit* CInfoBasePage::Field(int32_t nControlId) const {
  const int32_t n = nControlId - kFirstField;
  return n >= 0 && n < 13 ? m_apFields[n] : nullptr;
}

void CInfoBasePage::LoadPage() {
  const tagDeviceInfoTexts stTexts = DeviceInfoTexts();
  const std::string* apTexts[6] = {&stTexts.strName,     &stTexts.strModel,    &stTexts.strSerial,
                                   &stTexts.strHardware, &stTexts.strSoftware, &stTexts.strDsp};
  for (int n = 0; n < 6; ++n) m_apFields[n]->setText(QString::fromStdString(*apTexts[n]));
  // The six counts follow the six texts. Count 4 lands in field 10, the hidden one, and still has
  // to be filled to keep the others in place.
  for (int n = 0; n < 6; ++n) m_apFields[6 + n]->setText(QString::fromStdString(stTexts.astrCounts[n]));
  // This value arrives as a language key, not as text, and is looked up at each load.
  m_apFields[12]->setText(QString::fromStdString(RawText(stTexts.pszVoiceKey)));
}

CInfoStatusPage::CInfoStatusPage(QWidget* pParent) : CConfigPage(pParent) {
  auto* pLayout = new QVBoxLayout(this);
  m_pList = new QTableWidget(0, 5, this);
  NvrCommon::SetControlId(m_pList, 683);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  m_pList->setShowGrid(true);
  for (int n = 0; n < 5; ++n) {
    m_pList->setHorizontalHeaderItem(n, new QTableWidgetItem(PageText(kStatusColumns[n].pszKey, kStatusColumns[n].pszDefault)));
    m_pList->setColumnWidth(n, kStatusColumns[n].nWidth);
  }
  NvrCommon::FitSectionsToCaptions(m_pList->horizontalHeader());
  pLayout->addWidget(m_pList);
  m_pStale = new QLabel(PageText("IDS_STR_VALUES_STALE"), this);
  m_pStale->setStyleSheet(QStringLiteral("color: #c00000"));
  m_pStale->hide();
  pLayout->addWidget(m_pStale);
  ApplyPageTexts(this, "IDD_INFO_STATUS_PAGE");
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(kRefreshMs);
  connect(m_pTimer, &QTimer::timeout, this, &CInfoStatusPage::OnTimer);
  // The timer runs for the life of the page; OnTimer tells Begin whether the page is enabled and
  // visible.
  m_pTimer->start();
}

// Rebuilds the whole table. Besides a page load, the queued answer in OnTimer calls it when Finish
// returns true.
void CInfoStatusPage::LoadPage() {
  const std::vector<StatusRow> vecRows = StatusRows();
  m_pList->setRowCount(0);
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (int nRow = 0; nRow < static_cast<int>(vecRows.size()); ++nRow)
    for (int nColumn = 0; nColumn < 5; ++nColumn)
      m_pList->setItem(nRow, nColumn, new QTableWidgetItem(QString::number(vecRows[nRow][nColumn])));
}

// A std::thread that is destroyed while joinable ends the program, even if its function has
// already returned, so the last reader has to be joined here.
CInfoStatusPage::~CInfoStatusPage() {
  if (m_reader.joinable()) m_reader.join();
}

void CInfoStatusPage::OnTimer() {
  if (!m_refresh.Begin(isEnabled() && isVisible())) return;
  // A device that answers late stalls only the reader; the previous reader has ended (nothing
  // was in flight), so joining it does not wait.
  if (m_reader.joinable()) m_reader.join();
  // The connection and the user handle are fetched before the thread starts, so that the reader
  // needs nothing from the page. The object behind pCiu has to live until the read ends.
  NCL::ICiu* pCiu = &PageCiu();
  const int32_t hUser = PageUser();
  // Copied on the reader thread but tested and used in the queued call, on the thread that owns
  // the page, so the page cannot vanish between the test and the use.
  QPointer<CInfoStatusPage> pSelf(this);
  m_reader = std::thread([pCiu, hUser, pSelf] {
    std::shared_ptr<const DeviceStateStruct> pState = CStatusRefresh::Read(*pCiu, hUser);
    // Posted to qApp and not to the page, because the page may be gone by then. The shared pointer
    // keeps the state block alive until the call has run.
    QMetaObject::invokeMethod(qApp, [pSelf, pState] {
      if (!pSelf) return;
      if (pSelf->m_refresh.Finish(pState.get())) pSelf->LoadPage();
      // Set after each answer, also when Finish returned false and the rows stay as they were.
      pSelf->m_pStale->setVisible(pSelf->m_refresh.Stale());
    }, Qt::QueuedConnection);
  });
}

}  // namespace NvrConfig
